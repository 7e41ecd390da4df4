/*
 * Turns the named axes and buttons into calls on the local player's character, once per update.
 * The motor and driver references are filled first, from the playing character's object when they
 * are empty, and the motor then leads to the character whose IsMine flag gates everything after
 * it. Movement or driving comes next, then boost, look and item use, the inventory panel, and last
 * the interaction and reload calls. MouseLock::mouseLocked is the shared switch: awake raises it,
 * the inventory button changes it, and look and item use run only while it is set.
 */
#include "player/HalvikCNController.h"

#include "game/Halvik.h"
#include "kit/CharacterHUDCanvas.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterSystem.h"
#include "kit/FPSInputController.h"
#include "kit/FPSEquipment.h"
#include "kit/MouseLock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/Application.h"
#include "player/PlayerManager.h"

void HalvikCNController::awake() { MouseLock::mouseLocked = true; }

void HalvikCNController::start() {
  if (!FPSmotor) FPSmotor = gameObject().getComponent<FPSController>();
  if (!Driver) Driver = gameObject().getComponent<CharacterDriver>();
  world().application().setTargetFrameRate(kTargetFrameRate);
}

void HalvikCNController::update() {
  // 1. The local character, as the player manager knows it.
  if (PlayerManager* pm = Halvik::playerManager.get()) {
    if (CharacterSystem* playing = pm->playingCharacter.get()) {
      engine::GameObject& body = playing->gameObject();
      // An empty reference is looked up again here, which is how the motor and driver of a
      // respawned character replace those of a destroyed one.
      if (!FPSmotor) FPSmotor = body.getComponent<FPSController>();
      if (!Driver) Driver = body.getComponent<CharacterDriver>();
      if (auto* own = body.getComponent<FPSInputController>(); own && own->enabled()) own->setEnabled(false);
    }
  }
  // 2. Only the local player's character takes input.
  FPSController* motor = FPSmotor.get();
  CharacterSystem* character = motor ? motor->character.get() : nullptr;
  if (!character || !character->IsMine) return;

  engine::Input& in = world().input();
  const float h = in.getAxis("Horizontal");
  const float v = in.getAxis("Vertical");
  const bool jump = in.getButtonDown("Jump");
  const bool fire3 = in.getButtonDown("Fire3");

  // 3. Movement: on foot, or steering the vehicle the character sits in.
  CharacterDriver* driver = Driver.get();
  if (!driver || !driver->DrivingSeat) {
    motor->Move({h, 0, v});
    motor->Jump(jump);
  } else {
    if (fire3) driver->OutVehicle();
    driver->Drive({h, v}, jump);
  }
  // 4. Run.
  if (in.getKey(engine::KeyCode::LeftShift) || in.getButton("Boost")) motor->Boost(kBoostMultiplier);

  CharacterInventory* inventory = character->inventory.get();
  FPSEquipment* item = inventory ? inventory->FPSEquipment.get() : nullptr;
  // 5. Look and item use, while no panel covers the view.
  if (MouseLock::mouseLocked) {
    motor->mouseDirection = {in.getAxis("Mouse X touch"), in.getAxis("Mouse Y touch")};
    if (item) {
      if (in.getButton("Shoot")) {
        item->Trigger();
      } else {
        // Runs on every frame the button is up, not only on the frame of the release.
        item->OnTriggerRelease();
      }
      // getButtonDown is true only on the frame of the press, so OnTrigger2Release also runs while
      // the button stays held.
      if (in.getButtonDown("Zoom")) {
        item->Trigger2();
      } else {
        item->OnTrigger2Release();
      }
    }
  }
  // 6. Inventory panel.
  if (in.getButtonDown("Inventory")) {
    // A true result from the toggle clears the lock, so look and item use stop from the next frame
    // on.
    if (CharacterHUDCanvas* hud = Halvik::Hud.get()) MouseLock::mouseLocked = !hud->TogglePanelByName("Inventory");
  }
  // 7-9. Interaction ray from the first-person camera, reload.
  FPSCamera* camera = motor->FPSCamera.get();
  engine::Vector3 origin = camera ? camera->transform().position() : motor->transform().position();
  engine::Vector3 forward = camera ? camera->transform().forward() : motor->transform().forward();
  if (fire3 && inventory && camera) character->Interactive(origin, forward);
  if ((in.getKeyDown(engine::KeyCode::R) || in.getButtonDown("Reload")) && item) item->Reload();
  if (camera) character->Checking(origin, forward);
}

HALVIK_COMPONENT(HalvikCNController) {
  type.field("FPSmotor", &HalvikCNController::FPSmotor);
  type.field("Driver", &HalvikCNController::Driver);
}
