#pragma once
// PhysicsSystem: ties the colliders, rigid bodies and character controllers of a World to its
// PhysicsWorld. Created on first use (world.system<PhysicsSystem>()); game code goes through
// the components and the Physics facade (Physics.h) instead.
//
// When it runs (World frame step 2, once per fixed physics step):
//   beforePhysicsStep — moved transforms move their colliders (kinematic bodies sweep there,
//     others are placed), changed collider and rigid-body fields take effect;
//   physicsStep — one simulation step, dynamic bodies write their poses to their transforms (a
//     body that cannot turn and did not move leaves its untouched object exactly as it is),
//     then the step's reports go out: trigger exits, then trigger enters and stays, then
//     collision enters, each ordered by the pair's colliders (in the order they entered the
//     simulation); every report goes to the components of both colliders' objects (and of
//     their attached rigid bodies' objects when those differ), which must be active. As in
//     the editor's engine, a component's enabled flag does not stop its reports.
//   componentDestroyed — a destroyed collider leaves at once; its partners in trigger
//     overlaps get onTriggerExit right then (unless the application is quitting).
// A disabled or deactivated collider leaves the simulation; its overlaps end with exits at the
// next physics step.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/System.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

class World;
class Transform;
class Component;
class Collider;
class Rigidbody;
class CharacterController;

class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  PhysicsWorld& physics() { return physics_; }
  World& world() { return world_; }

  /// Moves every collider whose transform changed since it was last placed.
  void syncTransforms();
  /// Before a query: syncTransforms() once per frame, at the first query of the frame, except
  /// for trigger volumes the query cannot see (their layer is not in its mask, or it ignores
  /// triggers). Those are placed at the first query of the frame that can see them, or before
  /// the next physics step: a volume moving with a character costs one placement per frame, not
  /// one more for each ray that looks past it.
  void syncForQuery(LayerMask mask, TriggerQuery triggers);
  /// The collider a body belongs to, or null.
  Collider* colliderOf(BodyId id) const;
  /// c.attachedRigidbody(), remembered between the reports of a collider.
  Rigidbody* attachedRigidbodyOf(Collider& c);

  // Called by the components.
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void rigidbodyEnabled(Rigidbody& rb);
  void rigidbodyDisabled(Rigidbody& rb);
  void applyRigidbody(Rigidbody& rb);
  uint8_t moveCharacter(CharacterController& cc, Vector3 motion);

  void beforePhysicsStep(float dt) override;
  void physicsStep(float dt) override;
  void componentDestroyed(Component& c) override;

 private:
  // What a collider last gave its body. A sync compares it with the collider and its
  // transform and touches the body only where they differ, so an unmoved, unchanged collider
  // costs a few compares per sync.
  struct Entry {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's own
    uint64_t stamp = ~uint64_t(0);   // transform change stamp when last placed
    uint64_t hierarchy = ~uint64_t(0);  // transform hierarchy stamp when its role was judged
    uint64_t roles = 0;              // rolesVersion_ when its role was judged
    ShapeDesc shape;                 // as last given to the body
    bool enabled = true;             // in the simulation
    bool upright = false;            // a character's capsule: stays upright whatever its rotation
    bool trigger = false;
    int layer = 0;
    LayerMask contactLayers = LayerMask::everything();
    Motion motion = Motion::Static;
    uint32_t group = 0;
    Rigidbody* rigidbody = nullptr;  // attached rigid body whose main collider this is, if any
    Rigidbody* attached = nullptr;   // collider->attachedRigidbody() when last asked
    uint64_t attachedHierarchy = ~uint64_t(0);  // the stamps it was asked at
    uint64_t attachedRoles = 0;
  };

  Entry* entryOf(const Collider& c);
  /// Brings moved or changed colliders up to date: trigger volumes on `triggerLayers`, and with
  /// `solids` every other collider and the rigid bodies' settings.
  void sync(uint32_t triggerLayers, bool solids);
  void placeBody(Entry& e, bool teleport);
  void refreshShape(Entry& e, Vector3 scale);
  void rolesChanged() { ++rolesVersion_; }
  void assignRole(Entry& e);
  Collider* mainColliderOf(Rigidbody& rb);
  void deliver(const ContactEvent& e);
  void deliverExitsOf(BodyId gone);

  World& world_;
  PhysicsWorld physics_;
  std::vector<Entry> entries_;                          // in the order colliders entered
  std::unordered_map<uint32_t, size_t> entryByBody_;    // body id -> index in entries_
  std::vector<Rigidbody*> rigidbodies_;
  std::vector<ContactEvent> delivering_;  // the step's reports, kept so that no step allocates
  // Bumped when a rigid body or character controller comes or goes: a collider that moves
  // after that judges its role again (as does one whose parent chain changed).
  uint64_t rolesVersion_ = 1;
  int64_t syncedFrame_ = -1;
  uint32_t unsyncedTriggerLayers_ = 0;  // this frame: layers whose trigger volumes no query placed
  uint32_t nextGroup_ = 1;
};

}  // namespace engine
