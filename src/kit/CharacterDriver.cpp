/*
 * Passes control between a character's motor and a seat: SitIn stores the seat and switches the
 * motor off, Drive forwards input while a seat is stored, and OutVehicle reverses SitIn.
 */
#include "kit/CharacterDriver.h"

#include "platform/core/Value.h"

void CharacterDriver::awake() {
  // A motor assigned beforehand is kept.
  if (!motor) motor = gameObject().getComponent<CharacterMotor>();
}

void CharacterDriver::SitIn(engine::GameObject& seat) {
  DrivingSeat = engine::Ref<engine::GameObject>(&seat);
  if (CharacterMotor* m = motor.get()) m->IsActive = false;
}

void CharacterDriver::Drive(engine::Vector2 input, bool brake) {
  engine::GameObject* seat = DrivingSeat.get();
  if (!seat) return;
  lastDrive = {input, brake};
  seat->sendMessage("Drive", engine::Value::record(lastDrive));
}

void CharacterDriver::OutVehicle() {
  // Without this test, a call while unseated would switch on a motor that other code had switched
  // off.
  if (!DrivingSeat) return;
  DrivingSeat = {};
  if (CharacterMotor* m = motor.get()) m->IsActive = true;
}

HALVIK_COMPONENT(CharacterDriver) {
  type.field("DrivingSeat", &CharacterDriver::DrivingSeat);
  type.field("motor", &CharacterDriver::motor);
  type.op("OutVehicle", &CharacterDriver::OutVehicle);
}
