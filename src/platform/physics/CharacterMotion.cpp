// Collide-and-slide moves of character capsules (PhysicsWorld::moveCharacter).
//
// A move runs three passes with convex sweeps of the capsule: up (the upward part of the
// move, plus the step offset when walking), sideways (the horizontal part, sliding along what
// it meets), and down (the downward part, plus whatever the step lifted). Stepping onto
// ground steeper than the slope limit, or onto something higher than the step offset (the
// rounded bottom would otherwise creep up any ledge), is undone by running the passes again
// without the step.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kTinyMove = 1e-6f;

struct Sweeper {
  PhysicsImpl& im;
  const PhysicsBody& self;
  const btConvexShape& shape;
  btQuaternion rotation;
  float skin;
  float walkableY;  // cosine of the slope limit

  struct Hit {
    bool hit = false;
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    btVector3 moved{0, 0, 0};  // how far advance() moved the capsule
  };

  bool blocks(const btCollisionObject* o) const {
    const PhysicsBody* other = bodyOf(o);
    return other && other != &self && other->inWorld && !other->trigger &&
           other->shape.type != ShapeType::None && im.collides(self, *other);
  }

  // Nearest obstacle when the capsule's centre moves from `from` to `to`, ignoring surfaces
  // the capsule is moving away from (those it is sliding along or leaving).
  Hit sweep(const btVector3& from, const btVector3& to) const {
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
      const Sweeper* sweeper;
      btVector3 motion;
      Callback(const Sweeper* s, const btVector3& a, const btVector3& b)
          : ClosestConvexResultCallback(a, b), sweeper(s), motion(b - a) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return sweeper->blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      }
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0.0f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
      }
    };
    Hit h;
    if ((to - from).length2() < kTinyMove * kTinyMove) return h;
    Callback cb(this, from, to);
    im.world.convexSweepTest(&shape, btTransform(rotation, from), btTransform(rotation, to), cb);
    if (cb.hasHit()) {
      h.hit = true;
      h.fraction = cb.m_closestHitFraction;
      h.normal = cb.m_hitNormalWorld.fuzzyZero() ? btVector3(0, 1, 0) : cb.m_hitNormalWorld.normalized();
      h.point = cb.m_hitPointWorld;
    }
    return h;
  }

  bool walkable(const btVector3& n) const { return n.y() >= walkableY; }

  // Whether the ground under a downward hit can be stood on. Resting on the rim of a ledge
  // gives a steep contact normal although the ledge top is level, so a steep (but not
  // sheer) contact is checked again with a short ray just beyond the rim, away from the
  // capsule's axis: on a slope that ray meets the slope again, on a ledge its level top.
  bool walkableGround(const Hit& h, const btVector3& centre) const {
    if (walkable(h.normal)) return true;
    if (h.normal.y() < 0.5f) return false;
    btVector3 outward = h.point - centre;
    outward.setY(0);
    float reach = outward.length();
    if (reach < 1e-4f) return false;
    outward *= 0.02f / reach;
    btVector3 from = h.point + outward + btVector3(0, 0.05f, 0), to = from - btVector3(0, 0.1f, 0);
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
      const Sweeper* sweeper;
      Ray(const Sweeper* s, const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b), sweeper(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return sweeper->blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      }
    };
    Ray ray(this, from, to);
    im.world.rayTest(from, to, ray);
    return ray.hasHit() && walkable(ray.m_hitNormalWorld.normalized());
  }

  // Moves `c` by `motion` until the first obstacle, stopping `skin` short of it.
  Hit advance(btVector3& c, const btVector3& motion) const {
    Hit h = sweep(c, c + motion);
    if (!h.hit) {
      c += motion;
      h.moved = motion;
      return h;
    }
    float length = motion.length();
    float travel = std::max(0.0f, h.fraction * length - skin);
    h.moved = motion * (travel / length);
    c += h.moved;
    return h;
  }

  // Pushes the capsule out of whatever it overlaps (something moved into it, or it was put
  // inside), a few rounds along the deepest contact.
  void depenetrate(btVector3& c) const {
    struct Callback : btCollisionWorld::ContactResultCallback {
      const Sweeper* sweeper;
      float deepest = 0.0f;
      btVector3 push{0, 0, 0};
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return sweeper->blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d < deepest) {
          deepest = d;
          bool selfFirst = w0->getCollisionObject() == sweeper->self.rb.get();
          push = (selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
        }
        return 0;
      }
    };
    btRigidBody& rb = *self.rb;
    btTransform saved = rb.getWorldTransform();
    for (int round = 0; round < 4; ++round) {
      rb.setWorldTransform(btTransform(rotation, c));
      Callback cb;
      cb.sweeper = this;
      im.world.contactTest(&rb, cb);
      if (cb.deepest > -1e-4f) break;
      c += cb.push + cb.push.normalized() * skin;
    }
    rb.setWorldTransform(saved);
  }

  struct Result {
    btVector3 centre;
    uint8_t flags = collision_flags::kNone;
    bool grounded = false;
    bool steepLanding = false;
  };

  Result passes(btVector3 c, const btVector3& delta, float stepUp) const {
    Result r;
    const btVector3 up(0, 1, 0);
    float rise = std::max(delta.y(), 0.0f);
    float fall = std::max(-delta.y(), 0.0f);
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    float feet = c.y() - capsule.getHalfHeight() - capsule.getRadius();

    // Up: the wanted rise plus the step; a ceiling cuts it short.
    btVector3 before = c;
    Hit h = advance(c, up * (rise + stepUp));
    float lifted = c.y() - before.y();
    if (h.hit && lifted < rise) r.flags |= collision_flags::kAbove;
    float stepLifted = std::max(0.0f, lifted - rise);

    // Sideways: slide along walls; walkable slopes may be walked up.
    btVector3 remaining(delta.x(), 0, delta.z());
    btVector3 wanted = remaining;
    for (int i = 0; i < kSlideIterations && remaining.length2() > kTinyMove * kTinyMove; ++i) {
      h = advance(c, remaining);
      if (!h.hit) break;
      btVector3 n = h.normal;
      if (walkable(n)) {
        r.flags |= collision_flags::kBelow;
      } else {
        if (n.y() < -0.7f) r.flags |= collision_flags::kAbove; else r.flags |= collision_flags::kSides;
        n.setY(0);  // a wall or a too-steep slope stops the capsule sideways, never lifts it
        if (n.fuzzyZero()) break;
        n.normalize();
      }
      btVector3 left = remaining - h.moved;
      remaining = left - n * left.dot(n);
      if (remaining.dot(wanted) <= 0.0f) break;  // would turn back: stuck in a corner
    }

    // Down: the wanted fall plus the step lifted; steep ground is slid down, walkable ground
    // stops the capsule.
    btVector3 down(0, -(fall + stepLifted), 0);
    for (int i = 0; i < kSlideIterations && down.length2() > kTinyMove * kTinyMove; ++i) {
      h = advance(c, down);
      if (!h.hit) break;
      if (stepLifted > 0.0f && (h.point.y() > feet + stepUp + skin || !walkableGround(h, c))) {
        r.steepLanding = true;  // landed higher than a step, or on ground too steep to stand on
        break;
      }
      r.flags |= collision_flags::kBelow;
      if (walkableGround(h, c)) {
        r.grounded = true;
        break;
      }
      btVector3 left = down - h.moved;
      down = left - h.normal * left.dot(h.normal);
      if (down.y() >= 0.0f) break;
    }
    // Standing still on the ground (or walking level) still counts as grounded.
    if (!r.grounded) {
      Hit probe = sweep(c, c - up * (2.0f * skin));
      if (probe.hit && walkableGround(probe, c)) {
        r.grounded = true;
        r.flags |= collision_flags::kBelow;
      }
    }
    r.centre = c;
    return r;
  }
};

}  // namespace

CharacterMove PhysicsWorld::moveCharacter(BodyId id, Vector3 delta, const CharacterSettings& settings) {
  CharacterMove result;
  PhysicsBody* b = find(id);
  if (!b || !std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z)) return result;
  Vector3 startPosition = position(id);
  Quaternion rot = rotation(id);
  if (!b->inWorld || b->shape.type != ShapeType::Capsule) {
    setPose(id, startPosition + delta, rot);
    result.displacement = delta;
    return result;
  }
  const btTransform& t = b->rb->getWorldTransform();
  btVector3 start = t.getOrigin();
  float slope = std::clamp(settings.slopeLimit, 0.0f, 90.0f);
  Sweeper sweeper{*impl_, *b, *static_cast<const btConvexShape*>(b->btShape.get()), t.getRotation(),
                  std::max(settings.skinWidth, 1e-4f), std::cos(slope * kDeg2Rad) - 1e-4f};
  btVector3 c = start;
  sweeper.depenetrate(c);
  btVector3 move = toBt(delta);
  bool walking = btVector3(move.x(), 0, move.z()).length2() > kTinyMove * kTinyMove;
  float stepUp = walking && b->grounded ? std::max(settings.stepOffset, 0.0f) : 0.0f;
  Sweeper::Result r = sweeper.passes(c, move, stepUp);
  if (r.steepLanding) r = sweeper.passes(c, move, 0.0f);
  b->grounded = r.grounded;
  btVector3 ownerShift = r.centre - start;
  setPose(id, startPosition + fromBt(ownerShift), rot);
  result.displacement = fromBt(ownerShift);
  result.flags = r.flags;
  result.grounded = r.grounded;
  return result;
}

}  // namespace engine
