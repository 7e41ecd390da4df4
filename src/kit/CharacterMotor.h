#pragma once
// CharacterMotor: the kit's walking body. It turns a wanted move direction, a jump input and a
// speed boost into motion of the character's CharacterController: walking with acceleration,
// gravity and falling, jumping from the ground, climbing steps up to the controller's step
// offset and refusing slopes steeper than its slope limit (both as the controller does them).
//
// Engine moments: awake (finds its CharacterController); lateUpdate (moves, unless an enabled
// FPSController steps it right after applying the frame's look). Messages: none. Routines: none.
//
// Inputs are set during the frame's updates and used once, at the move: `inputMoveDirection`
// and `inputJump` stay until changed, the boost lasts for the move of the frame it was asked
// for (a controller asks every frame while the run key is held; a boost that stuck would keep
// the player running once the key is let go). A jump starts when `inputJump` turns true while
// the character stands on walkable ground: one press, one jump.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/math/Vector.h"
#include "platform/physics/CharacterController.h"

struct CharacterMotorMovement {
  float maxForwardSpeed = 3.0f;        // m/s walking forward
  float maxSidewaysSpeed = 3.0f;       // m/s walking sideways
  float maxBackwardsSpeed = 2.0f;      // m/s walking backwards
  float maxGroundAcceleration = 30.0f; // m/s² toward the wanted speed on the ground
  float maxAirAcceleration = 10.0f;    // m/s² of steering while in the air
  float gravity = 20.0f;               // m/s² downward
  float maxFallSpeed = 20.0f;          // m/s
  engine::Vector3 velocity;            // m/s: what the last move really did (after collisions)
};

struct CharacterMotorJumping {
  bool enabled = true;
  float baseHeight = 1.0f;  // metres a jump lifts the character's feet
};

HALVIK_STRUCT(CharacterMotorMovement) {
  s.field("maxForwardSpeed", &CharacterMotorMovement::maxForwardSpeed);
  s.field("maxSidewaysSpeed", &CharacterMotorMovement::maxSidewaysSpeed);
  s.field("maxBackwardsSpeed", &CharacterMotorMovement::maxBackwardsSpeed);
  s.field("maxGroundAcceleration", &CharacterMotorMovement::maxGroundAcceleration);
  s.field("maxAirAcceleration", &CharacterMotorMovement::maxAirAcceleration);
  s.field("gravity", &CharacterMotorMovement::gravity);
  s.field("maxFallSpeed", &CharacterMotorMovement::maxFallSpeed);
  s.field("velocity", &CharacterMotorMovement::velocity);
}

HALVIK_STRUCT(CharacterMotorJumping) {
  s.field("enabled", &CharacterMotorJumping::enabled);
  s.field("baseHeight", &CharacterMotorJumping::baseHeight);
}

class CharacterMotor : public engine::Component {
 public:
  bool IsActive = true;                  // false: the character is frozen (no move, no gravity)
  CharacterMotorMovement movement;
  CharacterMotorJumping jumping;
  bool grounded = false;                 // stood on walkable ground after the last move
  engine::Vector3 inputMoveDirection;    // world axes, length up to 1 (longer is cut to 1)
  bool inputJump = false;
  float boostMultiplier = 1.0f;          // this frame's speed factor; back to 1 after each move

  /// Moves the character by one frame of `dt` seconds and refreshes grounded and velocity.
  void UpdateFunction(float dt);
  /// Speed factor for this frame's move only.
  void Boost(float mult) { boostMultiplier = mult; }
  /// The walking speed (m/s) toward a direction given in the character's own axes.
  float MaxSpeedInDirection(engine::Vector3 localDirection) const;
  /// Whether a jump started in the last move (cleared by the next one).
  bool jumpedThisFrame() const { return jumped_; }

  void awake() override;
  void lateUpdate() override;

 private:
  friend class FPSController;
  engine::Ref<engine::CharacterController> controller_;
  bool steppedByController_ = false;  // an enabled FPSController moves it after the look
  bool jumpWasHeld_ = false;
  bool jumped_ = false;
};
