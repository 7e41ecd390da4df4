/*
 * Passes the component's requests on to the PhysicsSystem of its world, which is told of it in
 * onEnable and again in onDisable. The other calls depend on body_, which nothing here assigns:
 * without a body, velocities read as zero and velocity writes and pushes are dropped, while
 * setKinematic and setConstraints still store their field.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

void Rigidbody::onEnable() { world().system<PhysicsSystem>().rigidbodyEnabled(*this); }

void Rigidbody::onDisable() {
  // Looked up with a null check, so disabling in a world that has no PhysicsSystem does nothing.
  if (auto* system = world().findSystem<PhysicsSystem>()) system->rigidbodyDisabled(*this);
}

void Rigidbody::setKinematic(bool value) {
  isKinematic = value;
  // Applied at once, so a push or velocity set right after this call already meets the new mode.
  if (body_) world().system<PhysicsSystem>().applyRigidbody(*this);
}

void Rigidbody::setConstraints(int freezeFlags) {
  constraints = freezeFlags;
  if (body_) world().system<PhysicsSystem>().applyRigidbody(*this);
}

Vector3 Rigidbody::velocity() const {
  return body_ ? world().system<PhysicsSystem>().physics().velocity(body_) : Vector3{};
}

void Rigidbody::setVelocity(Vector3 v) {
  if (body_) world().system<PhysicsSystem>().physics().setVelocity(body_, v);
}

Vector3 Rigidbody::angularVelocity() const {
  return body_ ? world().system<PhysicsSystem>().physics().angularVelocity(body_) : Vector3{};
}

void Rigidbody::setAngularVelocity(Vector3 w) {
  if (body_) world().system<PhysicsSystem>().physics().setAngularVelocity(body_, w);
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
  if (!body_) return;
  auto& system = world().system<PhysicsSystem>();
  system.applyRigidbody(*this);  // fields written since the last step count for this push
  system.physics().addForce(body_, force, mode);
}

void Rigidbody::addExplosionForce(float strength, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!body_) return;
  auto& system = world().system<PhysicsSystem>();
  // As in addForce, a mass or isKinematic assigned directly must reach the body before the push is
  // worked out.
  system.applyRigidbody(*this);
  system.physics().addExplosionForce(body_, strength, centre, radius, upwardsModifier, mode);
}

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Rigidbody, Rigidbody) {
  type.field("mass", &engine::Rigidbody::mass);
  type.field("drag", &engine::Rigidbody::drag);
  type.field("angularDrag", &engine::Rigidbody::angularDrag);
  type.field("useGravity", &engine::Rigidbody::useGravity);
  type.field("isKinematic", &engine::Rigidbody::isKinematic);
  type.field("constraints", &engine::Rigidbody::constraints);
}
