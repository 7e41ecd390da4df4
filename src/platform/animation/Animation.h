#pragma once
// The legacy clip player: a model's named clips ("Idle", "Walk") played, cross-faded and
// stopped by name, with per-state mixing transforms (the bones a state animates, e.g. the upper
// spine for an upper-body clip). Skinned bones are not posed; state times, weights, playing flags
// and mixing transforms are kept so the game and tests can observe them, and clips with curves
// turn separate parts (below), headless or drawn.
//
// Clip data comes from the scene (`clips`: name, length, looping, and optional rotation
// curves). A state whose length is 0 (no clip data) keeps playing until it is stopped or
// replaced; a non-looping state with a length stops when its time reaches it.
//
// Curves pose parts: each names a child of the clip player's object by its path ("UpperLegL"
// or "UpperLegL/LowerLegL") and gives local rotations (Euler degrees) at times in the clip;
// between two keys the rotation is interpolated. Each frame the playing state of the greatest
// weight with curves sets its parts' local rotations (a cross-fade blends it towards the pose of
// the state fading out). Parts no curve names keep their rotation. This is how rigid models
// built of separate parts (a neighbour of ten pieces) walk, headless or drawn.
//
// Engine moments: awake (builds the states, joins the AnimationSystem); onEnable (plays the
// default clip when playAutomatically is set); at step 8 (AnimationSystem) advance(dt) moves
// the playing states' times and fades. Messages: none. Routines: none.
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace engine {

/// One part's local rotation over a clip.
struct AnimationCurve {
  std::string path;                // child of the clip player's object; "/" between names
  std::vector<float> times;        // seconds into the clip, ascending
  std::vector<Vector3> rotations;  // local Euler degrees at those times (one per time)

  /// The rotation at `t` (clamped to the keys; linear between two keys).
  Vector3 sample(float t) const;
};

/// A clip as the scene describes it.
struct AnimationClipInfo {
  AnimationClipInfo() = default;
  AnimationClipInfo(std::string n, float len = 0.0f, bool loops = false) : name(std::move(n)), length(len), loop(loops) {}

  std::string name;
  float length = 0.0f;   // seconds at speed 1; 0 = unknown (plays until stopped)
  bool loop = false;     // true: wraps around instead of stopping at `length`
  std::vector<AnimationCurve> curves;  // parts it poses; none by default
};

struct MixingTransform {
  Ref<GameObject> object;  // the bone's object
  bool recursive = true;   // its children too
};

/// One named state of a clip player.
class AnimationState {
 public:
  explicit AnimationState(const AnimationClipInfo& clip)
      : name_(clip.name), length_(clip.length), loop_(clip.loop), curves_(clip.curves) {}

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
  std::vector<AnimationCurve> curves_;
  std::vector<Ref<GameObject>> parts_;  // the object each curve names, found when first posed
  bool partsFound_ = false;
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

  /// Advances playing states by dt (the AnimationSystem calls it at step 8), then poses the
  /// parts of the heaviest playing state that has curves.
  void advance(float dt);

 private:
  void buildStates();
  void pose();
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace engine

HALVIK_STRUCT(engine::AnimationCurve) {
  s.field("path", &engine::AnimationCurve::path);
  s.field("times", &engine::AnimationCurve::times);
  s.field("rotations", &engine::AnimationCurve::rotations);
}

HALVIK_STRUCT(engine::AnimationClipInfo) {
  s.field("name", &engine::AnimationClipInfo::name);
  s.field("length", &engine::AnimationClipInfo::length);
  s.field("loop", &engine::AnimationClipInfo::loop);
  s.field("curves", &engine::AnimationClipInfo::curves);
}
