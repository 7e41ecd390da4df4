#pragma once
// The legacy clip player: a model's named clips ("Idle", "Walk") played, cross-faded and
// stopped by name, with per-state mixing transforms (the bones a state animates, e.g. the upper
// spine for an upper-body clip). Headless nothing is posed; state times, weights, playing flags
// and mixing transforms are kept so the game and tests can observe them.
//
// Clip data comes from the scene (`clips`: name, length, looping). A state whose length is 0
// (no clip data) keeps playing until it is stopped or replaced; a non-looping state with a
// length stops when its time reaches it.
//
// Engine moments: awake (builds the states, joins the AnimationSystem); onEnable (plays the
// default clip when playAutomatically is set); at step 8 (AnimationSystem) advance(dt) moves
// the playing states' times and fades. Messages: none. Routines: none.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace engine {

/// A clip as the scene describes it.
struct AnimationClipInfo {
  std::string name;
  float length = 0.0f;   // seconds at speed 1; 0 = unknown (plays until stopped)
  bool loop = false;     // true: wraps around instead of stopping at `length`
};

struct MixingTransform {
  Ref<GameObject> object;  // the bone's object
  bool recursive = true;   // its children too
};

/// One named state of a clip player.
class AnimationState {
 public:
  explicit AnimationState(const AnimationClipInfo& clip) : name_(clip.name), length_(clip.length), loop_(clip.loop) {}

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  bool loop() const { return loop_; }

  float time = 0.0f;     // seconds into the clip
  float speed = 1.0f;    // multiplier
  float weight = 0.0f;   // 0..1 blend weight
  bool enabled = false;  // playing

  /// Limits the state to `bone` (and, when recursive, its children). Adding the same bone again
  /// only updates `recursive`, so calling it every frame does not grow the list.
  void addMixingTransform(Transform& bone, bool recursive = true);
  void removeMixingTransform(Transform& bone);
  const std::vector<MixingTransform>& mixingTransforms() const { return mixing_; }
  bool hasMixingTransform(const Transform& bone) const;

 private:
  friend class Animation;
  std::string name_;
  float length_ = 0.0f;
  bool loop_ = false;
  float fadeTarget_ = 0.0f;   // weight the state is fading to
  float fadeRate_ = 0.0f;     // weight per second; 0 = no fade
  std::vector<MixingTransform> mixing_;
};

class Animation : public Component {
 public:
  Animation() = default;
  Animation(const Animation& o);
  Animation& operator=(const Animation&) = delete;

  void awake() override;
  void onEnable() override;

  std::vector<AnimationClipInfo> clips;  // the model's clips; empty by default
  std::string clip;                      // the default clip's name; "" = none
  bool playAutomatically = true;         // play the default clip when enabled

  /// The default clip's name.
  const std::string& defaultClip() const { return clip; }
  /// The state of that name, or null.
  AnimationState* state(std::string_view name);
  const AnimationState* state(std::string_view name) const;
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  /// Plays the default clip; false when there is none.
  bool play();
  /// Plays the named state from its start and stops every other; false (with a warning naming
  /// the object and the clip) when there is no such state.
  bool play(std::string_view name);
  /// Fades the named state in over `fadeSeconds` and every other out; false when unknown.
  bool crossFade(std::string_view name, float fadeSeconds = 0.3f);
  void stop();
  void stop(std::string_view name);
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;

  /// Advances playing states by dt (the AnimationSystem calls it at step 8).
  void advance(float dt);

 private:
  void buildStates();
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace engine

HALVIK_STRUCT(engine::AnimationClipInfo) {
  s.field("name", &engine::AnimationClipInfo::name);
  s.field("length", &engine::AnimationClipInfo::length);
  s.field("loop", &engine::AnimationClipInfo::loop);
}
