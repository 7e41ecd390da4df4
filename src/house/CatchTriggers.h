#pragma once
// The neighbour's hard contacts, each a trigger volume that removes what walks into it:
//   attacpl     the catch: on a trigger volume of the neighbour, below the object that carries
//               its chase music (ActiveMusic). The local player's character that enters is
//               removed (its saved position forgotten, so the next one starts at a spawner; its
//               dead replacement stays) and the chase music stops. A character that appears
//               inside the volume (spawned where the neighbour stands) is not caught by that;
//               only by walking into the neighbour, or the neighbour into it.
//   attacNe     the enemy kill trigger: removes any object tagged "Enemy" that enters.
//   AiDoorKill  the door breaker: on a trigger volume of the neighbour; removes any object tagged
//               "Door" that enters. The tag goes on the door object itself, not on a child
//               collider, since that object is what is removed.
// None of them has fields or state.
//
// Engine moments: trigger enter. Messages: none. Routines: none. Trace: a catch is the event
// "catch" (by: the neighbour's object, player: the character's).
// Calls: ActiveMusic::StopMusic (attacpl).
#include "platform/core/Component.h"

class attacpl : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider& other) override;
};

class attacNe : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider& other) override;
};

class AiDoorKill : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider& other) override;
};
