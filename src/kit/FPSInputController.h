#pragma once
// FPSInputController: the kit's own keyboard-and-mouse input for a first-person character. It
// feeds the FPSController on its object from the named axes "Horizontal", "Vertical", "Mouse X"
// and "Mouse Y", the button "Jump" (held: the motor jumps once per press) and left Shift (boost).
// The game's touch controller switches it off on the local character and drives that character
// through the one input mapping itself, so the two never both steer.
//
// Engine moments: awake (finds its FPSController), update. Messages: none. Routines: none.
#include "kit/FPSController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class FPSInputController : public engine::Component {
 public:
  float boostMultiplier = 1.4f;             // speed factor while left Shift is held
  engine::Ref<FPSController> controller;    // default: the FPSController on this object

  void awake() override;
  void update() override;
};
