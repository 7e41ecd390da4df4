/*
 * Answers game code's physics calls by forwarding them to the World's PhysicsSystem and the
 * PhysicsWorld behind it. A query first brings the simulation up to date through queried(), then
 * runs in terms of body ids, and finally has those ids turned back into colliders. A body without
 * a collider is dropped from the results. Layer, trigger and gravity settings go straight to the
 * PhysicsWorld, with no sync.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Queries get their system from here so that none runs ahead of the sync. The mask and trigger
// choice go along because the sync depends on what the query can see; they must match those given
// to the query itself.
PhysicsSystem& queried(World& world, LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = world.system<PhysicsSystem>();
  s.syncForQuery(mask, triggers);
  return s;
}

// Resolves the collider before writing anything, so `out` is untouched when the body has none.
bool toHit(PhysicsSystem& s, const RayHit& raw, RaycastHit& out) {
  Collider* c = s.colliderOf(raw.body);
  if (!c) return false;
  out.collider = c;
  out.gameObject = &c->gameObject();
  out.rigidbody = s.attachedRigidbodyOf(*c);  // remembered: no walk up the hierarchy per hit
  out.point = raw.point;
  out.normal = raw.normal;
  out.distance = raw.distance;
  return true;
}

}  // namespace

bool Physics::raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = queried(world, mask, triggers);
  RayHit raw;
  // The order of the && matters: `raw` is filled in only on a hit, and toHit() must not read it
  // otherwise.
  return s.physics().raycast(origin, direction, raw, maxDistance, mask, triggers) && toHit(s, raw, hit);
}

bool Physics::raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, BodyId ignore, TriggerQuery triggers) {
  PhysicsSystem& s = queried(world, mask, triggers);
  RayHit raw;
  // The ignored body goes last in the inner call, after the trigger choice, unlike in this
  // function's own parameters.
  return s.physics().raycast(origin, direction, raw, maxDistance, mask, triggers, ignore) && toHit(s, raw, hit);
}

bool Physics::raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                      TriggerQuery triggers) {
  RaycastHit ignored;
  // Goes through the full overload, so both give the same yes or no, including for a body that has
  // no collider.
  return raycast(world, origin, direction, ignored, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(World& world, Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = queried(world, mask, triggers);
  // The inner call clears this list even when it refuses the ray, so no hits from an earlier call
  // remain. One list per thread keeps casts on different threads from sharing it.
  static thread_local std::vector<RayHit> raw;  // kept between calls: no allocation per ray
  s.physics().raycastAll(origin, direction, raw, maxDistance, mask, triggers);
  std::vector<RaycastHit> out;
  out.reserve(raw.size());
  // Dropping hits without a collider keeps the nearest-first order of the rest.
  for (const RayHit& r : raw)
    if (RaycastHit h; toHit(s, r, h)) out.push_back(std::move(h));
  return out;
}

bool Physics::linecast(World& world, Vector3 from, Vector3 to, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
  PhysicsSystem& s = queried(world, mask, triggers);
  RayHit raw;
  return s.physics().linecast(from, to, raw, mask, triggers) && toHit(s, raw, hit);
}

bool Physics::linecast(World& world, Vector3 from, Vector3 to, LayerMask mask, TriggerQuery triggers) {
  RaycastHit ignored;
  return linecast(world, from, to, ignored, mask, triggers);
}

void Physics::overlapSphere(World& world, Vector3 centre, float radius, std::vector<Collider*>& out, LayerMask mask,
                            TriggerQuery triggers) {
  out.clear();
  PhysicsSystem& s = queried(world, mask, triggers);
  std::vector<BodyId> bodies;
  s.physics().overlapSphere(centre, radius, bodies, mask, triggers);
  // The results are plain pointers, so the caller must not use them once a collider is destroyed.
  for (BodyId b : bodies)
    if (Collider* c = s.colliderOf(b)) out.push_back(c);
}

std::vector<Collider*> Physics::overlapSphere(World& world, Vector3 centre, float radius, LayerMask mask,
                                              TriggerQuery triggers) {
  // Allocates a new vector per call; frequent callers can reuse one through the overload above.
  std::vector<Collider*> out;
  overlapSphere(world, centre, radius, out, mask, triggers);
  return out;
}

std::string Physics::layerToName(World& world, int layer) {
  return world.system<PhysicsSystem>().physics().layerName(layer);
}
int Physics::nameToLayer(World& world, std::string_view name) {
  return world.system<PhysicsSystem>().physics().layerFromName(name);
}
bool Physics::setLayerName(World& world, int layer, std::string name) {
  return world.system<PhysicsSystem>().physics().setLayerName(layer, std::move(name));
}
void Physics::ignoreLayerCollision(World& world, int a, int b, bool ignore) {
  world.system<PhysicsSystem>().physics().ignoreLayerCollision(a, b, ignore);
}
bool Physics::getIgnoreLayerCollision(World& world, int a, int b) {
  // The physics world answers whether two layers collide, the opposite of what is asked here,
  // hence the negation.
  return !world.system<PhysicsSystem>().physics().layersCollide(a, b);
}
void Physics::setQueriesHitTriggers(World& world, bool value) {
  world.system<PhysicsSystem>().physics().setQueriesHitTriggers(value);
}
bool Physics::queriesHitTriggers(World& world) { return world.system<PhysicsSystem>().physics().queriesHitTriggers(); }
void Physics::setGravity(World& world, Vector3 g) { world.system<PhysicsSystem>().physics().setGravity(g); }
Vector3 Physics::gravity(World& world) { return world.system<PhysicsSystem>().physics().gravity(); }
// Takes no mask or trigger choice, unlike the sync made before a query.
void Physics::syncTransforms(World& world) { world.system<PhysicsSystem>().syncTransforms(); }

}  // namespace engine
