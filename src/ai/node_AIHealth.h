#pragma once
// node_AIHealth: an agent's hit points. Every hit that leaves it alive provokes a chase (if the
// agent was not chasing yet, whether it sees the player or not); at 0 or less the agent is
// replaced by `spawnOnDeath` (a ragdoll or remains, if set) and its object is destroyed with
// all its routines.
//
// Engine moment: wake (finds the brain on its own object).
// Messages answered: "Damage" (float: hit points to take away), sent by bullets and by agents'
// shots to the collider hit and its ancestors.
// No routines or invocations.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class node_AIMovement;

class node_AIHealth : public engine::Component {
 public:
  float HP = 8;                                 // hit points left
  engine::Ref<engine::GameObject> spawnOnDeath;  // optional template created where the agent dies
  engine::Ref<node_AIMovement> aim;

  void awake() override;
  void Damage(float damage);

 private:
  bool dead_ = false;  // destruction requested: the object goes at the end of the frame
};
