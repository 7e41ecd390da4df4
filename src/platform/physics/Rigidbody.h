#pragma once
// Rigidbody: makes its object move under the physics simulation (falling locks, thrown items,
// bullets, a dead body tumbling) or, when kinematic, follow its transform while pushing
// others. It can be added and removed at run time.
//
// The body's shape is the first enabled collider on the same object (a solid one before a
// trigger); without one it is a point mass. Other colliders on the object and colliders on
// descendants without a Rigidbody of their own move with it and report through it, but do
// not change how it moves.
//
// Engine moments: onEnable/onDisable put the body into and out of the simulation; after each
// physics step a dynamic body writes its pose to its transform. Moving the transform by hand
// places the body there before the next step (a dynamic body keeps its velocity).
// Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody : public Component {
 public:
  float mass = 1.0f;          // kg; default 1
  float drag = 0.0f;          // 1/s; default 0
  float angularDrag = 0.05f;  // 1/s; default 0.05
  bool useGravity = true;     // default true
  bool isKinematic = false;   // default false: moved only through its transform
  int constraints = 0;        // freeze:: flags (kPositionX = 2 ... kRotationZ = 64); default none

  Rigidbody() = default;
  Rigidbody(const Rigidbody& o)
      : Component(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), useGravity(o.useGravity),
        isKinematic(o.isKinematic), constraints(o.constraints) {}

  void setKinematic(bool value);
  void setConstraints(int freezeFlags);

  /// m/s, world axes. Setting it does nothing on a kinematic body.
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  /// Radians per second, world axes.
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 w);

  /// See ForceMode (PhysicsWorld.h): Force and Acceleration act over the next physics step,
  /// Impulse and VelocityChange at once. Ignored while kinematic.
  void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// Push away from `centre` as explosions do: along the line from the centre lowered by
  /// `upwardsModifier` metres to the body's centre of mass, falling off linearly to zero at
  /// `radius` metres (radius 0: no falloff).
  void addExplosionForce(float strength, Vector3 centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void onEnable() override;
  void onDisable() override;

  /// The physics body this moves (the main collider's): for queries that leave it out.
  BodyId body() const { return body_; }

 private:
  friend class PhysicsSystem;
  BodyId body_;         // the main collider's body, or a shapeless one of its own
  bool ownBody_ = false;
  uint64_t stamp_ = ~uint64_t(0);  // transform change stamp when its own body was last placed
  uint32_t group_ = 0;  // shared by the bodies that move with it, so they never touch
  // Settings as last given to the body; fields written directly are picked up before a step.
  float appliedMass_ = -1, appliedDrag_ = -1, appliedAngularDrag_ = -1;
  bool appliedGravity_ = true, appliedKinematic_ = false;
  int appliedConstraints_ = -1;
};

}  // namespace engine
