/*
 * Passes a character's move on to the world's PhysicsSystem and registers the capsule's fields
 * under their scene names.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

uint8_t CharacterController::move(Vector3 motion) { return world().system<PhysicsSystem>().moveCharacter(*this, motion); }

}  // namespace engine

HALVIK_COMPONENT_AS(engine::CharacterController, CharacterController) {
  // center is declared in Collider, so its member pointer is cast to the derived class to match
  // the other fields.
  type.field("center", static_cast<engine::Vector3 engine::CharacterController::*>(&engine::Collider::center));
  type.field("radius", &engine::CharacterController::radius);
  type.field("height", &engine::CharacterController::height);
  type.field("stepOffset", &engine::CharacterController::stepOffset);
  type.field("slopeLimit", &engine::CharacterController::slopeLimit);
  type.field("skinWidth", &engine::CharacterController::skinWidth);
}
