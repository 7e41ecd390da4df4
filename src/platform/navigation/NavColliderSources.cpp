// The physics layer's colliders as navigation bake geometry.
//
// Static level geometry is a collider that is enabled on an active object, no trigger, and
// moves with no Rigidbody (bodies, kinematic or not, can move, so the mesh must not count on
// them). Whatever walks is never level either: a collider on an object, or under an object,
// that carries a character controller or a navigation agent (the player's capsule, the
// neighbour's body) is left out, so a spawn point or a player standing in a doorway never
// changes the mesh or its cache key. Boxes and meshes are taken as they are; spheres and
// capsules, rare in level geometry, by the box around them.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavSceneGeometry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

namespace engine {
namespace {

Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool partOfAWalker(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (o.getComponent<CharacterController>() || o.getComponent<NavMeshAgent>()) return true;
  }
  return false;
}

}  // namespace

bool isStaticLevelCollider(const Collider& collider) {
  return collider.isActiveAndEnabled() && !collider.isTrigger && !collider.attachedRigidbody() &&
         !partOfAWalker(collider.gameObject());
}

namespace {

bool addCollider(const Component& component, NavArea area, NavGeometry& out) {
  const auto* collider = dynamic_cast<const Collider*>(&component);
  if (!collider) return false;
  // Recognised, but not static level geometry: nothing to add and no other source to ask.
  if (!isStaticLevelCollider(*collider)) return true;
  const ShapeDesc shape = collider->shape();
  const NavPlacement placement = placementOf(collider->gameObject());
  switch (shape.type) {
    case ShapeType::Box:
      out.addBox(shape.center, absolute(shape.size), placement, area);
      break;
    case ShapeType::Sphere: {
      const float d = 2 * std::fabs(shape.radius);
      out.addBox(shape.center, {d, d, d}, placement, area);
      break;
    }
    case ShapeType::Capsule: {
      const float d = 2 * std::fabs(shape.radius);
      Vector3 size{d, d, d};
      size[std::clamp(shape.axis, 0, 2)] = std::max(d, std::fabs(shape.height));
      out.addBox(shape.center, size, placement, area);
      break;
    }
    case ShapeType::Mesh:
      if (shape.mesh) {
        // Indices past INT_MAX turn negative and are dropped with their triangle.
        std::vector<int> indices(shape.mesh->indices.begin(), shape.mesh->indices.end());
        std::vector<Vector3> vertices = shape.mesh->vertices;
        for (Vector3& v : vertices) v += shape.center;
        out.addMesh(vertices, indices, placement, area);
      }
      break;
    case ShapeType::None:
      break;
  }
  return true;
}

[[maybe_unused]] const int kColliderSource = registerNavGeometrySource(addCollider);

}  // namespace
}  // namespace engine
