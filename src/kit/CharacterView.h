#pragma once
// CharacterView: decides whose eyes the game looks through. It switches the character's
// first-person camera rig (the FPSCamera among its children) on while the character is the local
// player's (IsMine) and off otherwise, so only one first-person camera is ever live.
//
// Engine moments: awake (finds the character and the rig), update (follows IsMine).
// Messages: none. Routines: none.
#include "kit/CharacterSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "player/FPSCamera.h"

class CharacterView : public engine::Component {
 public:
  engine::Ref<CharacterSystem> character;  // default: the CharacterSystem on this object
  engine::Ref<FPSCamera> rig;              // default: the FPSCamera among the children

  void awake() override;
  void update() override;
};
