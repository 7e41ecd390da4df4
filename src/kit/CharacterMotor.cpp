#include "kit/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

using engine::Vector3;

void CharacterMotor::awake() {
  if (!controller_) controller_ = gameObject().getComponent<engine::CharacterController>();
}

void CharacterMotor::lateUpdate() {
  if (!steppedByController_) UpdateFunction(world().time().deltaTime);
}

float CharacterMotor::MaxSpeedInDirection(Vector3 d) const {
  if (d.sqrMagnitude() < 1e-12f) return 0.0f;
  // An ellipse through the forward (or backward) and sideways speeds.
  float zSpeed = d.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
  float side = std::max(movement.maxSidewaysSpeed, 1e-4f);
  float zMul = zSpeed / side;
  Vector3 t = Vector3(d.x, 0, zMul > 1e-6f ? d.z / zMul : 0.0f).normalized();
  return Vector3(t.x, 0, t.z * zMul).magnitude() * side;
}

void CharacterMotor::UpdateFunction(float dt) {
  jumped_ = false;
  const float boost = std::exchange(boostMultiplier, 1.0f);
  const bool jumpPressed = inputJump && !jumpWasHeld_;
  jumpWasHeld_ = inputJump;
  engine::CharacterController* cc = controller_.get();
  if (!IsActive || !cc || dt <= 0.0f) {
    if (!IsActive) movement.velocity = Vector3::zero();
    return;
  }

  // Wanted horizontal velocity: the input direction at the speed the character walks that way.
  Vector3 dir = inputMoveDirection;
  dir.y = 0;
  if (dir.sqrMagnitude() > 1.0f) dir = dir.normalized();
  engine::Transform& tr = transform();
  float speed = MaxSpeedInDirection(tr.inverseTransformDirection(dir).normalized()) * dir.magnitude() * boost;
  Vector3 wanted = dir.normalized() * speed;

  Vector3 v = movement.velocity;
  Vector3 horizontal(v.x, 0, v.z);
  float accel = grounded ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
  horizontal = Vector3::moveTowards(horizontal, wanted, accel * dt);

  float vy = grounded ? 0.0f : v.y;
  if (grounded && jumpPressed && jumping.enabled) {
    vy = std::sqrt(2.0f * movement.gravity * std::max(jumping.baseHeight, 0.0f));
    jumped_ = true;
  }
  vy = std::max(vy - movement.gravity * dt, -movement.maxFallSpeed);

  Vector3 motion = Vector3(horizontal.x, vy, horizontal.z) * dt;
  // On the ground keep pressing down by at least a step's height, so walking down a ramp or off
  // a low step keeps the feet on the ground instead of hopping.
  if (grounded && !jumped_) motion.y = std::min(motion.y, -cc->stepOffset);
  uint8_t flags = cc->move(motion);
  grounded = cc->isGrounded();

  Vector3 actual = cc->velocity();
  // Horizontal speed is what the walls let through; vertical speed is integrated, but a ceiling
  // or the ground ends it.
  movement.velocity = Vector3(actual.x, vy, actual.z);
  if ((flags & engine::collision_flags::kAbove) && vy > 0) movement.velocity.y = 0;
  if (grounded && movement.velocity.y < 0) movement.velocity.y = 0;
}

HALVIK_COMPONENT(CharacterMotor) {
  type.field("IsActive", &CharacterMotor::IsActive);
  type.field("movement", &CharacterMotor::movement);
  type.field("jumping", &CharacterMotor::jumping);
  type.field("grounded", &CharacterMotor::grounded);
  type.field("inputMoveDirection", &CharacterMotor::inputMoveDirection);
  type.field("inputJump", &CharacterMotor::inputJump);
}
