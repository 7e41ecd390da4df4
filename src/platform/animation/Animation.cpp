/*
 * Plays clips by name, keeping a time, a weight and a fade for one state per name, and turns child
 * parts from the curves of the two heaviest playing states. The play, fade and stop calls just set
 * those values; advance moves them on and then has pose write the rotations. The states are built
 * once in awake, so a name asked for earlier finds nothing, and a clip added to the list
 * afterwards gets no state.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/services/Log.h"

namespace engine {

Vector3 AnimationCurve::sample(float t) const {
  // The shorter list sets the key count, so a time without a rotation is ignored instead of read
  // out of range.
  const size_t n = std::min(times.size(), rotations.size());
  if (n == 0) return Vector3::zero();
  if (t <= times[0] || n == 1) return rotations[0];
  for (size_t i = 1; i < n; ++i) {
    if (t <= times[i]) {
      const float span = times[i] - times[i - 1];
      const float k = span > 0.0f ? (t - times[i - 1]) / span : 1.0f;
      // Keys at 0 s and 2 s holding 0 and 90 degrees give k = 0.25 and 22.5 degrees at 0.5 s. The
      // angles blend as plain numbers, so 350 to 10 passes through 180, not across 360.
      return rotations[i - 1] + (rotations[i] - rotations[i - 1]) * k;
    }
  }
  return rotations[n - 1];
}

void AnimationState::addMixingTransform(Transform& bone, bool recursive) {
  for (MixingTransform& m : mixing_)
    if (m.object.get() == &bone.gameObject()) {
      m.recursive = recursive;
      return;
    }
  mixing_.push_back(MixingTransform{&bone.gameObject(), recursive});
}

void AnimationState::removeMixingTransform(Transform& bone) {
  std::erase_if(mixing_, [&](const MixingTransform& m) { return m.object.get() == &bone.gameObject(); });
}

bool AnimationState::hasMixingTransform(const Transform& bone) const {
  return std::any_of(mixing_.begin(), mixing_.end(),
                     [&](const MixingTransform& m) { return m.object.get() == &bone.gameObject(); });
}

// A clone gets fresh states built from the copied clip list when it wakes.
Animation::Animation(const Animation& o)
    : Component(o), clips(o.clips), clip(o.clip), playAutomatically(o.playAutomatically) {}

void Animation::awake() {
  world().system<AnimationSystem>().add(*this);
  buildStates();
}

void Animation::onEnable() {
  if (playAutomatically && !clip.empty() && state(clip)) play(clip);
}

void Animation::buildStates() {
  states_.clear();
  // The first clip of a name wins; a repeat gets no state.
  for (const AnimationClipInfo& c : clips)
    if (!state(c.name)) states_.push_back(std::make_unique<AnimationState>(c));
  // The default clip is a state even when the clip list does not repeat it.
  if (!clip.empty() && !state(clip)) states_.push_back(std::make_unique<AnimationState>(AnimationClipInfo{clip, 0.0f, false}));
}

AnimationState* Animation::state(std::string_view name) {
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
  return const_cast<Animation*>(this)->state(name);
}

bool Animation::play() { return !clip.empty() && play(clip); }

bool Animation::play(std::string_view name) {
  AnimationState* s = state(name);
  if (!s) {
    Log::warning("Animation on " + Log::quoted(gameObject().name()) + ": no clip " + Log::quoted(name) + " to play");
    return false;
  }
  for (auto& o : states_)
    if (o.get() != s) {
      o->enabled = false;
      o->weight = 0.0f;
      o->fadeRate_ = 0.0f;
    }
  s->enabled = true;
  s->time = 0.0f;
  s->weight = 1.0f;
  s->fadeTarget_ = 1.0f;
  s->fadeRate_ = 0.0f;
  return true;
}

bool Animation::crossFade(std::string_view name, float fadeSeconds) {
  AnimationState* s = state(name);
  if (!s) {
    Log::warning("Animation on " + Log::quoted(gameObject().name()) + ": no clip " + Log::quoted(name) + " to fade to");
    return false;
  }
  // A zero fade would divide by zero below, so it becomes a cut, which also restarts a state
  // already playing.
  if (fadeSeconds <= 0.0f) return play(name);
  // The rate is for a full 0 to 1 change: a 0.5 s fade gives 2 per second, so a state at weight
  // 0.5 is out after 0.25 s.
  const float rate = 1.0f / fadeSeconds;
  for (auto& o : states_) {
    if (o.get() == s) continue;
    o->fadeTarget_ = 0.0f;
    o->fadeRate_ = rate;
  }
  // A state still playing keeps its time and weight, so fading back to it halfway does not make it
  // jump.
  if (!s->enabled) {
    s->enabled = true;
    s->time = 0.0f;
    s->weight = 0.0f;
  }
  s->fadeTarget_ = 1.0f;
  s->fadeRate_ = rate;
  return true;
}

void Animation::stop() {
  for (auto& s : states_) stop(s->name());
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = state(name)) {
    s->enabled = false;
    s->time = 0.0f;
    s->weight = 0.0f;
    s->fadeRate_ = 0.0f;
  }
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::isPlaying(std::string_view name) const {
  const AnimationState* s = state(name);
  return s && s->enabled;
}

void Animation::advance(float dt) {
  for (auto& s : states_) {
    if (!s->enabled) continue;
    if (s->fadeRate_ > 0.0f) {
      s->weight = mathf::moveTowards(s->weight, s->fadeTarget_, s->fadeRate_ * dt);
      if (s->weight == s->fadeTarget_) s->fadeRate_ = 0.0f;
      // A finished fade-out ends the state here, before its clock moves, and rewinds it for the
      // next start.
      if (s->fadeTarget_ == 0.0f && s->weight == 0.0f) {
        stop(s->name());
        continue;
      }
    }
    s->time += dt * s->speed;
    if (s->length_ > 0.0f && s->time >= s->length_) {
      if (s->loop_) {
        // The remainder carries over, so the loop keeps its pace: length 2 and time 2.1 continue
        // at 0.1.
        s->time = std::fmod(s->time, s->length_);
      } else {
        stop(s->name());
      }
    }
  }
  // Posing comes after the loop, so a state that has just ended is left out and its parts keep
  // their last rotation.
  pose();
}

void Animation::pose() {
  AnimationState* top = nullptr;
  AnimationState* under = nullptr;  // the next heaviest, blended in while `top` fades in
  for (auto& s : states_) {
    if (!s->enabled || s->curves_.empty()) continue;
    // The comparison is strict, so on equal weights the earlier state in the list stays on top.
    if (!top || s->weight > top->weight) {
      under = top;
      top = s.get();
    } else if (!under || s->weight > under->weight) {
      under = s.get();
    }
  }
  if (!top) return;
  auto partsOf = [this](AnimationState& s) -> std::vector<Ref<GameObject>>& {
    // The path lookup is done once per state. A path that finds no child stores an empty Ref, is
    // skipped when posing and is not looked up again.
    if (!s.partsFound_) {
      s.partsFound_ = true;
      s.parts_.clear();
      for (const AnimationCurve& c : s.curves_) {
        Transform* t = transform().find(c.path);
        s.parts_.push_back(t ? Ref<GameObject>(&t->gameObject()) : Ref<GameObject>());
      }
    }
    return s.parts_;
  };
  const float total = top->weight + (under ? under->weight : 0.0f);
  // Weights 0.6 and 0.2 give k = 0.75, three quarters of the top pose; two zero weights give the
  // top pose alone.
  const float k = total > 0.0f ? top->weight / total : 1.0f;
  std::vector<Ref<GameObject>>& parts = partsOf(*top);
  for (size_t i = 0; i < top->curves_.size(); ++i) {
    GameObject* part = parts[i].get();
    if (!part) continue;
    Vector3 euler = top->curves_[i].sample(top->time);
    if (under && k < 1.0f) {
      // Curves are matched by path. A part named just by the top state takes its rotation
      // unblended, and one named just by the lower state is left alone.
      for (const AnimationCurve& other : under->curves_)
        if (other.path == top->curves_[i].path) euler = other.sample(under->time) + (euler - other.sample(under->time)) * k;
    }
    part->transform().setLocalRotation(Quaternion::euler(euler));
  }
}

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Animation, Animation) {
  type.field("clips", &engine::Animation::clips);
  type.field("clip", &engine::Animation::clip);
  type.field("playAutomatically", &engine::Animation::playAutomatically);
}
