/*
 * Wraps a Bullet dynamics world behind body ids: it builds shapes and bodies, decides which pairs
 * may meet, steps the simulation and turns touching pairs into ordered events. Settings that
 * Bullet reads when a body is added are changed through reinsert, which takes the body out,
 * configures it and puts it back. During a step nearCallback collects touching convex trigger
 * pairs in `seen`; step adds the pairs with contact points, compares them with the previous step's
 * pairs and fills events_. Bullet's body origin sits at the shape's scaled centre, so poses are
 * converted on the way in and out.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/physics/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine {

namespace {

constexpr float kMinSize = 0.001f;  // smallest edge or radius a shape is given, metres
// Upper limit for a box's collision margin; thin boxes get less, see buildShape.
constexpr float kBoxMargin = 0.04f;

// These names are fixed: setLayerName refuses to change them.
const std::array<std::pair<int, const char*>, 5> kBuiltinLayers{
    {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}}};

bool isBuiltinLayer(int layer) {
  return std::any_of(kBuiltinLayers.begin(), kBuiltinLayers.end(),
                     [layer](const auto& l) { return l.first == layer; });
}

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An unknown layer falls back to 0, which keeps the later bit shifts and matrix lookups in range.
int clampLayer(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount ? layer : 0; }

}  // namespace

// --- shape descriptions ---

ShapeDesc ShapeDesc::box(Vector3 size, Vector3 center) {
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.size = size;
  s.center = center;
  return s;
}

ShapeDesc ShapeDesc::sphere(float radius, Vector3 center) {
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}

ShapeDesc ShapeDesc::capsule(float radius, float height, int axis, Vector3 center) {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.axis = axis;
  s.center = center;
  return s;
}

// A null mesh, or one without a usable triangle, is accepted here and becomes an empty shape in
// buildShape.
ShapeDesc ShapeDesc::triangleMesh(std::shared_ptr<const TriangleMesh> mesh) {
  ShapeDesc s;
  s.type = ShapeType::Mesh;
  s.mesh = std::move(mesh);
  return s;
}

// For a body that moves but touches nothing, such as a rigid body without a collider.
ShapeDesc ShapeDesc::none() {
  ShapeDesc s;
  s.type = ShapeType::None;
  return s;
}

// --- pair filter ---

bool detail::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const auto* b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;  // objects that are not ours (benchmarks) use the library's rules
  // A shapeless body has nothing to touch with, so its pairs are refused before the narrow phase
  // sees them.
  if (a->shape.type == ShapeType::None || b->shape.type == ShapeType::None) return false;
  // One row is enough, because ignoreLayerCollision keeps the matrix symmetric.
  if ((((*matrix)[a->layer] >> b->layer) & 1u) == 0) return false;
  // Both sides must accept: a body that leaves out the other's layer ends the pair even if the
  // other would allow it.
  if ((a->contactLayers >> b->layer & 1u) == 0 || (b->contactLayers >> a->layer & 1u) == 0) return false;
  // Zero means no group, so ungrouped bodies still meet each other.
  if (a->group != 0 && a->group == b->group) return false;
  // Holds for triggers too: a static trigger reports kinematic and dynamic bodies, never static
  // ones.
  if (a->motion == Motion::Static && b->motion == Motion::Static) return false;
  // Solid pairs need a dynamic body, since nothing else can be pushed apart. A trigger pair needs
  // no response, so there a kinematic body is enough.
  if (!a->trigger && !b->trigger && a->motion != Motion::Dynamic && b->motion != Motion::Dynamic)
    return false;
  return true;
}

// --- building bodies ---

namespace {

// Turns a triangle mesh into Bullet's form and shares the result between bodies that use the same
// mesh object. The cache holds weak pointers, so the data goes away with its last user.
std::shared_ptr<MeshData> meshDataFor(PhysicsImpl& impl, const std::shared_ptr<const TriangleMesh>& m) {
  if (!m) return nullptr;
  auto found = impl.meshes.find(m.get());
  if (found != impl.meshes.end()) {
    if (auto shared = found->second.lock()) return shared;
  }
  auto md = std::make_shared<MeshData>();
  size_t vertexCount = m->vertices.size();
  md->vertices.reserve(vertexCount * 3);
  for (const Vector3& v : m->vertices) {
    // A broken vertex is replaced rather than dropped, because dropping it would shift the indices
    // of those behind it.
    Vector3 safe = finite(v) ? v : Vector3::zero();
    md->vertices.insert(md->vertices.end(), {safe.x, safe.y, safe.z});
  }
  // Leftover indices that do not fill a triangle are ignored, as are triangles that point past the
  // vertex list.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
    if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    md->indices.insert(md->indices.end(), {int(a), int(b), int(c)});
  }
  // Nothing to build a tree from; buildShape then falls back to an empty shape.
  if (md->indices.empty()) return nullptr;
  // Bullet keeps raw pointers into these two vectors, so they must not grow or be replaced while
  // the shape exists.
  md->array = std::make_unique<btTriangleIndexVertexArray>(
      int(md->indices.size() / 3), md->indices.data(), int(3 * sizeof(int)), int(vertexCount),
      md->vertices.data(), int(3 * sizeof(btScalar)));
  md->shape = std::make_unique<btBvhTriangleMeshShape>(md->array.get(), true);
  // Adding a mesh is also the moment to drop cache entries whose data has died, which keeps the
  // map from growing forever.
  std::erase_if(impl.meshes, [](const auto& entry) { return entry.second.expired(); });
  impl.meshes[m.get()] = md;
  return md;
}

// Builds the library shape from the description with its scale baked in. Sizes use the absolute
// scale, and innerRadius gets the radius of a ball that fits inside, which configure uses for fast
// bodies; it stays 0 for meshes and empty shapes.
void buildShape(PhysicsImpl& impl, PhysicsBody& b) {
  const ShapeDesc& s = b.shape;
  Vector3 scale = finite(s.scale) ? s.scale : Vector3::one();
  Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  Vector3 center = finite(s.center) ? s.center : Vector3::zero();
  // The centre keeps the sign of the scale, so a mirrored object mirrors its offset: centre x 1
  // with scale -2 gives -2.
  b.center = toBt(Vector3::scale(center, scale));
  b.mesh.reset();
  b.innerRadius = 0.0f;
  // Gives a usable edge or radius for bad input: 0 becomes 0.001, -2 becomes 2, and an infinite or
  // NaN value becomes 1.
  auto length = [](float v) { return std::isfinite(v) ? std::max(std::fabs(v), kMinSize) : 1.0f; };
  switch (s.type) {
    case ShapeType::Box: {
      btVector3 half(length(s.size.x * absScale.x) * 0.5f, length(s.size.y * absScale.y) * 0.5f,
                     length(s.size.z * absScale.z) * 0.5f);
      float minHalf = half[half.minAxis()];
      auto box = std::make_unique<btBoxShape>(half);
      // The margin is capped at a quarter of the thinnest half extent. A 1 m cube has half 0.5 and
      // gets 0.04; a 0.1 m plate has half 0.05 and gets 0.0125.
      box->setMargin(std::min(kBoxMargin, 0.25f * minHalf));
      b.innerRadius = minHalf;
      b.btShape = std::move(box);
      break;
    }
    case ShapeType::Sphere: {
      // A sphere cannot be stretched, so the largest axis scale applies to the whole of it.
      float r = length(s.radius * std::max({absScale.x, absScale.y, absScale.z}));
      b.btShape = std::make_unique<btSphereShape>(r);
      b.innerRadius = r;
      break;
    }
    case ShapeType::Capsule: {
      int axis = s.axis >= 0 && s.axis <= 2 ? s.axis : 1;
      // The radius follows the larger of the two scales across the axis; the scale along the axis
      // affects only the height.
      float across = std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
      float r = length(s.radius * across);
      // Height counts both round ends, so it cannot be less than twice the radius. Bullet wants
      // the straight part alone: radius 0.5 and height 2 give 1, while height 0.6 is raised to 1
      // and gives 0, a sphere.
      float h = std::max(length(s.height * absScale[axis]), 2.0f * r);
      float cylinder = h - 2.0f * r;
      if (axis == 0)
        b.btShape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 2)
        b.btShape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else
        b.btShape = std::make_unique<btCapsuleShape>(r, cylinder);
      b.innerRadius = r;
      break;
    }
    case ShapeType::Mesh:
      b.mesh = meshDataFor(impl, s.mesh);
      if (b.mesh) {
        // The cached mesh is unscaled and shared; each body wraps it with its own scale.
        btVector3 meshScale(std::max(absScale.x, kMinSize), std::max(absScale.y, kMinSize),
                            std::max(absScale.z, kMinSize));
        b.btShape = std::make_unique<btScaledBvhTriangleMeshShape>(b.mesh->shape.get(), meshScale);
        break;
      }
      [[fallthrough]];
    case ShapeType::None:
      b.btShape = std::make_unique<btEmptyShape>();
      break;
  }
}

// Applies the body's motion, trigger flag, mass, gravity and freezes to its library body.
// The body must be out of the world: the library caches some of this when a body is added.
void configure(const PhysicsImpl& impl, PhysicsBody& b) {
  // Also changes b.motion in one case, see the mesh rule below, so callers that need the real
  // motion must read it back afterwards.
  btRigidBody& rb = *b.rb;
  rb.setCollisionShape(b.btShape.get());
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                         btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // Bullet's triangle mesh shapes do not support dynamic bodies, so such a body is moved by its
  // owner instead.
  if (b.motion == Motion::Dynamic && b.shape.type == ShapeType::Mesh) b.motion = Motion::Kinematic;
  if (b.motion == Motion::Dynamic) {
    btVector3 inertia(0, 0, 0);
    // An empty shape has no inertia to work out. Left at zero, Bullet treats it as infinite, so
    // torques do not turn the body.
    if (b.shape.type != ShapeType::None) b.btShape->calculateLocalInertia(b.mass, inertia);
    // Mass goes first: Bullet turns the gravity acceleration set below into a force using the mass
    // it has at that time.
    rb.setMassProps(b.mass, inertia);
    rb.setCollisionFlags(flags);
    if (b.useGravity) {
      // With this flag clear, Bullet gives the body the world's gravity when it is added and when
      // the world's gravity changes.
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(impl.gravity);
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
    // A frozen axis gets factor 0, which cancels forces and contact impulses along it; a free axis
    // gets 1.
    auto keep = [&](uint8_t bit) { return (b.constraints & bit) ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(keep(freeze::kPositionX), keep(freeze::kPositionY), keep(freeze::kPositionZ)));
    rb.setAngularFactor(btVector3(keep(freeze::kRotationX), keep(freeze::kRotationY), keep(freeze::kRotationZ)));
    // A body that cannot turn never spins, so its gyroscopic term is always zero: skip working
    // it out every step (a walking character's upright body, for example).
    if ((b.constraints & freeze::kRotation) == freeze::kRotation)
      rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
      rb.setFlags(rb.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rb.updateInertiaTensor();
    // Set by force, because the body may come from a sleeping state and must now stay awake for
    // good.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    // Fast small bodies (bullets, thrown items) would pass through thin walls in one step.
    bool ccd = !b.trigger && b.innerRadius > 0.0f;
    // The sweep starts once a body travels farther than its inner radius in one step. With radius
    // 0.1 and steps of 0.02 s that is above 5 m/s. The swept ball is a little smaller, 0.08 here.
    rb.setCcdMotionThreshold(ccd ? b.innerRadius : 0.0f);
    rb.setCcdSweptSphereRadius(ccd ? b.innerRadius * 0.8f : 0.0f);
  } else {
    // Zero mass makes Bullet mark the body static, so the flags must be set after this call or a
    // kinematic body would keep that mark.
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= b.motion == Motion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                           : btCollisionObject::CF_STATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
    rb.setLinearFactor(btVector3(1, 1, 1));
    rb.setAngularFactor(btVector3(1, 1, 1));
    // Clears what is left from a time as a dynamic body; otherwise the old velocity would still
    // feed into contacts.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.updateInertiaTensor();
    // The plain setter cannot leave DISABLE_DEACTIVATION, which the body has if it was dynamic
    // before, hence the forced one.
    rb.forceActivationState(b.motion == Motion::Kinematic ? ACTIVE_TAG : ISLAND_SLEEPING);
    rb.setDeactivationTime(0.0f);
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
  }
  // Drag is applied by step itself, so Bullet's own damping stays off and the body is not slowed
  // twice.
  rb.setDamping(0.0f, 0.0f);
}

// Unmoved bodies rest: the library skips a pair when neither body is awake and keeps its
// contacts as they were, so a trigger overlap between two still bodies goes on reporting its
// stays without being worked out again, and a resting kinematic body costs nothing per step.
// Dynamic bodies never rest. A kinematic body falls asleep by itself after two seconds without
// a move (its velocity is zero by then); a static body is woken only for the step after it
// was moved or entered the simulation, so that its new pairs are judged.
void wake(PhysicsImpl& im, PhysicsBody& b) {
  btRigidBody& rb = *b.rb;
  if (b.motion == Motion::Kinematic) {
    // Without `true` Bullet ignores the request for a kinematic body.
    rb.activate(true);
  } else if (b.motion == Motion::Static && rb.getActivationState() != ACTIVE_TAG) {
    rb.setActivationState(ACTIVE_TAG);
    im.wokenStatics.push_back(b.id.value);
  }
}

// Does nothing for a disabled body or one already in, so callers may use it without checking
// first.
void insert(PhysicsImpl& impl, PhysicsBody& b) {
  if (b.inWorld || !b.enabled) return;
  impl.world.addRigidBody(b.rb.get(), proxyGroup(b), proxyMask(b));
  b.inWorld = true;
  // Must follow addRigidBody, which puts static bodies to sleep.
  wake(impl, b);
}

void remove(PhysicsImpl& impl, PhysicsBody& b) {
  if (!b.inWorld) return;
  impl.world.removeRigidBody(b.rb.get());
  b.inWorld = false;
}

// Takes the body out, re-applies its settings and puts it back, so that the broad phase
// judges its pairs afresh (layer, group, trigger or motion changed).
void reinsert(PhysicsImpl& impl, PhysicsBody& b) {
  // The lists of known pairs are left as they are: an overlap that survives the change goes on
  // without a second enter, and one the filter now refuses ends with an exit at the next step.
  remove(impl, b);
  configure(impl, b);
  insert(impl, b);
}

// Whether two boxes (half extents and poses) overlap or touch: the separating-axis test over
// the 15 axes of two boxes.
bool boxesTouch(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb) {
  constexpr btScalar kParallel = 1e-6f;  // keeps the edge-by-edge axes of parallel edges sound
  const btMatrix3x3& A = ta.getBasis();
  const btMatrix3x3& B = tb.getBasis();
  btScalar r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // r holds the cosines between the axes of both boxes, which expresses b's axes in a's frame;
      // t below is the offset between the centres in that frame.
      r[i][j] = A.getColumn(i).dot(B.getColumn(j));
      absR[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  const btScalar t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
  // The face directions of a. Two aligned cubes with half extents 0.5 and centres 1.1 apart are
  // separated, as 1.1 is more than 1.0. At exactly 1.0 they count as touching.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ha[i] + hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2]) return false;
  // The same test along the face directions of b.
  for (int j = 0; j < 3; ++j)
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
        ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j] + hb[j])
      return false;
  // The nine directions at right angles to an edge of each box. They find the gap when boxes pass
  // each other edge to edge, which the face directions can miss.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const btScalar rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  // No direction separates them, and for two boxes these 15 are enough to prove contact.
  return true;
}

void forgetContacts(btBroadphasePair& pair) {
  // The pair has not been through the narrow phase yet, so it holds no contacts.
  if (!pair.m_algorithm) return;
  thread_local btManifoldArray manifolds;  // kept, so that steps do not allocate
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  // The manifolds stay with the pair but hold no points, and step passes over empty ones.
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

bool convex(ShapeType t) { return t == ShapeType::Box || t == ShapeType::Sphere || t == ShapeType::Capsule; }

// Whether two convex shapes touch: the distance between their cores (the shapes without their
// margins) against the margins, or cores that overlap. False in `known` when the test gave up.
bool convexTouch(const btCollisionObject& a, const btCollisionObject& b, bool& known) {
  // The casts hold because nearCallback lets only boxes, spheres and capsules through.
  const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
  const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
  if (sa->getShapeType() == BOX_SHAPE_PROXYTYPE && sb->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return boxesTouch(static_cast<const btBoxShape*>(sa)->getHalfExtentsWithMargin(), a.getWorldTransform(),
                      static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin(), b.getWorldTransform());
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
  // A sphere's core is its centre point and its margin the radius. Radii 0.5 and 0.3 with centres
  // 0.7 apart touch, since 0.7 is at most 0.8; at 0.9 they do not.
  if (btGjkEpaSolver2::Distance(sa, a.getWorldTransform(), sb, b.getWorldTransform(), guess, r))
    return r.distance <= sa->getMargin() + sb->getMargin();
  // No distance was found: either the cores overlap, which is a sure touch, or the solver failed.
  // `known` is written on this path alone, so the caller must start it as true.
  known = r.status == btGjkEpaSolver2::sResults::Penetrating;
  return known;
}

// Trigger pairs only ask whether two shapes touch.
// - The broad phase keeps a pair while the padded bounds of its bodies overlap, so a volume
//   gliding just above the floor or past furniture would run the narrow phase every step.
//   Shapes whose own bounds (widened by the contact threshold) are apart cannot touch: such a
//   pair forgets its contacts and is skipped.
// - Two convex shapes (rooms, zones, a catch volume against furniture or a character) get a
//   yes-or-no test instead of the library's contact points and penetration depth: the
//   separating-axis test for two boxes, the distance of their cores otherwise. Touching pairs
//   are handed to the step directly. As the library does for other pairs, two resting bodies
//   keep what they had.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // A trigger carries CF_NO_CONTACT_RESPONSE from configure, which is what this asks about.
  bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
  if (!trigger) return btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                            pair.m_pProxy1->m_aabbMax))
    return forgetContacts(pair);
  const PhysicsBody* ba = bodyOf(a);
  const PhysicsBody* bb = bodyOf(b);
  // Meshes and objects that are not ours take the library's way; step finds their contacts among
  // the manifolds.
  if (!ba || !bb || !convex(ba->shape.type) || !convex(bb->shape.type))
    return btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  PhysicsImpl& im = *static_cast<detail::Dispatcher&>(dispatcher).impl;
  const uint64_t key = pairKey(ba->id, bb->id);
  bool touching, known = true;
  if (!a->isActive() && !b->isActive())
    touching = std::binary_search(im.triggerPairs.begin(), im.triggerPairs.end(), key);
  else
    touching = convexTouch(*a, *b, known);
  if (!known) return btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  // Left-over points from an earlier run of the library's test would otherwise show up in step as
  // a touch.
  forgetContacts(pair);
  if (!touching) return;
  // The middle of where the bounds overlap stands for the contact; the normal points from the
  // later body towards the earlier one.
  btVector3 lo = pair.m_pProxy0->m_aabbMin, hi = pair.m_pProxy0->m_aabbMax;
  // Example along one axis: bounds 0 to 2 and 1 to 5 overlap from 1 to 2, so the point lies at
  // 1.5.
  lo.setMax(pair.m_pProxy1->m_aabbMin);
  hi.setMin(pair.m_pProxy1->m_aabbMax);
  const bool aFirst = ba->id < bb->id;
  btVector3 normal = aFirst ? a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin()
                            : b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin();
  // The distance is 0 because no depth was measured; step takes 0 or less as touching.
  im.seen.push_back({key, true, 0.0f, (lo + hi) * 0.5f, normal});
}

}  // namespace

// --- world ---

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>()) {
  PhysicsImpl& im = *impl_;
  for (const auto& [layer, name] : kBuiltinLayers) im.layerNames[layer] = name;
  im.matrix.fill(0xFFFFFFFFu);
  // The filter reads the matrix through this pointer, so later changes to it apply to new pairs
  // without further calls.
  im.filter.matrix = &im.matrix;
  im.world.getPairCache()->setOverlapFilterCallback(&im.filter);
  im.dispatcher.setNearCallback(nearCallback);
  im.world.setForceUpdateAllAabbs(false);  // setPose refreshes bounds of bodies that sleep
  im.world.setGravity(im.gravity);
}

PhysicsWorld::~PhysicsWorld() {
  // The Bullet world holds raw pointers to these bodies, so they leave it before they are freed.
  for (auto& [id, body] : impl_->bodies) remove(*impl_, *body);
}

void PhysicsWorld::setGravity(Vector3 g) {
  // Kept beside the world's own value because configure hands it to bodies that are set up later.
  impl_->gravity = toBt(g);
  impl_->world.setGravity(impl_->gravity);
}
Vector3 PhysicsWorld::gravity() const { return fromBt(impl_->gravity); }
void PhysicsWorld::setQueriesHitTriggers(bool value) { impl_->queriesHitTriggers = value; }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

// --- layers ---

const std::string& PhysicsWorld::layerName(int layer) const {
  static const std::string kEmpty;
  return layer >= 0 && layer < kLayerCount ? impl_->layerNames[layer] : kEmpty;
}

int PhysicsWorld::layerFromName(std::string_view name) const {
  // Layers without a name would match an empty one, so it is refused up front.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (impl_->layerNames[i] == name) return i;
  return -1;
}

bool PhysicsWorld::setLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount || isBuiltinLayer(layer)) return false;
  // Two layers may not share a name, or layerFromName could not tell them apart. Giving a layer
  // its own name again is fine, and an empty name clears it.
  int existing = layerFromName(name);
  if (existing >= 0 && existing != layer) return false;
  impl_->layerNames[layer] = std::move(name);
  return true;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  // Nothing to change, so the costly pass over the bodies is skipped.
  if (layersCollide(a, b) == !ignore) return;
  PhysicsImpl& im = *impl_;
  // Both rows change together. Ignoring layers 8 and 9 clears bit 9 in row 8 and bit 8 in row 9,
  // so either order of asking gives the same answer.
  if (ignore) {
    im.matrix[a] &= ~(1u << b);
    im.matrix[b] &= ~(1u << a);
  } else {
    im.matrix[a] |= 1u << b;
    im.matrix[b] |= 1u << a;
  }
  // Existing pairs were admitted under the old matrix: let the broad phase judge them again.
  for (auto& [id, body] : im.bodies)
    if (body->inWorld && (body->layer == a || body->layer == b)) reinsert(im, *body);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->matrix[a] >> b & 1u) != 0;
}

// --- bodies ---

PhysicsBody* PhysicsWorld::find(BodyId id) const {
  auto it = impl_->bodies.find(id.value);
  return it == impl_->bodies.end() ? nullptr : it->second.get();
}

// The order counts: the body must be in the map before setPose, which looks it up by id, and must
// have its pose before insert, so that the broad phase starts with the right bounds.
BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  PhysicsImpl& im = *impl_;
  auto body = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *body;
  // Ids count up, so comparing two of them tells which body is older; pair keys and the order of
  // events build on that.
  b.id = BodyId{im.nextId++};
  b.shape = desc.shape;
  b.motion = desc.motion;
  b.trigger = desc.trigger;
  b.layer = clampLayer(desc.layer);
  b.group = desc.group;
  b.contactLayers = desc.contactLayers.value;
  // A mass of zero would make the body immovable to Bullet, so the lower limit is 0.0001; a mass
  // that is not finite becomes 1.
  b.mass = std::isfinite(desc.mass) ? std::max(desc.mass, 1e-4f) : 1.0f;
  b.useGravity = desc.useGravity;
  b.drag = std::max(desc.drag, 0.0f);
  b.angularDrag = std::max(desc.angularDrag, 0.0f);
  b.constraints = desc.constraints;
  b.user = desc.user;
  buildShape(im, b);
  // The zero mass is a placeholder: configure sets the real one together with the matching
  // inertia.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.btShape.get());
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  b.rb = std::make_unique<btRigidBody>(info);
  // The body lives on the heap, so this address stays valid when its unique_ptr moves into the
  // map.
  b.rb->setUserPointer(&b);
  configure(im, b);
  im.bodies.emplace(b.id.value, std::move(body));
  setPose(b.id, desc.position, desc.rotation, true);
  insert(im, b);
  return b.id;
}

namespace {

// Ends the overlaps of a body that leaves the simulation: exits are reported at the next step.
void endPairs(PhysicsImpl& im, const PhysicsBody& gone) {
  // A pair key holds one body id in its upper 32 bits and the other in its lower 32.
  auto involves = [&](uint64_t key) {
    return uint32_t(key >> 32) == gone.id.value || uint32_t(key) == gone.id.value;
  };
  for (uint64_t key : im.triggerPairs) {
    if (!involves(key)) continue;
    ContactEvent e;
    e.kind = ContactKind::TriggerExit;
    e.a = BodyId{uint32_t(key >> 32)};
    e.b = BodyId{uint32_t(key)};
    // The user pointers are read now, while both bodies are still in the map; by the next step one
    // may be gone.
    auto user = [&](BodyId id) -> void* {
      auto it = im.bodies.find(id.value);
      return it == im.bodies.end() ? nullptr : it->second->user;
    };
    e.userA = user(e.a);
    e.userB = user(e.b);
    im.pendingExits.push_back(e);
  }
  // Erasing keeps the rest in order, which the binary searches in step and nearCallback depend on.
  std::erase_if(im.triggerPairs, involves);
  // Solid contacts end without an event. If the body comes back and touches again, that counts as
  // a new CollisionEnter.
  std::erase_if(im.touchingPairs, involves);
}

}  // namespace

void PhysicsWorld::destroyBody(BodyId id) {
  PhysicsBody* b = find(id);
  if (!b) return;
  // Comes before the erase, because it looks up the user pointers of both bodies in the map. It
  // also guarantees that step finds no dead id among the known pairs.
  endPairs(*impl_, *b);
  remove(*impl_, *b);
  impl_->bodies.erase(id.value);
}

bool PhysicsWorld::contains(BodyId id) const { return find(id) != nullptr; }

// A disabled body keeps its settings and pose and can still be changed; the changes count once it
// is back in the world.
void PhysicsWorld::setEnabled(BodyId id, bool value) {
  PhysicsBody* b = find(id);
  if (!b || b->enabled == value) return;
  b->enabled = value;
  if (value) {
    insert(*impl_, *b);
  } else {
    endPairs(*impl_, *b);
    remove(*impl_, *b);
  }
}

bool PhysicsWorld::enabled(BodyId id) const {
  PhysicsBody* b = find(id);
  return b && b->enabled;
}

void PhysicsWorld::setShape(BodyId id, const ShapeDesc& shape) {
  PhysicsBody* b = find(id);
  if (!b) return;
  // Read before the rebuild: position takes off the old centre offset, and setPose adds the new
  // one. The owner stays put even when the shape's centre moves.
  Vector3 pos = position(id);
  Quaternion rot = rotation(id);
  remove(*impl_, *b);
  auto oldShape = std::move(b->btShape);  // kept until the body points at the new one
  auto oldMesh = std::move(b->mesh);
  b->shape = shape;
  buildShape(*impl_, *b);
  configure(*impl_, *b);
  setPose(id, pos, rot, true);
  insert(*impl_, *b);
}

Motion PhysicsWorld::setMotion(BodyId id, Motion m) {
  PhysicsBody* b = find(id);
  if (!b) return m;
  if (b->motion != m) {
    b->motion = m;
    reinsert(*impl_, *b);
  }
  // May differ from what was asked, because configure turns a dynamic mesh body kinematic. Callers
  // should keep this value.
  return b->motion;
}

Motion PhysicsWorld::motion(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->motion : Motion::Static;
}

void PhysicsWorld::setTrigger(BodyId id, bool value) {
  PhysicsBody* b = find(id);
  if (!b || b->trigger == value) return;
  b->trigger = value;
  reinsert(*impl_, *b);
}

bool PhysicsWorld::trigger(BodyId id) const {
  PhysicsBody* b = find(id);
  return b && b->trigger;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  PhysicsBody* b = find(id);
  // Clamped before comparing, so an invalid layer on a body already on layer 0 causes no
  // reinsertion.
  layer = clampLayer(layer);
  if (!b || b->layer == layer) return;
  b->layer = layer;
  reinsert(*impl_, *b);
}

int PhysicsWorld::layer(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->layer : 0;
}

void PhysicsWorld::setGroup(BodyId id, uint32_t group) {
  PhysicsBody* b = find(id);
  if (!b || b->group == group) return;
  b->group = group;
  reinsert(*impl_, *b);
}

void PhysicsWorld::setContactLayers(BodyId id, LayerMask layers) {
  PhysicsBody* b = find(id);
  if (!b || b->contactLayers == layers.value) return;
  b->contactLayers = layers.value;
  reinsert(*impl_, *b);
}

LayerMask PhysicsWorld::contactLayers(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? LayerMask(b->contactLayers) : LayerMask::everything();
}

void PhysicsWorld::setUser(BodyId id, void* user) {
  if (PhysicsBody* b = find(id)) b->user = user;
}

void* PhysicsWorld::user(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->user : nullptr;
}

// --- pose ---

void PhysicsWorld::setPose(BodyId id, Vector3 pos, Quaternion rot, bool teleport) {
  PhysicsBody* b = find(id);
  // A position with NaN or infinity is refused, as it would spoil the bounds in the broad phase.
  // The body stays where it was.
  if (!b || !finite(pos)) return;
  btQuaternion q = toBt(rot);
  // Written as a negated comparison so that NaN is caught too. A zero or broken rotation becomes
  // the identity instead of being divided by its length.
  if (!(q.length2() > 1e-12f) || !std::isfinite(q.length2())) q = btQuaternion::getIdentity();
  q.normalize();
  btTransform owner(q, toBt(pos));
  // Bullet's origin is the shape's centre: an owner at (5, 0, 0) with centre (0, 1, 0) and no
  // rotation puts the body at (5, 1, 0).
  btTransform t = owner * btTransform(btQuaternion::getIdentity(), b->center);
  btRigidBody& rb = *b->rb;
  if (b->motion == Motion::Kinematic && !teleport) {
    rb.setWorldTransform(t);  // the step derives the push velocity from the previous pose
  } else {
    rb.setCenterOfMassTransform(t);
    // The previous pose becomes the new one as well, so a teleported kinematic body shows no
    // movement and pushes nothing.
    rb.setInterpolationWorldTransform(t);
  }
  // Lets steppedPose tell later whether a step moved the body.
  b->keptOrigin = t.getOrigin();
  // Sleeping bodies do not get their bounds refreshed by the step, so a moved one must be updated
  // and woken here or its new pairs would be missed.
  if (b->inWorld) {
    impl_->world.updateSingleAabb(&rb);
    wake(*impl_, *b);
  }
}

bool PhysicsWorld::steppedPose(BodyId id, bool ownerUnchanged, Vector3& position, Quaternion& rotation) {
  PhysicsBody* b = find(id);
  // Other bodies are led by their transforms, so there is nothing to write back for them.
  if (!b || b->motion != Motion::Dynamic) return false;
  const btTransform& t = b->rb->getWorldTransform();
  const btVector3& o = t.getOrigin();
  // The library turns the basis into a quaternion and back every step, even with no spin, so
  // reading an unmoved body's rotation back would drift its object by rounding.
  const bool still = o.x() == b->keptOrigin.x() && o.y() == b->keptOrigin.y() && o.z() == b->keptOrigin.z();
  // All three must hold. If the owner was changed in the meantime, the pose is reported even for a
  // still body, which puts the object back where the simulation has it.
  if (ownerUnchanged && still && (b->constraints & freeze::kRotation) == freeze::kRotation) return false;
  b->keptOrigin = o;
  position = fromBt(o - t.getBasis() * b->center);
  rotation = fromBt(t.getRotation());
  return true;
}

Vector3 PhysicsWorld::position(BodyId id) const {
  PhysicsBody* b = find(id);
  if (!b) return {};
  const btTransform& t = b->rb->getWorldTransform();
  // The reverse of setPose: the centre offset is turned with the body and taken off again.
  return fromBt(t.getOrigin() - t.getBasis() * b->center);
}

Quaternion PhysicsWorld::rotation(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? fromBt(b->rb->getWorldTransform().getRotation()) : Quaternion::identity();
}

Vector3 PhysicsWorld::worldCenter(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? fromBt(b->rb->getWorldTransform().getOrigin()) : Vector3{};
}

// --- mass properties ---

void PhysicsWorld::setMass(BodyId id, float kg) {
  PhysicsBody* b = find(id);
  if (!b || !std::isfinite(kg)) return;
  b->mass = std::max(kg, 1e-4f);
  // Mass and inertia are set in configure. For other motions the value just waits until the body
  // becomes dynamic.
  if (b->motion == Motion::Dynamic) reinsert(*impl_, *b);
}

float PhysicsWorld::mass(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::setUseGravity(BodyId id, bool value) {
  PhysicsBody* b = find(id);
  if (!b || b->useGravity == value) return;
  b->useGravity = value;
  if (b->motion == Motion::Dynamic) reinsert(*impl_, *b);
}

bool PhysicsWorld::useGravity(BodyId id) const {
  PhysicsBody* b = find(id);
  return b && b->useGravity;
}

void PhysicsWorld::setDrag(BodyId id, float value) {
  // No reinsertion needed: step reads the drag afresh each time. Negative values become 0, and
  // values that are not finite are ignored.
  if (PhysicsBody* b = find(id); b && std::isfinite(value)) b->drag = std::max(value, 0.0f);
}

float PhysicsWorld::drag(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->drag : 0.0f;
}

void PhysicsWorld::setAngularDrag(BodyId id, float value) {
  if (PhysicsBody* b = find(id); b && std::isfinite(value)) b->angularDrag = std::max(value, 0.0f);
}

float PhysicsWorld::angularDrag(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::setConstraints(BodyId id, uint8_t flags) {
  PhysicsBody* b = find(id);
  if (!b || b->constraints == flags) return;
  b->constraints = flags;
  if (b->motion == Motion::Dynamic) {
    btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    reinsert(*impl_, *b);
    // The velocities are read before and written back through the new factors, so a newly frozen
    // axis stops at once and the others keep their speed.
    b->rb->setLinearVelocity(v * b->rb->getLinearFactor());
    b->rb->setAngularVelocity(w * b->rb->getAngularFactor());
  }
}

uint8_t PhysicsWorld::constraints(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? b->constraints : 0;
}

// --- velocities and forces ---

void PhysicsWorld::setVelocity(BodyId id, Vector3 v) {
  PhysicsBody* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(v)) return;
  // The factor is 0 on frozen axes, so a velocity along them is dropped.
  b->rb->setLinearVelocity(toBt(v) * b->rb->getLinearFactor());
}

Vector3 PhysicsWorld::velocity(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? fromBt(b->rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vector3 w) {
  PhysicsBody* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(w)) return;
  b->rb->setAngularVelocity(toBt(w) * b->rb->getAngularFactor());
}

Vector3 PhysicsWorld::angularVelocity(BodyId id) const {
  PhysicsBody* b = find(id);
  return b ? fromBt(b->rb->getAngularVelocity()) : Vector3{};
}

// Force and Acceleration act over the next step, Impulse and VelocityChange at once. Bodies that
// are not dynamic ignore all four.
void PhysicsWorld::addForce(BodyId id, Vector3 f, ForceMode mode) {
  PhysicsBody* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(f)) return;
  btRigidBody& rb = *b->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(toBt(f)); break;
    // Multiplied by the mass so that it cancels out: an acceleration of 9 on a 2 kg body is a
    // force of 18.
    case ForceMode::Acceleration: rb.applyCentralForce(toBt(f) * b->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(toBt(f)); break;
    case ForceMode::VelocityChange:
      // Bypasses the mass and so must apply the freezes itself.
      rb.setLinearVelocity(rb.getLinearVelocity() + toBt(f) * rb.getLinearFactor());
      break;
  }
}

void PhysicsWorld::addExplosionForce(BodyId id, float strength, Vector3 centre, float radius,
                                     float upwardsModifier, ForceMode mode) {
  PhysicsBody* b = find(id);
  if (!b || b->motion != Motion::Dynamic) return;
  Vector3 com = worldCenter(id);
  float distance = Vector3::distance(com, centre);
  if (radius > 0.0f && distance > radius) return;
  // The strength fades in a straight line to 0 at the edge: radius 10 and distance 4 leave 0.6 of
  // it. A radius of 0 or less means no limit and no fading.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // Lowering the centre tilts the push upwards without changing the distance used above. With
  // centre (0, 0, 0), body (3, 0, 0) and modifier 4, the direction is (0.6, 0.8, 0).
  Vector3 direction = (com - (centre - Vector3::up() * upwardsModifier)).normalized();
  // A body exactly at the centre has no direction to fly in, so it goes up.
  if (direction.sqrMagnitude() == 0.0f) direction = Vector3::up();
  addForce(id, direction * (strength * falloff), mode);
}

// --- simulation and reports ---

void PhysicsWorld::takePendingExits(BodyId id, std::vector<ContactEvent>& out) {
  auto& pending = impl_->pendingExits;
  auto involves = [id](const ContactEvent& e) { return e.a == id || e.b == id; };
  std::copy_if(pending.begin(), pending.end(), std::back_inserter(out), involves);
  std::erase_if(pending, involves);
}

void PhysicsWorld::step(float dt) {
  // Cleared before the time check, so an invalid step leaves no old events to be delivered again.
  // Pending exits wait for the next valid step.
  events_.clear();
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  PhysicsImpl& im = *impl_;
  auto& moving = im.world.getNonStaticRigidBodies();
  for (int i = 0; i < moving.size(); ++i) {
    btRigidBody* rb = moving[i];
    PhysicsBody* b = bodyOf(rb);
    if (!b || b->motion != Motion::Dynamic) continue;
    // This form slows a body but cannot reverse it, however large the drag. Drag 2 with a step of
    // 0.02 gives a factor of 1 / 1.04, about 0.96.
    rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + b->drag * dt)));
    rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + b->angularDrag * dt)));
    // Kept for the collision events, since the solver changes the velocity on impact.
    b->stepVelocity = rb->getLinearVelocity();
  }
  im.seen.clear();  // the pair callback adds to it during the step
  // With no substeps allowed Bullet takes one step of exactly dt instead of saving up time for
  // fixed steps.
  im.world.stepSimulation(dt, 0, dt);
  // Looked up by id, as a body may have been destroyed since it was woken, or have become movable,
  // in which case it must not be put to sleep.
  for (uint32_t id : im.wokenStatics)
    if (auto it = im.bodies.find(id); it != im.bodies.end() && it->second->motion == Motion::Static)
      it->second->rb->setActivationState(ISLAND_SLEEPING);
  im.wokenStatics.clear();

  // Gather the pairs the narrow phase of this step found touching.
  std::vector<detail::SeenPair>& seen = im.seen;
  int manifoldCount = im.dispatcher.getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    int n = m->getNumContacts();
    if (n == 0) continue;
    PhysicsBody* b0 = bodyOf(m->getBody0());
    PhysicsBody* b1 = bodyOf(m->getBody1());
    if (!b0 || !b1) continue;
    // One point stands for the whole contact: the one with the smallest distance, which is the
    // deepest.
    int deepest = 0;
    for (int j = 1; j < n; ++j)
      if (m->getContactPoint(j).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = j;
    const btManifoldPoint& p = m->getContactPoint(deepest);
    // Bullet's normal points from its second body to its first. It is flipped when the second is
    // the older one, so it points towards the lower id whatever order Bullet used.
    btVector3 normal = b0->id < b1->id ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
    seen.push_back({pairKey(b0->id, b1->id), b0->trigger || b1->trigger, p.getDistance(),
                    (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, normal});
  }
  using detail::SeenPair;
  // The distance breaks ties, so unique keeps the deepest entry of a pair with several manifolds.
  // The order by key also carries over to the pair lists and the events.
  std::sort(seen.begin(), seen.end(), [](const SeenPair& x, const SeenPair& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  seen.erase(std::unique(seen.begin(), seen.end(),
                         [](const SeenPair& x, const SeenPair& y) { return x.key == y.key; }),
             seen.end());

  // Throws for an unknown id, which does not come up: endPairs drops a body's pairs before the
  // body leaves the map.
  auto bodyFor = [&](uint32_t id) { return im.bodies.at(id).get(); };
  auto makeEvent = [&](ContactKind kind, uint64_t key) {
    ContactEvent e;
    e.kind = kind;
    PhysicsBody* a = bodyFor(uint32_t(key >> 32));
    PhysicsBody* b = bodyFor(uint32_t(key));
    e.a = a->id;
    e.b = b->id;
    e.userA = a->user;
    e.userB = b->user;
    return e;
  };
  auto contactEvent = [&](ContactKind kind, const SeenPair& s) {
    ContactEvent e = makeEvent(kind, s.key);
    PhysicsBody* a = bodyFor(e.a.value);
    PhysicsBody* b = bodyFor(e.b.value);
    auto velocity = [](const PhysicsBody* x) {
      // A kinematic body's velocity is worked out from its poses during the step. The others use
      // the speed from before the solver acted, so a hit reports how fast it came in.
      return x->motion == Motion::Kinematic ? x->rb->getLinearVelocity() : x->stepVelocity;
    };
    e.point = fromBt(s.point);
    // Bodies with the same centre give no direction, so up is used instead of dividing by zero.
    e.normal = fromBt(s.normal.fuzzyZero() ? btVector3(0, 1, 0) : s.normal.normalized());
    e.relativeVelocity = fromBt(velocity(a) - velocity(b));
    return e;
  };

  std::vector<uint64_t>& triggersNow = im.triggersNow;
  std::vector<uint64_t>& touchingNow = im.touchingNow;
  std::vector<ContactEvent>& exits = im.exits;
  std::vector<ContactEvent>& overlaps = im.overlaps;
  std::vector<ContactEvent>& collisions = im.collisions;
  triggersNow.clear();
  touchingNow.clear();
  overlaps.clear();
  collisions.clear();
  // Starts with the exits of bodies disabled or reconfigured out of the simulation since the last
  // step.
  exits.assign(im.pendingExits.begin(), im.pendingExits.end());
  im.pendingExits.clear();
  for (const SeenPair& s : seen) {
    if (s.trigger) {
      // Bullet keeps points that are close but still apart; for a trigger that is not an overlap
      // yet. Pairs from nearCallback carry 0 and pass.
      if (s.distance > 0.0f) continue;
      triggersNow.push_back(s.key);
      bool known = std::binary_search(im.triggerPairs.begin(), im.triggerPairs.end(), s.key);
      // A new overlap gets its enter and its first stay in the same step, in that order.
      if (!known) overlaps.push_back(contactEvent(ContactKind::TriggerEnter, s));
      overlaps.push_back(contactEvent(ContactKind::TriggerStay, s));
    } else {
      bool known = std::binary_search(im.touchingPairs.begin(), im.touchingPairs.end(), s.key);
      // Starting a contact takes a small distance, but keeping one takes just a remaining point. A
      // body that trembles on the floor therefore does not report a new collision each step.
      if (!known && s.distance > kContactOffset) continue;
      touchingNow.push_back(s.key);
      if (!known) collisions.push_back(contactEvent(ContactKind::CollisionEnter, s));
    }
  }
  // What overlapped last step and does not now has ended. triggersNow was filled in key order, so
  // it can be searched this way.
  for (uint64_t key : im.triggerPairs)
    if (!std::binary_search(triggersNow.begin(), triggersNow.end(), key))
      exits.push_back(makeEvent(ContactKind::TriggerExit, key));
  // Pending exits and those just found are mixed here, so they are sorted together by pair.
  std::sort(exits.begin(), exits.end(), [](const ContactEvent& x, const ContactEvent& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
  });
  // Swapped rather than copied, so both buffers keep their memory for the next step.
  im.triggerPairs.swap(triggersNow);
  im.touchingPairs.swap(touchingNow);
  events_.assign(exits.begin(), exits.end());
  events_.insert(events_.end(), overlaps.begin(), overlaps.end());
  events_.insert(events_.end(), collisions.begin(), collisions.end());
}

}  // namespace engine
