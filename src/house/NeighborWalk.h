#pragma once
// NeighborWalk: the neighbour's walking animation. Each frame it measures how fast its object
// moves over the floor and plays the clip player's `walk` clip while that is faster than
// `minSpeed` — at a clip speed that grows with the pace (`walkPace` m/s plays it at speed 1, so
// a chase swings the legs faster) — and cross-fades to `idle` when it stands.
//
// Engine moments: start (finds the clip player on its object or below), per-frame.
// Messages: none. Routines: none.
#include <string>

#include "platform/animation/Animation.h"
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class NeighborWalk : public engine::Component {
 public:
  engine::Ref<engine::Animation> anim;  // found at start when empty
  std::string walk = "Walk";            // clip while moving
  std::string idle = "Idle";            // clip while standing
  float walkPace = 0.5f;                // m/s at which the walk clip plays at speed 1
  float minSpeed = 0.1f;                // m/s below which it stands
  float fade = 0.25f;                   // seconds of each cross-fade
  float speed = 0.0f;                   // m/s over the floor, smoothed; read-only

  void start() override;
  void update() override;

 private:
  engine::Vector3 last_;
  bool moving_ = false;
  bool started_ = false;
};
