/*
 * Hands colliders to the physics system as they are enabled and disabled, and describes their
 * shapes to it. shape() builds a description and shapeIs() tells whether an earlier one still
 * holds, so the two must cover the same fields. A mesh collider keeps its triangles behind shared
 * pointers, which turns that check into a pointer comparison. The registrations at the end name
 * the fields that scenes can set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

bool Collider::shapeIs(const ShapeDesc& given) const {
  ShapeDesc s = shape();
  return s.type == given.type && s.center == given.center && s.size == given.size && s.radius == given.radius &&
         s.height == given.height && s.axis == given.axis && s.mesh == given.mesh;
}

void Collider::onEnable() { world().system<PhysicsSystem>().colliderEnabled(*this); }

void Collider::onDisable() {
  // The lookup can give null, and then there is no registration to undo.
  if (auto* system = world().findSystem<PhysicsSystem>()) system->colliderDisabled(*this);
}

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
  auto m = std::make_shared<TriangleMesh>();
  m->vertices = std::move(vertices);
  m->indices = std::move(indices);
  // Each call makes a new TriangleMesh, so shapeIs() sees a changed pointer even when the
  // triangles are equal. While given_ is set, shape() uses it and ignores `mesh`.
  given_ = std::move(m);
  mesh.reset();
}

bool MeshCollider::shapeIs(const ShapeDesc& s) const {
  if (!(s.center == center)) return false;
  if (given_) return s.mesh == given_;
  if (!mesh) return !s.mesh;
  return mesh == convertedFrom_ && s.mesh == converted_;  // a new asset is converted by shape()
}

ShapeDesc MeshCollider::shape() const {
  std::shared_ptr<const TriangleMesh> triangles = given_;
  if (!triangles && mesh) {
    // Converts once per asset; later calls return the same converted_ pointer, which shapeIs()
    // relies on. Holding convertedFrom_ keeps the old asset alive, so a new one cannot reuse its
    // address and pass for it.
    if (mesh != convertedFrom_) {
      auto t = std::make_shared<TriangleMesh>();
      t->vertices = mesh->vertices();
      t->indices.assign(mesh->triangles().begin(), mesh->triangles().end());
      converted_ = std::move(t);
      convertedFrom_ = mesh;
    }
    triangles = converted_;
  }
  ShapeDesc s = ShapeDesc::triangleMesh(std::move(triangles));
  s.center = center;
  return s;
}

}  // namespace engine

namespace {

template <class C>
void colliderFields(engine::TypeBuilder<C>& type) {
  // The member pointers have type `Collider::*`; the casts make them members of C, the type being
  // registered.
  type.field("center", static_cast<engine::Vector3 C::*>(&engine::Collider::center));
  type.field("isTrigger", static_cast<bool C::*>(&engine::Collider::isTrigger));
  type.field("contactLayers", static_cast<engine::LayerMask C::*>(&engine::Collider::contactLayers));
}

}  // namespace

HALVIK_COMPONENT_AS(engine::BoxCollider, BoxCollider) {
  colliderFields(type);
  type.field("size", &engine::BoxCollider::size);
}

HALVIK_COMPONENT_AS(engine::SphereCollider, SphereCollider) {
  colliderFields(type);
  type.field("radius", &engine::SphereCollider::radius);
}

HALVIK_COMPONENT_AS(engine::CapsuleCollider, CapsuleCollider) {
  colliderFields(type);
  type.field("radius", &engine::CapsuleCollider::radius);
  type.field("height", &engine::CapsuleCollider::height);
  type.field("direction", &engine::CapsuleCollider::direction);
}

HALVIK_COMPONENT_AS(engine::MeshCollider, MeshCollider) {
  colliderFields(type);
  type.field("mesh", &engine::MeshCollider::mesh);
}
