/*
 * Measures pace from the change in position between frames, whatever moved the object, and picks
 * the clip from it. start records the first position; update stores each new one before it checks
 * for a clip player, so the pace stays current without one.
 */
#include "house/NeighborWalk.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

void NeighborWalk::start() {
  if (!anim) anim = gameObject().getComponentInChildren<engine::Animation>();
  last_ = transform().position();
}

void NeighborWalk::update() {
  const float dt = world().time().deltaTime;
  if (dt <= 0.0f) return;
  engine::Vector3 now = transform().position();
  engine::Vector3 step = now - last_;
  step.y = 0.0f;
  last_ = now;
  // A short smoothing keeps one slow frame from stopping the walk.
  const float k = std::min(1.0f, dt / 0.15f);
  // With dt 0.03 s, k is 0.2, so a first step at 1 m/s lifts speed from 0 to 0.2. Frames of 0.15 s
  // or longer take the new pace whole.
  speed += (step.magnitude() / dt - speed) * k;
  engine::Animation* a = anim.get();
  if (!a) return;
  const bool moving = speed > minSpeed;
  // Fading only on a change keeps the clip from restarting each frame; started_ forces a first
  // choice, made without a fade.
  if (!started_ || moving != moving_) {
    a->crossFade(moving ? walk : idle, started_ ? fade : 0.0f);
    moving_ = moving;
    started_ = true;
  }
  if (moving)
    if (engine::AnimationState* s = a->state(walk)) s->speed = walkPace > 0.0f ? speed / walkPace : 1.0f;
}

HALVIK_COMPONENT(NeighborWalk) {
  type.field("anim", &NeighborWalk::anim);
  type.field("walk", &NeighborWalk::walk);
  type.field("idle", &NeighborWalk::idle);
  type.field("walkPace", &NeighborWalk::walkPace);
  type.field("minSpeed", &NeighborWalk::minSpeed);
  type.field("fade", &NeighborWalk::fade);
}
