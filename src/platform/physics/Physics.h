#pragma once
// Physics: what game code asks the physics simulation of a World — rays (vision, the
// interaction ray, ground probes, explosions' line of sight), line casts, sphere overlaps
// (alerting, explosions), layer names and the layer collision matrix.
//
// Every call takes the World first: Physics::raycast(world(), origin, direction, hit).
// Queries see each collider where its object was at the last physics step, or, for objects
// moved since, where they are at the first query of a frame (queries re-read moved transforms
// once per frame; a moved trigger volume the first query cannot see is re-read by the first
// one that can); call syncTransforms() to make a query see a move made just before it.
// Every layer but 2 ("Ignore Raycast") is queried unless a mask says otherwise; trigger
// volumes are seen unless setQueriesHitTriggers(false) or the query says otherwise.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class World;
class GameObject;
class Collider;
class Rigidbody;

struct RaycastHit {
  Ref<Collider> collider;      // what was hit
  Ref<GameObject> gameObject;  // its object
  Ref<Rigidbody> rigidbody;    // its attached rigid body, if any
  Vector3 point;               // world space
  Vector3 normal;              // unit surface normal at the point
  float distance = 0.0f;       // metres from the ray's origin
};

class Physics {
 public:
  /// Nearest collider along the ray within maxDistance (metres). A zero direction, or a ray
  /// starting inside a convex collider, does not hit it. `hit` is only written on a hit.
  static bool raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask mask = LayerMask::defaultQuery(),
                      TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  static bool raycast(World& world, Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      LayerMask mask = LayerMask::defaultQuery(),
                      TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  /// The same, leaving out the body `ignore` (Collider::body(), Rigidbody::body()): a caster
  /// looking out from inside itself.
  static bool raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, BodyId ignore, TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  /// Every collider along the ray, one hit each, nearest first.
  static std::vector<RaycastHit> raycastAll(World& world, Vector3 origin, Vector3 direction,
                                            float maxDistance = kInfinity,
                                            LayerMask mask = LayerMask::defaultQuery(),
                                            TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  /// Nearest collider on the segment from `from` to `to`.
  static bool linecast(World& world, Vector3 from, Vector3 to, RaycastHit& hit,
                       LayerMask mask = LayerMask::defaultQuery(),
                       TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  static bool linecast(World& world, Vector3 from, Vector3 to, LayerMask mask = LayerMask::defaultQuery(),
                       TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  /// Colliders touching or inside the sphere, in the order they entered the simulation.
  /// `out` is cleared first.
  static void overlapSphere(World& world, Vector3 centre, float radius, std::vector<Collider*>& out,
                            LayerMask mask = LayerMask::defaultQuery(),
                            TriggerQuery triggers = TriggerQuery::UseWorldSetting);
  static std::vector<Collider*> overlapSphere(World& world, Vector3 centre, float radius,
                                              LayerMask mask = LayerMask::defaultQuery(),
                                              TriggerQuery triggers = TriggerQuery::UseWorldSetting);

  /// Layer names: "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4),
  /// "UI" (5) and those set with setLayerName; "" / -1 when unknown.
  static std::string layerToName(World& world, int layer);
  static int nameToLayer(World& world, std::string_view name);
  /// False for a built-in layer, a layer outside 0..31 or a name already in use.
  static bool setLayerName(World& world, int layer, std::string name);
  /// Whether colliders on layers a and b touch (default: all do).
  static void ignoreLayerCollision(World& world, int a, int b, bool ignore = true);
  static bool getIgnoreLayerCollision(World& world, int a, int b);
  static void setQueriesHitTriggers(World& world, bool value);
  static bool queriesHitTriggers(World& world);
  static void setGravity(World& world, Vector3 g);  // default (0, -9.81, 0) m/s²
  static Vector3 gravity(World& world);
  /// Makes queries see every transform move made so far.
  static void syncTransforms(World& world);
};

}  // namespace engine
