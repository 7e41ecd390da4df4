#pragma once
// CharacterDriver: lets a character sit in a vehicle's driving seat and drive it. While seated
// the character's motor is frozen and the touch controller sends movement to Drive instead.
// The house has no vehicle: a seat is only ever taken by SitIn (tests seat one).
//
// Engine moments: awake (finds its motor). Routines: none.
// Messages sent: "Drive" (a Vector2 packed as the record DriveInput) to the seat's object while
// driving, so a vehicle that answers it can steer; no receiver is required.
#include "kit/CharacterMotor.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

/// What Drive hands the seat: steering (x) and throttle (y), each -1..1, and the brake.
struct DriveInput {
  engine::Vector2 input;
  bool brake = false;
};

class CharacterDriver : public engine::Component {
 public:
  engine::Ref<engine::GameObject> DrivingSeat;  // default none: the seat occupied
  engine::Ref<CharacterMotor> motor;            // default: the CharacterMotor on this object
  DriveInput lastDrive;                         // what the last Drive call gave

  /// Takes the seat: freezes the motor.
  void SitIn(engine::GameObject& seat);
  /// Steers the occupied seat; nothing without one.
  void Drive(engine::Vector2 input, bool brake);
  /// Leaves the seat and gives the motor back; nothing without one.
  void OutVehicle();

  void awake() override;
};
