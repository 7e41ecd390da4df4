/*
 * Steps Animators before Animations, and takes a destroyed component out of whichever of the two
 * rosters holds it.
 */
#include "platform/animation/AnimationSystem.h"

namespace engine {

void AnimationSystem::animationStep(float dt) {
  animators_.forEachActive([dt](Animator& a) { a.evaluate(dt); });
  animations_.forEachActive([dt](Animation& a) { a.advance(dt); });
}

void AnimationSystem::componentDestroyed(Component& c) { animators_.remove(c) || animations_.remove(c); }

}  // namespace engine
