#pragma once
// PhysicsWorld: the engine's own face on the rigid-body library. It owns every collision body of
// a scene (static level geometry, kinematic and dynamic bodies, trigger volumes, character
// capsules), the 32 named layers with their collision matrix, the fixed-step simulation, the
// queries (rays, line casts, sphere overlaps) and the per-step trigger and collision reports.
// It knows nothing of scene objects: the physics components (Collider.h, Rigidbody.h,
// CharacterController.h) map their objects onto bodies, and tests drive it directly.
//
// Moments: nothing runs on its own. The owner calls step(dt) once per fixed physics step and
// then reads events(); queries may be made at any time and always see the current poses
// (setPose updates the broad phase at once).
//
// Units: metres, seconds, kilograms, degrees for angles given by people (slope limit).
// Conventions: y is up. A body's pose is the pose of its owner's origin; the shape sits at
// `center` (scaled) in that frame, and a dynamic body's centre of mass is the shape's centre.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/LayerMask.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class btDiscreteDynamicsWorld;

namespace engine {

namespace detail {
struct PhysicsImpl;  // the library objects and tables (PhysicsWorldImpl.h)
struct PhysicsBody;
}  // namespace detail

/// Identifies a body of one PhysicsWorld. Ids grow with creation and are never reused, so
/// ordering by id is ordering by creation; the default value (0) is "no body".
struct BodyId {
  uint32_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  constexpr auto operator<=>(const BodyId&) const = default;
};

/// Triangles of a static mesh: three indices per triangle into `vertices`, in the mesh's own
/// frame. Triangles with an index out of range are dropped when a body is made from it.
struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<uint32_t> indices;
};

enum class ShapeType : uint8_t { None, Box, Sphere, Capsule, Mesh };

/// Shape of a body. Negative sizes count as their absolute value; sizes below 1 mm are raised
/// to 1 mm. `scale` is the owner's world scale: the centre and the box size scale per axis, a
/// sphere's radius by the largest axis, a capsule's height by its own axis and its radius by
/// the larger of the other two; meshes scale per axis.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vector3 center;                            // offset in the owner's frame, metres; default 0
  Vector3 size{1, 1, 1};                     // box: full edge lengths, metres; default 1
  float radius = 0.5f;                       // sphere and capsule, metres; default 0.5
  float height = 2.0f;                       // capsule: total height with both caps, metres; default 2
  int axis = 1;                              // capsule: 0 = x, 1 = y, 2 = z; default 1
  std::shared_ptr<const TriangleMesh> mesh;  // mesh; none makes an empty shape
  Vector3 scale{1, 1, 1};                    // owner's world scale; default 1

  static ShapeDesc box(Vector3 size, Vector3 center = {});
  static ShapeDesc sphere(float radius, Vector3 center = {});
  static ShapeDesc capsule(float radius, float height, int axis = 1, Vector3 center = {});
  static ShapeDesc triangleMesh(std::shared_ptr<const TriangleMesh> mesh);
  /// A body without a shape: simulated as a point mass, never touches nor is found by queries.
  static ShapeDesc none();
};

/// Static bodies never move by themselves (level geometry); kinematic bodies move only when
/// told (setPose) and push dynamic bodies out of their way; dynamic bodies are simulated.
/// A mesh shape cannot be dynamic: asking for it makes the body kinematic.
enum class Motion : uint8_t { Static, Kinematic, Dynamic };

/// How addForce reads its vector: Force (newtons, over the next step), Acceleration (m/s²,
/// over the next step, mass ignored), Impulse (newton seconds, at once), VelocityChange (m/s,
/// at once, mass ignored). Kinematic and static bodies ignore forces.
enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

/// Per-axis freezes of a dynamic body (world axes), combinable with `|`.
namespace freeze {
inline constexpr uint8_t kNone = 0;
inline constexpr uint8_t kPositionX = 2, kPositionY = 4, kPositionZ = 8;
inline constexpr uint8_t kRotationX = 16, kRotationY = 32, kRotationZ = 64;
inline constexpr uint8_t kPosition = kPositionX | kPositionY | kPositionZ;
inline constexpr uint8_t kRotation = kRotationX | kRotationY | kRotationZ;
inline constexpr uint8_t kAll = kPosition | kRotation;
}  // namespace freeze

struct BodyDesc {
  ShapeDesc shape;
  Motion motion = Motion::Static;
  bool trigger = false;    // a trigger volume reports overlaps and never pushes nor is pushed
  int layer = 0;           // 0..31; out-of-range values become 0
  uint32_t group = 0;      // bodies sharing a non-zero group never touch (parts of one object)
  LayerMask contactLayers = LayerMask::everything();  // layers of the bodies it may touch
  Vector3 position;        // owner's world position, metres
  Quaternion rotation;     // owner's world rotation
  float mass = 1.0f;       // kg, dynamic bodies only; at least 1e-4
  bool useGravity = true;
  float drag = 0.0f;       // 1/s: velocity is scaled by 1/(1 + drag·dt) every step; default 0
  float angularDrag = 0.05f;  // 1/s, the same for angular velocity; default 0.05
  uint8_t constraints = freeze::kNone;
  void* user = nullptr;    // handed back in hits and events
};

/// Whether a query sees trigger volumes: as the world's setting, never, or always.
enum class TriggerQuery : uint8_t { UseWorldSetting, Ignore, Collide };

/// One ray or line hit. `normal` is the surface normal at `point` (unit length); `distance`
/// is measured from the ray's origin along its direction.
struct RayHit {
  BodyId body;
  void* user = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

enum class ContactKind : uint8_t { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

/// A report of one step about the pair (a, b), a created before b. `point` lies between the
/// two surfaces, `normal` points from b towards a, `relativeVelocity` is a's velocity minus
/// b's at the start of the step. Exits carry no contact data. `userA`/`userB` are the user
/// pointers the bodies had when the event arose (an exit may name a body destroyed since).
struct ContactEvent {
  ContactKind kind = ContactKind::TriggerEnter;
  BodyId a, b;
  void* userA = nullptr;
  void* userB = nullptr;
  Vector3 point;
  Vector3 normal;
  Vector3 relativeVelocity;
};

/// Settings of one character capsule move.
struct CharacterSettings {
  float stepOffset = 0.3f;   // metres: highest ledge the capsule climbs without jumping; default 0.3
  float slopeLimit = 45.0f;  // degrees: steepest ground it walks up and stands on; default 45
  float skinWidth = 0.01f;   // metres: gap kept to surfaces so sweeps start clear; default 0.01
};

/// Which sides of the capsule touched something during a move.
namespace collision_flags {
inline constexpr uint8_t kNone = 0, kSides = 1, kAbove = 2, kBelow = 4;
}

struct CharacterMove {
  Vector3 displacement;     // how far the capsule actually moved, metres
  uint8_t flags = collision_flags::kNone;
  bool grounded = false;    // stands on walkable ground after the move
};

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;
  /// Contacts closer than this count as touching for collision reports, metres.
  static constexpr float kContactOffset = 0.01f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- settings ---
  void setGravity(Vector3 g);             // default (0, -9.81, 0) m/s²
  Vector3 gravity() const;
  void setQueriesHitTriggers(bool value);  // default true
  bool queriesHitTriggers() const;

  // --- layers ---
  /// Name of a layer: "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4),
  /// "UI" (5), or what setLayerName gave; "" for unnamed or out-of-range layers.
  const std::string& layerName(int layer) const;
  /// Layer of that name, or -1.
  int layerFromName(std::string_view name) const;
  /// Names a layer. False (and no change) for the five built-in names, for a layer out of
  /// 0..31, or for a name another layer already has.
  bool setLayerName(int layer, std::string name);
  /// Whether bodies on layers a and b touch at all (default: every pair does). Queries are
  /// filtered by their own mask, not by this matrix.
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  bool layersCollide(int a, int b) const;

  // --- bodies ---
  BodyId createBody(const BodyDesc& desc);
  /// Removes the body; its current trigger overlaps end with exits reported at the next step.
  void destroyBody(BodyId id);
  bool contains(BodyId id) const;
  /// A disabled body stays known but leaves the simulation and the queries (its overlaps end
  /// with exits at the next step); enabling it again puts it back where it was.
  void setEnabled(BodyId id, bool enabled);
  bool enabled(BodyId id) const;

  void setShape(BodyId id, const ShapeDesc& shape);
  /// Returns the motion actually set (a mesh asked to be dynamic becomes kinematic).
  Motion setMotion(BodyId id, Motion motion);
  Motion motion(BodyId id) const;
  void setTrigger(BodyId id, bool trigger);
  bool trigger(BodyId id) const;
  void setLayer(BodyId id, int layer);
  int layer(BodyId id) const;
  void setGroup(BodyId id, uint32_t group);
  /// A body touches another (reports, pushes, character moves) only when each one's layer is
  /// among the other's contact layers, besides the layer matrix. Default: every layer. A
  /// trigger volume that cares about one layer leaves the rest out, so that it costs nothing
  /// while it passes through them; ended overlaps get their exits at the next step.
  void setContactLayers(BodyId id, LayerMask layers);
  LayerMask contactLayers(BodyId id) const;
  void setUser(BodyId id, void* user);
  void* user(BodyId id) const;

  /// Moves the body's owner to a pose. A kinematic body moved this way between steps sweeps
  /// there during the next step (it pushes dynamic bodies with the velocity of that move);
  /// `teleport` places it without that velocity. Dynamic and static bodies always teleport.
  void setPose(BodyId id, Vector3 position, Quaternion rotation, bool teleport = false);
  Vector3 position(BodyId id) const;
  Quaternion rotation(BodyId id) const;
  /// World position of the shape's centre (a dynamic body's centre of mass).
  Vector3 worldCenter(BodyId id) const;
  /// A dynamic body's owner pose after a step, to write to its object. False for a body that
  /// is not dynamic, and, when `ownerUnchanged` (the object has not moved since the body was
  /// last put there or its pose last read here), for a body that cannot turn and that the
  /// step left where it was: the object's own pose is then already the body's, bit for bit.
  bool steppedPose(BodyId id, bool ownerUnchanged, Vector3& position, Quaternion& rotation);

  void setMass(BodyId id, float kg);
  float mass(BodyId id) const;
  void setUseGravity(BodyId id, bool value);
  bool useGravity(BodyId id) const;
  void setDrag(BodyId id, float drag);
  float drag(BodyId id) const;
  void setAngularDrag(BodyId id, float drag);
  float angularDrag(BodyId id) const;
  void setConstraints(BodyId id, uint8_t freezeFlags);
  uint8_t constraints(BodyId id) const;

  /// Linear velocity in m/s. Setting it only affects dynamic bodies (frozen axes stay zero);
  /// a kinematic body reports the velocity of its last move.
  void setVelocity(BodyId id, Vector3 v);
  Vector3 velocity(BodyId id) const;
  /// Angular velocity in radians per second, world axes.
  void setAngularVelocity(BodyId id, Vector3 w);
  Vector3 angularVelocity(BodyId id) const;

  void addForce(BodyId id, Vector3 force, ForceMode mode = ForceMode::Force);
  /// Push from an explosion at `centre`: along the line from the centre, lowered by
  /// `upwardsModifier` metres, to the body's centre of mass; the strength falls off linearly
  /// with the distance from the centre and is zero beyond `radius` (radius 0: no falloff).
  void addExplosionForce(BodyId id, float strength, Vector3 centre, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  // --- simulation ---
  /// One fixed step of dt seconds, then the reports of that step are in events(), ordered:
  /// trigger exits, then trigger enters and stays, then collision enters; within each group
  /// by (a, b). A pair that starts to overlap gets its enter and, the same step, its first
  /// stay; it gets a stay every step it overlaps and one exit when it stops, is disabled or
  /// removed. Overlaps are judged at the poses the step started from (hand-moved kinematic
  /// bodies already where they were put). Static-static pairs and pairs of non-trigger bodies
  /// of which none is dynamic are never reported.
  void step(float dt);
  const std::vector<ContactEvent>& events() const { return events_; }
  /// Moves the exits not reported yet that involve `id` (ended by destroying or disabling it)
  /// into `out`, for an owner that must report them before the body's owner goes away.
  void takePendingExits(BodyId id, std::vector<ContactEvent>& out);

  // --- queries (see only enabled bodies whose layer is in the mask) ---
  /// Nearest hit along the ray within maxDistance (infinity: as far as any body). A ray that
  /// starts inside a convex shape does not hit it. False with `out` untouched when nothing is
  /// hit or the direction is zero.
  /// `ignore`: a body the ray leaves out (a caster looking out from inside its own body).
  bool raycast(Vector3 origin, Vector3 direction, RayHit& out, float maxDistance = kInfinity,
               LayerMask mask = LayerMask::defaultQuery(),
               TriggerQuery triggers = TriggerQuery::UseWorldSetting, BodyId ignore = {}) const;
  /// Every body hit along the ray, one hit per body (its nearest), nearest first (ties by id).
  /// `out` is cleared first.
  void raycastAll(Vector3 origin, Vector3 direction, std::vector<RayHit>& out,
                  float maxDistance = kInfinity, LayerMask mask = LayerMask::defaultQuery(),
                  TriggerQuery triggers = TriggerQuery::UseWorldSetting) const;
  /// Nearest hit on the segment from `from` to `to`.
  bool linecast(Vector3 from, Vector3 to, RayHit& out, LayerMask mask = LayerMask::defaultQuery(),
                TriggerQuery triggers = TriggerQuery::UseWorldSetting) const;
  /// Bodies whose shape touches or lies inside the sphere, in creation order. `out` is cleared.
  void overlapSphere(Vector3 centre, float radius, std::vector<BodyId>& out,
                     LayerMask mask = LayerMask::defaultQuery(),
                     TriggerQuery triggers = TriggerQuery::UseWorldSetting) const;

  // --- character capsules ---
  /// Moves a capsule body (normally kinematic, axis y) by `delta` with collide-and-slide
  /// against every non-trigger body its layer collides with: climbs ledges up to stepOffset,
  /// walks up ground no steeper than slopeLimit, slides along walls and steeper slopes, and
  /// first pushes itself out of anything it overlaps. Bodies that are not capsules are moved
  /// without collision.
  CharacterMove moveCharacter(BodyId id, Vector3 delta, const CharacterSettings& settings);

  /// The underlying library world, for benchmarks that compare against raw calls.
  btDiscreteDynamicsWorld& bulletWorld();

 private:
  detail::PhysicsBody* find(BodyId id) const;
  std::unique_ptr<detail::PhysicsImpl> impl_;
  std::vector<ContactEvent> events_;
};

}  // namespace engine
