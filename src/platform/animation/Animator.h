#pragma once
// The animation controller of a character or a piece of furniture: named parameters (float,
// int, bool, trigger) that the game sets every frame (the neighbour's "Forward" and "Turn",
// damped), a current state played by name (a drawer's "Open" and "Close"), a playback speed,
// look-at requests and root motion.
//
// Clip data: a state may describe its clip in the scene (`states`: length, looping, and the
// root motion the clip carries as a velocity and a turn rate). Root motion is zero for states
// without such data, and for every state when `states` is empty, so deltaPosition() is then
// always zero.
//
// Parameters and states may be declared in the scene (`parameters`, `states`). Once declared,
// only declared names are accepted: setting an undeclared parameter, setting one with the wrong
// type, or playing an unknown state logs one warning (per name, per animator) naming the
// animator's object and the name, and changes nothing. An animator with nothing declared takes
// any name: parameters are made on first use, and getters answer 0 / false for names never set.
// Triggers stay set until resetTrigger (this controller has no transitions to consume them).
//
// Engine moments: awake (joins the AnimationSystem, applies declared defaults and the default
// state); each frame at step 8 (AnimationSystem::animationStep) evaluate(dt) runs:
//   1. the current state's time advances by dt x speed; root motion for this frame is computed;
//   2. components on the same object that implement AnimatorMoveListener get onAnimatorMove();
//      when there is none and applyRootMotion is set, the animator moves its object itself;
//   3. the look-at request is cleared, and AnimatorIKListener components on the same object get
//      onAnimatorIK(): that is where setLookAtWeight / setLookAtPosition belong.
// Listeners are called only while active and enabled, in component order.
// Messages: none. Routines: none.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/math/Quaternion.h"

namespace engine {

class Animator;

/// Implemented by a component that takes over root motion (reads deltaPosition() and moves
/// the object its own way, e.g. through a rigid body's velocity).
class AnimatorMoveListener {
 public:
  virtual ~AnimatorMoveListener() = default;
  virtual void onAnimatorMove(Animator& animator) = 0;
};

/// Implemented by a component that answers look-at (inverse kinematics) requests.
class AnimatorIKListener {
 public:
  virtual ~AnimatorIKListener() = default;
  virtual void onAnimatorIK(Animator& animator, int layerIndex) = 0;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter declared in the scene, with its starting value.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

/// A state declared in the scene, with what its clip contributes.
struct AnimatorState {
  std::string name;
  float length = 0.0f;           // seconds at speed 1; 0 = no clip data (no root motion)
  bool loop = true;              // false: time and root motion stop at `length`
  Vector3 rootVelocity;          // m/s in the object's own axes at speed 1 (clip data)
  float rootTurnSpeed = 0.0f;    // degrees/s about the up axis at speed 1 (clip data)
};

/// This frame's look-at request, as made in onAnimatorIK.
struct LookAtRequest {
  bool requested = false;        // a weight or a position was given this frame
  float weight = 0.0f;           // 0..1 overall
  float bodyWeight = 0.0f;       // 0..1
  float headWeight = 1.0f;       // 0..1
  float eyesWeight = 0.0f;       // 0..1
  float clampWeight = 0.5f;      // 0..1
  Vector3 position;              // world point to look at
};

class Animator : public Component {
 public:
  Animator() = default;
  Animator(const Animator& o);
  Animator& operator=(const Animator&) = delete;

  void awake() override;

  std::vector<AnimatorParameter> parameters;  // declared parameters; empty = any name
  std::vector<AnimatorState> states;          // declared states; empty = any name
  std::string defaultState;                   // played on waking; "" = the first declared state
  float speed = 1.0f;                         // playback speed multiplier (0 pauses)
  bool applyRootMotion = false;               // move the object by its root motion itself

  // ---- parameters ----
  void setFloat(std::string_view name, float value);
  /// Moves the parameter toward `value` as a critically damped spring that takes about
  /// `dampTime` seconds; `deltaTime` is the time this call covers (the frame's duration).
  /// dampTime <= 0 sets the value at once; deltaTime <= 0 leaves it unchanged.
  void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float getFloat(std::string_view name) const;
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getTrigger(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // ---- states ----
  /// Switches to the state at once, at `normalizedTime` (0..1) of its clip. False (and the
  /// state unchanged) when states are declared and this is not one of them.
  bool play(std::string_view stateName, float normalizedTime = 0.0f);
  /// Switches to the state; headless there is no blending, the switch is immediate and the
  /// fade time is recorded for the desktop backend.
  bool crossFade(std::string_view stateName, float fadeSeconds);
  const std::string& currentStateName() const { return state_; }
  bool isInState(std::string_view name) const { return state_ == name; }
  /// Seconds of clip time since the state began (speed applied; clamped for non-looping states).
  float stateTime() const { return stateTime_; }
  /// stateTime / length of the state's clip; 0 without clip data.
  float normalizedTime() const;
  float lastCrossFade() const { return lastFade_; }

  // ---- look-at ----
  void setLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                       float clampWeight = 0.5f);
  void setLookAtPosition(Vector3 worldPosition);
  const LookAtRequest& lookAt() const { return lookAt_; }

  // ---- root motion of the last evaluation ----
  Vector3 deltaPosition() const { return deltaPosition_; }      // metres, world space
  Quaternion deltaRotation() const { return deltaRotation_; }   // world space
  /// deltaPosition / the frame's duration (zero for a zero-length frame).
  Vector3 velocity() const { return velocity_; }

  /// One evaluation (see the header); the AnimationSystem calls it at step 8.
  void evaluate(float dt);

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // damping state
  };
  Param* param(std::string_view name, AnimatorParameterType type);
  const Param* find(std::string_view name) const;
  const AnimatorState* declaredState(std::string_view name) const;
  void warnOnce(const std::string& key, const std::string& text);

  StringMap<Param> params_;
  std::string state_;
  float stateTime_ = 0.0f;
  float lastFade_ = 0.0f;
  LookAtRequest lookAt_;
  Vector3 deltaPosition_, velocity_;
  Quaternion deltaRotation_ = Quaternion::identity();
  std::set<std::string, std::less<>> warned_;
};

const char* animatorParameterTypeName(AnimatorParameterType t);

}  // namespace engine

HALVIK_ENUM(engine::AnimatorParameterType, {{"Float", engine::AnimatorParameterType::Float},
                                            {"Int", engine::AnimatorParameterType::Int},
                                            {"Bool", engine::AnimatorParameterType::Bool},
                                            {"Trigger", engine::AnimatorParameterType::Trigger}})

HALVIK_STRUCT(engine::AnimatorParameter) {
  s.field("name", &engine::AnimatorParameter::name);
  s.field("type", &engine::AnimatorParameter::type);
  s.field("defaultFloat", &engine::AnimatorParameter::defaultFloat);
  s.field("defaultInt", &engine::AnimatorParameter::defaultInt);
  s.field("defaultBool", &engine::AnimatorParameter::defaultBool);
}

HALVIK_STRUCT(engine::AnimatorState) {
  s.field("name", &engine::AnimatorState::name);
  s.field("length", &engine::AnimatorState::length);
  s.field("loop", &engine::AnimatorState::loop);
  s.field("rootVelocity", &engine::AnimatorState::rootVelocity);
  s.field("rootTurnSpeed", &engine::AnimatorState::rootTurnSpeed);
}
