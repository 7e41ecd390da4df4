#pragma once
// PhysicsSystem: ties the colliders, rigid bodies and character controllers of a World to its
// PhysicsWorld. Created on first use (world.system<PhysicsSystem>()); game code goes through
// the components and the Physics facade (Physics.h) instead.
//
// When it runs (World frame step 2, once per fixed physics step):
//   beforePhysicsStep — moved transforms move their colliders (kinematic bodies sweep there,
//     others are placed), changed collider and rigid-body fields take effect;
//   physicsStep — one simulation step, dynamic bodies write their poses to their transforms,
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
  /// syncTransforms() once per frame, at the first query of the frame.
  void syncForQuery();
  /// The collider a body belongs to, or null.
  Collider* colliderOf(BodyId id) const;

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
  struct Entry {
    Collider* collider = nullptr;
    uint64_t stamp = ~uint64_t(0);  // transform change stamp when last placed
    ShapeDesc shape;                // as last given to the body
    bool trigger = false;
    int layer = 0;
    Motion motion = Motion::Static;
    uint32_t group = 0;
    Rigidbody* rigidbody = nullptr;  // attached rigid body whose main collider this is, if any
  };

  Entry* entryOf(const Collider& c);
  void placeBody(Entry& e, bool teleport);
  void refreshShape(Entry& e, bool scaleMayHaveChanged);
  void assignRoles();
  void assignRole(Entry& e);
  Collider* mainColliderOf(Rigidbody& rb);
  void deliver(const ContactEvent& e);
  void deliverExitsOf(BodyId gone);

  World& world_;
  PhysicsWorld physics_;
  std::vector<Entry> entries_;                          // in the order colliders entered
  std::unordered_map<uint32_t, size_t> entryByBody_;    // body id -> index in entries_
  std::vector<Rigidbody*> rigidbodies_;
  bool rolesDirty_ = false;
  int64_t syncedFrame_ = -1;
  uint32_t nextGroup_ = 1;
};

}  // namespace engine
