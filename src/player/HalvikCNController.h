#pragma once
// HalvikCNController: the touch controller. Once a frame it reads the on-screen controls (and
// every other source of the one input mapping: keyboard, mouse, game pad) by name and drives the
// local player's character: movement, jump and boost into its FPSController, or steering into its
// CharacterDriver while it sits in a seat; look input; the equipped item's use, aim and reload;
// the inventory panel; and the kit's interaction ray from the first-person camera ("GetInfo"
// every frame, "Pickup" on "Fire3"). It finds the character through the player manager, so it
// drives each new character after a respawn, and keeps the kit's own FPSInputController off on
// it. It also sets the game's frame-rate target and first raises the pointer-lock flag.
//
// Names read: axes "Horizontal", "Vertical", "Mouse X touch", "Mouse Y touch"; buttons "Jump",
// "Fire3", "Shoot" (held), "Zoom", "Inventory" (pressed this frame); keys left Shift (held,
// boost) and R (pressed, reload), or the pad buttons the mapping gives for them ("Boost",
// "Reload").
//
// Engine moments: awake (raises MouseLock.mouseLocked), start (finds a motor and driver on its
// own object, target frame rate 120), update. Messages: none sent directly; the character's
// Checking and Interactive send "GetInfo" and "Pickup". Routines: none.
#include "kit/CharacterDriver.h"
#include "kit/FPSController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class HalvikCNController : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 120;
  static constexpr float kBoostMultiplier = 1.4f;

  engine::Ref<FPSController> FPSmotor;  // default none: found on the local character
  engine::Ref<CharacterDriver> Driver;  // default none: found on the local character

  void awake() override;
  void start() override;
  void update() override;
};
