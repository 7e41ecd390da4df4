#include "kit/FPSController.h"

#include <algorithm>
#include <utility>

#include "kit/CharacterSystem.h"
#include "kit/MouseLock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

using engine::Quaternion;
using engine::Vector3;

void FPSController::awake() {
  if (!character) character = gameObject().getComponent<CharacterSystem>();
  if (!motor) motor = gameObject().getComponent<CharacterMotor>();
  // The rig is switched off on characters that are not the local player's: search those too.
  if (!FPSCamera) FPSCamera = gameObject().getComponentInChildren<::FPSCamera>(true);
}

void FPSController::onEnable() {
  if (CharacterMotor* m = motor.get()) m->steppedByController_ = true;
}

void FPSController::onDisable() {
  if (CharacterMotor* m = motor.get()) m->steppedByController_ = false;
}

void FPSController::Jump(bool jump) {
  if (CharacterMotor* m = motor.get()) m->inputJump = jump;
}

void FPSController::Boost(float mult) {
  if (CharacterMotor* m = motor.get()) m->Boost(mult);
}

void FPSController::look() {
  if (!MouseLock::mouseLocked) return;
  float yaw = mouseDirection.x * sensitivityX * lookSpeed;
  float pitchStep = mouseDirection.y * sensitivityY * lookSpeed;
  if (yaw != 0.0f) {
    engine::Transform& body = transform();
    body.setRotation(Quaternion::euler(0, yaw, 0) * body.rotation());
  }
  pitch_ = std::clamp(pitch_ + pitchStep, minimumY, maximumY);
  // A positive X angle tips the forward axis down, so looking up is a negative one.
  if (::FPSCamera* rig = FPSCamera.get()) rig->transform().setLocalRotation(Quaternion::euler(-pitch_, 0, 0));
}

void FPSController::lateUpdate() {
  look();
  // Move and look are this frame's input: a source that stops feeding them (a character that is
  // no longer the local player's, a paused controller) must not leave the body walking or turning.
  mouseDirection = {};
  const Vector3 move = std::exchange(moveDirection_, Vector3::zero());
  CharacterMotor* m = motor.get();
  if (!m) return;
  m->inputMoveDirection = transform().transformDirection(Vector3(move.x, 0, move.z));
  m->UpdateFunction(world().time().deltaTime);
}

HALVIK_COMPONENT(FPSController) {
  type.field("sensitivityX", &FPSController::sensitivityX);
  type.field("sensitivityY", &FPSController::sensitivityY);
  type.field("lookSpeed", &FPSController::lookSpeed);
  type.field("minimumY", &FPSController::minimumY);
  type.field("maximumY", &FPSController::maximumY);
  type.field("mouseDirection", &FPSController::mouseDirection);
  type.field("character", &FPSController::character);
  type.field("FPSCamera", &FPSController::FPSCamera);
  type.field("motor", &FPSController::motor);
}
