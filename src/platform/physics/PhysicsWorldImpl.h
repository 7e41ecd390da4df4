#pragma once
// Inside of PhysicsWorld, shared by its source files (bodies, queries, character moves).
// Not for other code: it includes the rigid-body library.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace engine {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

namespace detail {

/// Triangle data of one mesh with its bounding-volume tree, shared by every body made from the
/// same TriangleMesh (the tree is the expensive part).
struct MeshData {
  std::vector<btScalar> vertices;  // x, y, z per vertex
  std::vector<int> indices;        // three per triangle
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct PhysicsBody {
  BodyId id;
  ShapeDesc shape;
  std::shared_ptr<MeshData> mesh;
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btRigidBody> rb;
  btVector3 center{0, 0, 0};  // scaled shape offset in the owner's frame
  float innerRadius = 0.0f;   // radius of a sphere that fits inside the shape (for fast motion)
  Motion motion = Motion::Static;
  bool trigger = false;
  bool enabled = true;
  bool inWorld = false;
  bool grounded = false;      // character capsules: result of the last move
  int layer = 0;
  uint32_t group = 0;
  uint32_t contactLayers = ~0u;  // bit n: it may touch bodies on layer n
  float mass = 1.0f;
  bool useGravity = true;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  uint8_t constraints = 0;
  void* user = nullptr;
  btVector3 stepVelocity{0, 0, 0};  // linear velocity at the start of the last step
  // Centre of mass where the body was last put (setPose) or its pose last read (steppedPose).
  btVector3 keptOrigin{std::numeric_limits<float>::quiet_NaN(), 0, 0};
};

inline PhysicsBody* bodyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

/// Decides which pairs of bodies the broad phase keeps: the layer matrix, the bodies' own
/// contact layers, groups, and the pairs that can never matter (static with static; solid
/// pairs with nothing dynamic).
struct PairFilter : btOverlapFilterCallback {
  const std::array<uint32_t, PhysicsWorld::kLayerCount>* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// One pair the narrow phase of a step found touching.
struct SeenPair {
  uint64_t key;
  bool trigger;
  float distance;  // deepest contact
  btVector3 point;
  btVector3 normal;  // from the later body towards the earlier one
};

struct PhysicsImpl;

/// The library's dispatcher, knowing the world it works for (its pair callback needs it).
struct Dispatcher : btCollisionDispatcher {
  Dispatcher(btCollisionConfiguration* config, PhysicsImpl* owner) : btCollisionDispatcher(config), impl(owner) {}
  PhysicsImpl* impl;
};

struct PhysicsImpl {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::array<std::string, PhysicsWorld::kLayerCount> layerNames;
  std::array<uint32_t, PhysicsWorld::kLayerCount> matrix;  // bit b of row a: layers a and b touch
  bool queriesHitTriggers = true;
  btVector3 gravity{0, -9.81f, 0};

  uint32_t nextId = 1;
  std::unordered_map<uint32_t, std::unique_ptr<PhysicsBody>> bodies;
  std::unordered_map<const TriangleMesh*, std::weak_ptr<MeshData>> meshes;

  // Pairs as (lower id << 32 | higher id), sorted: overlapping trigger pairs and touching
  // solid pairs as of the last step.
  std::vector<uint64_t> triggerPairs;
  std::vector<uint64_t> touchingPairs;
  std::vector<ContactEvent> pendingExits;  // overlaps ended by removal or disabling
  std::vector<uint32_t> wokenStatics;      // static bodies awake for the next step only
  // Working lists of a step, kept so that steps do not allocate.
  std::vector<SeenPair> seen;  // starts with the trigger boxes the pair callback found touching
  std::vector<uint64_t> triggersNow, touchingNow;
  std::vector<ContactEvent> exits, overlaps, collisions;

  mutable std::vector<const btCollisionObject*> scratch;

  bool collides(const PhysicsBody& a, const PhysicsBody& b) const {
    return (matrix[a.layer] >> b.layer & 1u) != 0 && !(a.group != 0 && a.group == b.group) &&
           (a.contactLayers >> b.layer & 1u) != 0 && (b.contactLayers >> a.layer & 1u) != 0;
  }
  bool seesTriggers(TriggerQuery q) const {
    return q == TriggerQuery::Collide || (q == TriggerQuery::UseWorldSetting && queriesHitTriggers);
  }
};

}  // namespace detail

using detail::bodyOf;
using detail::MeshData;
using detail::PairFilter;
using detail::PhysicsBody;
using detail::PhysicsImpl;

// The broad phase's own filter words carry what queries test, so that a query can reject a
// body without reading it: the group is the body's layer bit (none for shapeless bodies), and
// the mask has kSolidBit unless the body is a trigger. Pairs are judged by PairFilter instead.
inline constexpr int kSolidBit = 1 << 30;
inline int proxyGroup(const PhysicsBody& b) { return b.shape.type == ShapeType::None ? 0 : int(1u << b.layer); }
inline int proxyMask(const PhysicsBody& b) { return b.trigger ? btBroadphaseProxy::AllFilter & ~kSolidBit : btBroadphaseProxy::AllFilter; }

/// Whether a query with this layer mask sees the body behind a broad-phase proxy.
inline bool queryAccepts(const btBroadphaseProxy* p, uint32_t mask, bool triggers) {
  return (uint32_t(p->m_collisionFilterGroup) & mask) != 0 && (triggers || (p->m_collisionFilterMask & kSolidBit) != 0);
}

inline uint64_t pairKey(BodyId a, BodyId b) {
  uint32_t lo = a.value < b.value ? a.value : b.value;
  uint32_t hi = a.value < b.value ? b.value : a.value;
  return (uint64_t(lo) << 32) | hi;
}

}  // namespace engine
