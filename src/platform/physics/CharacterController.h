#pragma once
// CharacterController: the upright capsule of a walking character (the player, other people).
// move() slides it along walls, up ledges no higher than stepOffset and slopes no steeper
// than slopeLimit, and reports whether it stands on the ground. Gravity is the caller's: pass
// the fall in the motion. It is a collider: rays and triggers see it, it pushes rigid bodies
// out of its way, and its own object's other colliders never block it.
//
// Engine moments: those of Collider. Messages: none. Routines: none.
// Scene fields: center (Vector3, metres, default 0), radius (metres, default 0.5), height
// (metres, default 2, caps included), stepOffset (metres, default 0.3), slopeLimit (degrees,
// default 45), skinWidth (metres, default 0.01: gap kept to surfaces).
#include "platform/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;
  float skinWidth = 0.01f;

  CharacterController() = default;
  CharacterController(const CharacterController& o)
      : Collider(o), radius(o.radius), height(o.height), stepOffset(o.stepOffset), slopeLimit(o.slopeLimit),
        skinWidth(o.skinWidth) {}

  /// Moves by `motion` (metres, world axes) with collide-and-slide and moves the object to
  /// where the capsule ends. Returns collision_flags (kSides, kAbove, kBelow) of this move.
  /// A disabled controller moves its object without collision.
  uint8_t move(Vector3 motion);
  /// Stood on walkable ground at the end of the last move.
  bool isGrounded() const { return grounded_; }
  /// Actual motion of the last move divided by that frame's duration, m/s.
  Vector3 velocity() const { return velocity_; }
  uint8_t collisionFlags() const { return flags_; }

  ShapeDesc shape() const override { return ShapeDesc::capsule(radius, height, 1, center); }

 private:
  friend class PhysicsSystem;
  bool grounded_ = false;
  Vector3 velocity_;
  uint8_t flags_ = 0;
  uint32_t group_ = 0;
};

}  // namespace engine
