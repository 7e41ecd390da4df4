#pragma once
// Drives the animation controllers (Animator) and legacy clip players (Animation) at frame
// step 8, after navigation and before the late hooks, in the order they woke: each active and
// enabled Animator evaluates (parameters, root motion and look-at callbacks, see Animator.h),
// then each active and enabled Animation advances its playing states.
// Engine moments: System::animationStep (step 8), System::componentDestroyed (members leave).
// Messages: none. Routines: none.
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/System.h"
#include "platform/render/ComponentRoster.h"

namespace engine {

class AnimationSystem : public System {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}

  void animationStep(float dt) override;
  void componentDestroyed(Component& c) override;

  void add(Animator& a) { animators_.add(a); }
  void add(Animation& a) { animations_.add(a); }
  const std::vector<Animator*>& animators() const { return animators_.items(); }
  const std::vector<Animation*>& animations() const { return animations_.items(); }
  World& world() const { return world_; }

 private:
  World& world_;
  ComponentRoster<Animator> animators_;
  ComponentRoster<Animation> animations_;
};

}  // namespace engine
