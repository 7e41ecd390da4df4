/*
 * Keeps typed parameters by name, one current state with its clock, and the motion and look-at
 * data that listeners work with. Waking loads the declared defaults and enters the first state;
 * after that the setters and play change stored values, and evaluate moves the clock, hands root
 * motion to the move listeners or applies it, then calls the IK listeners. evaluate reads no
 * parameter, so setting one does not change the state by itself.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/services/Log.h"

namespace engine {

const char* animatorParameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "?";
}

// A clone starts like a freshly loaded animator: its declared fields copy, its running state
// (parameter values, current state, warnings given) starts over when it wakes.
Animator::Animator(const Animator& o)
    : Component(o),
      parameters(o.parameters),
      states(o.states),
      defaultState(o.defaultState),
      speed(o.speed),
      applyRootMotion(o.applyRootMotion) {}

void Animator::awake() {
  world().system<AnimationSystem>().add(*this);
  for (const AnimatorParameter& p : parameters) {
    // Should a name be declared twice, the later entry overwrites the type and values of the
    // earlier one.
    Param& v = params_[p.name];
    v.type = p.type;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
  }
  // An empty defaultState falls back to the first declared state; with no states either, nothing
  // is played.
  std::string first = !defaultState.empty() ? defaultState : (states.empty() ? std::string() : states[0].name);
  if (!first.empty()) play(first);
}

// The set remembers keys for this animator, so a setter called each frame with a bad name logs
// once. The key prefixes keep a parameter and a state of the same name apart.
void Animator::warnOnce(const std::string& key, const std::string& text) {
  if (!warned_.insert(key).second) return;
  Log::warning("Animator on " + Log::quoted(gameObject().name()) + ": " + text);
}

const Animator::Param* Animator::find(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

// Lookup behind the setters; null means the value must not be written. When parameters are
// declared, an unknown name is refused. When none are, the first set creates the parameter and
// fixes its type, so a later set of another type is refused.
Animator::Param* Animator::param(std::string_view name, AnimatorParameterType type) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    if (!parameters.empty()) {
      warnOnce("param:" + std::string(name), "parameter " + Log::quoted(name) + " does not exist (declare it in \"parameters\")");
      return nullptr;
    }
    Param& p = params_[std::string(name)];
    p.type = type;
    return &p;
  }
  if (it->second.type != type) {
    warnOnce("type:" + std::string(name), "parameter " + Log::quoted(name) + " is a " +
                                              animatorParameterTypeName(it->second.type) + ", not a " +
                                              animatorParameterTypeName(type));
    return nullptr;
  }
  return &it->second;
}

void Animator::setFloat(std::string_view name, float value) {
  if (Param* p = param(name, AnimatorParameterType::Float)) {
    p->f = value;
    // Clearing the velocity makes the next damped set start from rest instead of carrying on an
    // old movement.
    p->velocity = 0.0f;
  }
}

void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  Param* p = param(name, AnimatorParameterType::Float);
  if (!p) return;
  // Without a damp time the value is set at once; with one, a zero deltaTime leaves both value and
  // velocity as they were.
  if (dampTime <= 0.0f) {
    p->f = value;
    p->velocity = 0.0f;
  } else if (deltaTime > 0.0f) {
    p->f = mathf::smoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
  }
}

// The getters go through find, so an unknown name or another type reads as zero or false, with no
// warning and no parameter created.
float Animator::getFloat(std::string_view name) const {
  const Param* p = find(name);
  return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}

void Animator::setBool(std::string_view name, bool value) {
  if (Param* p = param(name, AnimatorParameterType::Bool)) p->b = value;
}

bool Animator::getBool(std::string_view name) const {
  const Param* p = find(name);
  return p && p->type == AnimatorParameterType::Bool && p->b;
}

void Animator::setInteger(std::string_view name, int value) {
  if (Param* p = param(name, AnimatorParameterType::Int)) p->i = value;
}

int Animator::getInteger(std::string_view name) const {
  const Param* p = find(name);
  return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}

void Animator::setTrigger(std::string_view name) {
  // A trigger shares the bool slot and stays set until resetTrigger; evaluate does not clear it.
  if (Param* p = param(name, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::resetTrigger(std::string_view name) {
  if (Param* p = param(name, AnimatorParameterType::Trigger)) p->b = false;
}

bool Animator::getTrigger(std::string_view name) const {
  const Param* p = find(name);
  return p && p->type == AnimatorParameterType::Trigger && p->b;
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

const AnimatorState* Animator::declaredState(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::play(std::string_view stateName, float normalizedTime) {
  const AnimatorState* s = declaredState(stateName);
  // With no states declared, any name is accepted and merely recorded; otherwise an unknown name
  // leaves the current state running.
  if (!states.empty() && !s) {
    std::string known;
    for (const AnimatorState& d : states) known += (known.empty() ? "" : ", ") + d.name;
    warnOnce("state:" + std::string(stateName), "no state " + Log::quoted(stateName) + " (states: " + known + ")");
    return false;
  }
  state_ = std::string(stateName);
  // normalizedTime is a fraction of the clip: 0.25 of a 4 s state starts at 1 s. A state without a
  // length starts at 0. Playing the current state again also moves its clock.
  stateTime_ = s && s->length > 0.0f ? mathf::clamp01(normalizedTime) * s->length : 0.0f;
  return true;
}

bool Animator::crossFade(std::string_view stateName, float fadeSeconds) {
  if (!play(stateName)) return false;
  // The state has already switched at this point; the fade length is just kept, with a negative
  // one stored as 0.
  lastFade_ = std::max(0.0f, fadeSeconds);
  return true;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = declaredState(state_);
  // A looping state's clock is not wrapped, so 5 s into a 2 s loop gives 2.5: two full rounds and
  // a half.
  return s && s->length > 0.0f ? stateTime_ / s->length : 0.0f;
}

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  // A request lasts until the next evaluate, which clears it before calling the IK listeners, so
  // one meant for them to build on has to be made inside onAnimatorIK.
  lookAt_.requested = true;
  lookAt_.weight = mathf::clamp01(weight);
  lookAt_.bodyWeight = mathf::clamp01(bodyWeight);
  lookAt_.headWeight = mathf::clamp01(headWeight);
  lookAt_.eyesWeight = mathf::clamp01(eyesWeight);
  lookAt_.clampWeight = mathf::clamp01(clampWeight);
}

void Animator::setLookAtPosition(Vector3 worldPosition) {
  lookAt_.requested = true;
  lookAt_.position = worldPosition;
}

void Animator::evaluate(float dt) {
  // 1. clip time and the root motion it carries
  const float clipDt = std::max(0.0f, dt * speed);
  const AnimatorState* s = declaredState(state_);
  float moved = clipDt;  // clip seconds that carry root motion this frame
  if (s && s->length > 0.0f && !s->loop) {
    // A non-looping clip stops at its end and carries motion just for what was left: length 2,
    // time 1.9 and a 0.25 s step give 0.1. Later steps give 0, so the object does not slide on
    // after the clip.
    moved = std::max(0.0f, std::min(stateTime_ + clipDt, s->length) - stateTime_);
    stateTime_ += moved;
  } else {
    stateTime_ += clipDt;
  }
  deltaPosition_ = Vector3::zero();
  deltaRotation_ = Quaternion::identity();
  if (s && s->length > 0.0f) {
    // rootVelocity is in the object's own axes and is turned by the rotation it has before this
    // step's turn is applied.
    deltaPosition_ = transform().rotation() * (s->rootVelocity * moved);
    deltaRotation_ = Quaternion::angleAxis(s->rootTurnSpeed * moved, Vector3::up());
  }
  // Dividing by dt rather than the scaled clip time lets speed show: at speed 2 the velocity
  // doubles. A zero dt gives zero velocity.
  velocity_ = dt > 0.0f ? deltaPosition_ / dt : Vector3::zero();

  // Listeners are gathered first: a callback may add components to this object.
  std::vector<AnimatorMoveListener*> movers;
  std::vector<AnimatorIKListener*> ik;
  for (const auto& c : gameObject().components()) {
    // Disabled listeners are passed over, so a disabled move listener hands root motion back to
    // the animator.
    if (!c->isActiveAndEnabled()) continue;
    if (auto* m = dynamic_cast<AnimatorMoveListener*>(c.get())) movers.push_back(m);
    if (auto* k = dynamic_cast<AnimatorIKListener*>(c.get())) ik.push_back(k);
  }

  // 2. root motion: a listener takes it over, or the animator applies it when asked to
  if (!movers.empty()) {
    // Listeners are called whatever applyRootMotion says, and the animator then leaves the
    // transform to them.
    for (AnimatorMoveListener* m : movers) m->onAnimatorMove(*this);
  } else if (applyRootMotion && (deltaPosition_ != Vector3::zero() || deltaRotation_ != Quaternion::identity())) {
    Transform& t = transform();
    // The turn is multiplied on the left, so it is about the world's up axis even when the object
    // is tilted.
    t.setPositionAndRotation(t.position() + deltaPosition_, deltaRotation_ * t.rotation());
  }

  // 3. look-at requests are made afresh every frame
  lookAt_ = LookAtRequest{};
  for (AnimatorIKListener* k : ik) k->onAnimatorIK(*this, 0);
}

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Animator, Animator) {
  type.field("parameters", &engine::Animator::parameters);
  type.field("states", &engine::Animator::states);
  type.field("defaultState", &engine::Animator::defaultState);
  type.field("speed", &engine::Animator::speed);
  type.field("applyRootMotion", &engine::Animator::applyRootMotion);
}
