#pragma once
// Colliders: the shapes scene objects have in the physics simulation, for walls and floors,
// doors, pickups, bullets, characters and the trigger volumes that notice who walks in.
// A collider follows its object: moved by hand, by a navigation agent, by its parent, or (the
// one collider that carries a Rigidbody on the same object) by the simulation.
//
// Engine moments: onEnable puts the collider into the simulation, onDisable takes it out (its
// trigger overlaps end with onTriggerExit at the next physics step; a destroyed collider's
// partners get theirs at once). Reports go to the components of the collider's object and of
// its attached Rigidbody's object: onTriggerEnter/Stay/Exit(Collider& other) and
// onCollisionEnter(const Collision&), after the physics step that produced them.
// Messages: none. Routines: none.
//
// Scene fields (all colliders): center (Vector3, metres, default 0: offset in the object's
// frame), isTrigger (bool, default false: a volume that reports overlaps and blocks nothing),
// contactLayers (layer mask, default every layer: the layers of the colliders it touches at
// all; a pair needs each one's layer in the other's mask; a volume that listens for one kind of
// collider lists only their layers and costs nothing near the rest).
// Sizes scale with the object's world scale. `enabled` is the component's enabled flag.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"

namespace engine {

class GameObject;
class Rigidbody;

/// What onCollisionEnter is told about the other body.
struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<GameObject> gameObject;  // its object
  Ref<Rigidbody> rigidbody;    // its attached rigid body, if any
  Vector3 point;               // contact point between the two surfaces, world space
  Vector3 normal;              // unit contact normal, pointing from the other body towards this one
  Vector3 relativeVelocity;    // the other body's velocity minus this one's at impact, m/s
};

class Collider : public Component {
 public:
  Vector3 center;          // metres, object frame; default 0
  bool isTrigger = false;  // default false
  LayerMask contactLayers = LayerMask::everything();

  Collider() = default;
  Collider(const Collider& o) : Component(o), center(o.center), isTrigger(o.isTrigger), contactLayers(o.contactLayers) {}

  /// The Rigidbody this collider moves with: the nearest one on its object or an ancestor.
  Rigidbody* attachedRigidbody() const;
  /// Shape in the object's frame, before the object's scale.
  virtual ShapeDesc shape() const = 0;
  /// The collider's body in the physics layer (absent until it was first enabled).
  BodyId body() const { return body_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsSystem;
  /// Whether `given`, made by shape() earlier, still describes this collider (scale aside).
  /// The physics system asks this of every collider before each step, so it must be cheap.
  virtual bool shapeIs(const ShapeDesc& given) const;
  BodyId body_;
};

/// A box of `size` (metres, default 1 x 1 x 1) around `center`.
class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  ShapeDesc shape() const override { return ShapeDesc::box(size, center); }

 private:
  bool shapeIs(const ShapeDesc& s) const override { return s.center == center && s.size == size; }
};

/// A sphere of `radius` (metres, default 0.5) around `center`.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDesc shape() const override { return ShapeDesc::sphere(radius, center); }

 private:
  bool shapeIs(const ShapeDesc& s) const override { return s.center == center && s.radius == radius; }
};

/// A capsule of `radius` (metres, default 0.5) and total `height` (metres, default 2, both
/// caps included) along `direction` (0 = x, 1 = y, 2 = z; default 1).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  ShapeDesc shape() const override { return ShapeDesc::capsule(radius, height, direction, center); }

 private:
  bool shapeIs(const ShapeDesc& s) const override {
    return s.center == center && s.radius == radius && s.height == height && s.axis == direction;
  }
};

/// Static level geometry from a triangle mesh. `mesh` (scene field) is an OBJ mesh asset,
/// written as a path under assets/ ("meshes/house/walls.obj"; the scene loader checks it);
/// setMesh gives triangles from code instead. A mesh collider never moves under the
/// simulation: on an object with a Rigidbody it is kinematic.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const Mesh> mesh;  // default none: no shape

  MeshCollider() = default;
  MeshCollider(const MeshCollider& o) : Collider(o), mesh(o.mesh), given_(o.given_) {}

  /// Uses these triangles (three indices per triangle) instead of `mesh`, which is cleared.
  void setMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
  ShapeDesc shape() const override;

 private:
  bool shapeIs(const ShapeDesc& s) const override;
  std::shared_ptr<const TriangleMesh> given_;
  mutable std::shared_ptr<const Mesh> convertedFrom_;  // the asset `converted_` was made of
  mutable std::shared_ptr<const TriangleMesh> converted_;
};

}  // namespace engine
