// Ray casts, line casts and sphere overlaps of PhysicsWorld.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// The query's trigger choice is already settled to a plain bool here, so the ray and overlap
// callbacks can share one test.
struct QueryFilter {
  uint32_t mask;
  bool triggers;
  bool accepts(const btBroadphaseProxy* proxy) const { return queryAccepts(proxy, mask, triggers); }
};

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
  QueryFilter filter;
  const void* skip = nullptr;  // a body the ray leaves out (the caster's own)
  ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f, const void* skipped = nullptr)
      : ClosestRayResultCallback(from, to), filter(f), skip(skipped) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet keeps the collision object in m_clientObject, so the skipped body is recognised
    // before its shape is tested. A null `skip` matches no body.
    return proxy->m_clientObject != skip && filter.accepts(proxy);
  }
};

struct RawHit {
  const btCollisionObject* object;
  btScalar fraction;
  btVector3 normal;
};

// Keeps each body's nearest hit: a mesh reports one hit per triangle the ray crosses.
struct AllRay : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  std::vector<RawHit>& hits;
  // The hit list is kept from call to call, so a ray cast every frame allocates nothing.
  AllRay(QueryFilter f, std::vector<RawHit>& scratch) : filter(f), hits(scratch) { hits.clear(); }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accepts(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    // Bullet reports some normals in the object's own frame. Those are turned by the rotation
    // alone, since a direction must not pick up the object's position.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = o;
    for (RawHit& h : hits) {
      if (h.object != o) continue;
      if (r.m_hitFraction < h.fraction) h = {o, r.m_hitFraction, n};
      // Returns the unchanged closest fraction, so Bullet does not shorten the ray. Returning this
      // hit's fraction would hide the bodies behind it.
      return m_closestHitFraction;
    }
    hits.push_back({o, r.m_hitFraction, n});
    return m_closestHitFraction;
  }
};

// Length of a ray of unlimited reach: up to where it leaves the bounds of every body (plus a
// metre), which keeps the hit fraction precise. 0 when it misses those bounds.
float reachInBounds(const btDbvtBroadphase& broadphase, const btVector3& o, const btVector3& d) {
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  lo -= btVector3(1, 1, 1);
  hi += btVector3(1, 1, 1);
  // Clips the ray against the bounds one axis at a time, keeping the stretch tMin..tMax that lies
  // inside all of them. With bounds of -11..11 after the margin and a ray along +x, an origin at x
  // = -20 gives 9..31 and so a length of 31. An origin at x = 20 gives -31..-9, which ends before
  // tMin's start of 0, so the result is 0.
  float tMin = 0.0f, tMax = 1e30f;
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of planes would divide by almost zero. It is either between them
    // all along or never.
    if (std::fabs(d[axis]) < 1e-12f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return 0.0f;
      continue;
    }
    float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return 0.0f;
  }
  return tMax;
}

bool prepareRay(const PhysicsImpl& im, Vector3 origin, Vector3 direction, float maxDistance,
                btVector3& from, btVector3& dir, float& length) {
  Vector3 d = direction.normalized();
  // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
  if (d.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || !std::isfinite(origin.x) ||
      !std::isfinite(origin.y) || !std::isfinite(origin.z))
    return false;
  from = toBt(origin);
  dir = toBt(d);
  // An infinite length would make the ray's end point infinite, so the reach is cut to the bounds.
  // The direction has unit length, which makes the result a distance in metres.
  length = std::isfinite(maxDistance) ? maxDistance : reachInBounds(im.broadphase, from, dir);
  return length > 0.0f;
}

// Finds which part of the triangle lies nearest to p: a corner, an edge or the inside. The signs
// of the dot products decide, and the tests run in order, each return ruling out a region for
// those after it. For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.5,-1,0), d1 is 0.5, d3 is
// -0.5 and vc is -1, so edge ab answers with (0.5,0,0).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // p projects inside the triangle here, and va, vb and vc are the unscaled weights of the
  // corners. With the same triangle and p = (0.25,0.25,2) they are 0.5, 0.25 and 0.25, which gives
  // (0.25,0.25,0).
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

struct SphereTriangles : btTriangleCallback {
  btVector3 centre;
  float radius2;
  bool touched = false;
  void processTriangle(btVector3* t, int, int) override {
    // Compares squared distances to avoid a square root. The callback cannot stop the walk, so
    // after a first touch it just skips the work.
    if (!touched && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2) touched = true;
  }
};

// Exact test of a sphere (world centre, radius) against a body's shape.
bool sphereTouches(const PhysicsBody& b, const btVector3& centre, float radius) {
  const btTransform& t = b.rb->getWorldTransform();
  // Works in the body's frame, where boxes and capsules line up with the axes. The transform only
  // turns and moves, so the radius holds there unchanged.
  btVector3 local = t.invXform(centre);
  switch (b.shape.type) {
    case ShapeType::Box: {
      // Bullet stores a box shrunk by its collision margin; this call gives the full half size. A
      // centre inside the box clamps to itself, at distance 0, and so counts as touching.
      btVector3 half = static_cast<const btBoxShape*>(b.btShape.get())->getHalfExtentsWithMargin();
      btVector3 closest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                        std::clamp(local.z(), -half.z(), half.z()));
      return (closest - local).length2() <= radius * radius;
    }
    case ShapeType::Sphere: {
      float r = static_cast<const btSphereShape*>(b.btShape.get())->getRadius() + radius;
      return local.length2() <= r * r;
    }
    case ShapeType::Capsule: {
      const auto* c = static_cast<const btCapsuleShape*>(b.btShape.get());
      int axis = c->getUpAxis();
      btVector3 closest(0, 0, 0);
      // Bullet's half height covers the straight part without the caps, so the nearest point on
      // that middle segment plus the radius describes the whole capsule. With half height 0.5 and
      // radius 0.5, a centre 2 along the axis clamps to 0.5, and a sphere of radius 1 just
      // touches: 1.5 against 1.5.
      closest[axis] = std::clamp(local[axis], -c->getHalfHeight(), c->getHalfHeight());
      float r = c->getRadius() + radius;
      return (local - closest).length2() <= r * r;
    }
    case ShapeType::Mesh: {
      if (!b.mesh) return false;
      SphereTriangles cb;
      cb.centre = local;
      cb.radius2 = radius * radius;
      btVector3 extent(radius, radius, radius);
      // The box around the sphere limits which triangles are visited. A mesh counts as a surface,
      // so a sphere wholly inside a closed one, clear of its triangles, does not touch it.
      static_cast<const btConcaveShape*>(b.btShape.get())->processAllTriangles(&cb, local - extent, local + extent);
      return cb.touched;
    }
    case ShapeType::None: return false;
  }
  return false;
}

struct Candidates : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out;
  QueryFilter filter;
  bool process(const btBroadphaseProxy* proxy) override {
    // Passing the box test makes a body a candidate only; sphereTouches() decides later.
    if (filter.accepts(proxy)) out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

}  // namespace

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RayHit& out, float maxDistance,
                           LayerMask mask, TriggerQuery triggers, BodyId ignore) const {
  const PhysicsImpl& im = *impl_;
  btVector3 from, dir;
  float length;
  if (!prepareRay(im, origin, direction, maxDistance, from, dir, length)) return false;
  btVector3 to = from + dir * length;
  // An unset id, or one for which find() gives null, leaves nothing out.
  const PhysicsBody* skipped = ignore ? find(ignore) : nullptr;
  ClosestRay cb(from, to, {mask.value, im.seesTriggers(triggers)}, skipped ? skipped->rb.get() : nullptr);
  im.world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const PhysicsBody* b = bodyOf(cb.m_collisionObject);
  out.body = b->id;
  out.user = b->user;
  out.point = fromBt(cb.m_hitPointWorld);
  out.normal = fromBt(cb.m_hitNormalWorld.safeNormalize());
  // The fraction is a share of the ray's length: 0.25 on a 40 metre ray is 10 metres.
  out.distance = cb.m_closestHitFraction * length;
  return true;
}

void PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, std::vector<RayHit>& out,
                              float maxDistance, LayerMask mask, TriggerQuery triggers) const {
  out.clear();
  const PhysicsImpl& im = *impl_;
  btVector3 from, dir;
  float length;
  if (!prepareRay(im, origin, direction, maxDistance, from, dir, length)) return;
  btVector3 to = from + dir * length;
  static thread_local std::vector<RawHit> scratch;
  AllRay cb({mask.value, im.seesTriggers(triggers)}, scratch);
  im.world.rayTest(from, to, cb);
  out.reserve(cb.hits.size());
  for (const RawHit& h : cb.hits) {
    const PhysicsBody* b = bodyOf(h.object);
    btVector3 n = h.normal;
    // The callback kept no hit point, so it is worked out from the fraction along the ray.
    out.push_back({b->id, b->user, fromBt(from + dir * (h.fraction * length)), fromBt(n.safeNormalize()),
                   h.fraction * length});
  }
  std::sort(out.begin(), out.end(), [](const RayHit& x, const RayHit& y) {
    // Equal distances fall back to the body id, which keeps the order the same from call to call;
    // a body appears once, so ids do not tie.
    return x.distance != y.distance ? x.distance < y.distance : x.body < y.body;
  });
}

bool PhysicsWorld::linecast(Vector3 from, Vector3 to, RayHit& out, LayerMask mask, TriggerQuery triggers) const {
  Vector3 d = to - from;
  float length = d.magnitude();
  // Keeps the division below away from zero, and refuses NaN as well. Two points closer than this
  // hit nothing.
  if (!(length > 1e-6f)) return false;
  return raycast(from, d / length, out, length, mask, triggers);
}

void PhysicsWorld::overlapSphere(Vector3 centre, float radius, std::vector<BodyId>& out, LayerMask mask,
                                 TriggerQuery triggers) const {
  out.clear();
  const PhysicsImpl& im = *impl_;
  // A zero radius is allowed and tests a single point; negative, infinite and NaN radii give an
  // empty result.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return;
  btVector3 c = toBt(centre), extent(radius, radius, radius);
  // This list belongs to the world and is reused by each overlap, so two overlaps on one world
  // must not run at the same time.
  im.scratch.clear();
  Candidates cb;
  cb.out = &im.scratch;
  cb.filter = {mask.value, im.seesTriggers(triggers)};
  // Bullet does not declare aabbTest() const, hence the cast in this const method.
  const_cast<btDbvtBroadphase&>(im.broadphase).aabbTest(c - extent, c + extent, cb);
  for (const btCollisionObject* o : im.scratch) {
    const PhysicsBody* b = bodyOf(o);
    if (b && sphereTouches(*b, c, radius)) out.push_back(b->id);
  }
  // The broad phase hands out bodies in the order of its tree; sorting by id makes the result
  // independent of that.
  std::sort(out.begin(), out.end());
}

}  // namespace engine
