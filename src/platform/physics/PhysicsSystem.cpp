/*
 * Keeps the bodies in the PhysicsWorld in step with the colliders, rigid bodies and characters of
 * a World, and carries the results back. Each collider that has entered owns an entry recording
 * what its body was last given; sync compares change stamps and fields with it and pushes the
 * differences. assignRole decides whether a body is static, kinematic or dynamic when rigid bodies
 * come or go, or when a collider moves after that. A physics step simulates, writes poses to
 * transforms, syncs again and then delivers reports. entries_ and entryByBody_ must change
 * together, because the map holds indices into the vector.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"

namespace engine {

namespace {

// Exact comparison, with the mesh compared by pointer: another mesh object with equal contents
// counts as a new shape.
bool sameShape(const ShapeDesc& a, const ShapeDesc& b) {
  return a.type == b.type && a.center == b.center && a.size == b.size && a.radius == b.radius &&
         a.height == b.height && a.axis == b.axis && a.mesh == b.mesh && a.scale == b.scale;
}

// The nearest active Rigidbody on the collider's object or an ancestor.
Rigidbody* activeRigidbodyAbove(Collider& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

// The search starts at the collider's own object and climbs, so the nearest controller wins and a
// disabled one is passed over.
CharacterController* activeControllerAbove(Collider& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto* cc = t->gameObject().getComponent<CharacterController>(); cc && cc->isActiveAndEnabled()) return cc;
  return nullptr;
}

template <class Hook>
void deliverTo(GameObject& obj, uint32_t bit, Hook&& hook) {
  // Checked here and again before each component, because a hook may deactivate the object halfway
  // through the list.
  if (!obj.activeInHierarchy()) return;
  // By index: a report may add components to the object.
  for (size_t i = 0; i < obj.components().size() && obj.activeInHierarchy(); ++i) {
    // Fetched afresh on each turn: a component added by a hook can reallocate the list, though not
    // the component itself.
    Component* c = obj.components()[i].get();
    // The type's hook bits say which reports it takes, which spares the others a virtual call.
    if (!(c->typeInfo().hooks & bit)) continue;
    LogSpeaker who(obj.name());
    hook(*c);
  }
}

// Sends a report about `other` to the components of `self`'s object and of its attached
// rigid body's object.
template <class Hook>
void report(PhysicsSystem& system, Collider& self, uint32_t bit, Hook&& hook) {
  GameObject& obj = self.gameObject();
  deliverTo(obj, bit, hook);
  // When the rigid body sits on the collider's own object, its components have just been served; a
  // second delivery would report twice.
  if (Rigidbody* rb = system.attachedRigidbodyOf(self); rb && &rb->gameObject() != &obj)
    deliverTo(rb->gameObject(), bit, hook);
}

// Tells one side of the pair. Callers that want both sides told call it twice with the colliders
// swapped.
void reportTrigger(PhysicsSystem& system, ContactKind kind, Collider& self, Collider& other) {
  switch (kind) {
    case ContactKind::TriggerEnter:
      report(system, self, kHookTriggerEnter, [&](Component& c) { c.onTriggerEnter(other); });
      break;
    case ContactKind::TriggerStay:
      report(system, self, kHookTriggerStay, [&](Component& c) { c.onTriggerStay(other); });
      break;
    case ContactKind::TriggerExit:
      report(system, self, kHookTriggerExit, [&](Component& c) { c.onTriggerExit(other); });
      break;
    // Collisions carry a Collision record and are sent by deliver instead.
    case ContactKind::CollisionEnter: break;
  }
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {}
PhysicsSystem::~PhysicsSystem() = default;

// --- entries ---

PhysicsSystem::Entry* PhysicsSystem::entryOf(const Collider& c) {
  if (!c.body_) return nullptr;
  auto it = entryByBody_.find(c.body_.value);
  return it == entryByBody_.end() ? nullptr : &entries_[it->second];
}

// A collider without an entry has nowhere to remember the answer, so it is asked directly each
// time.
Rigidbody* PhysicsSystem::attachedRigidbodyOf(Collider& c) {
  Entry* e = entryOf(c);
  if (!e) return c.attachedRigidbody();
  // It changes only with the parent chain, when a rigid body comes or goes, or when the one
  // found is being destroyed (getComponent then passes over it).
  if (e->attachedHierarchy != e->transform->hierarchyStamp() || e->attachedRoles != rolesVersion_ ||
      (e->attached && e->attached->isDestroyPending())) {
    e->attached = c.attachedRigidbody();
    e->attachedHierarchy = e->transform->hierarchyStamp();
    e->attachedRoles = rolesVersion_;
  }
  return e->attached;
}

Collider* PhysicsSystem::colliderOf(BodyId id) const {
  auto it = entryByBody_.find(id.value);
  return it == entryByBody_.end() ? nullptr : entries_[it->second].collider;
}

// Puts the body at the transform's pose and records the change stamp, so the next sync sees the
// collider as unmoved. Without `teleport` a kinematic body sweeps there and pushes what it meets.
void PhysicsSystem::placeBody(Entry& e, bool teleport) {
  Transform& t = *e.transform;
  physics_.setPose(e.collider->body_, t.position(), e.upright ? Quaternion::identity() : t.rotation(), teleport);
  e.stamp = t.changeStamp();
}

// The cheap shapeIs test comes first, so a full description is built only after a difference in
// scale or fields. The second comparison then avoids a rebuild, since setShape takes the body out
// of the world and back.
void PhysicsSystem::refreshShape(Entry& e, Vector3 scale) {
  if (scale == e.shape.scale && e.collider->shapeIs(e.shape)) return;
  ShapeDesc s = e.collider->shape();
  s.scale = scale;
  if (!sameShape(s, e.shape)) {
    physics_.setShape(e.collider->body_, s);
    e.shape = std::move(s);
  }
}

// The first time, creates the body and its entry from the collider's current fields; later calls
// revive the body kept by colliderDisabled. Both paths end by settling the collider's role.
void PhysicsSystem::colliderEnabled(Collider& c) {
  Entry* e = entryOf(c);
  if (!e) {
    BodyDesc d;
    d.shape = c.shape();
    d.shape.scale = c.transform().lossyScale();
    d.trigger = c.isTrigger;
    d.layer = c.gameObject().layer();
    d.contactLayers = c.contactLayers;
    // Lets code that holds just a body find its way back to the collider.
    d.user = &c;
    d.position = c.transform().position();
    // A character's capsule starts upright, matching what placeBody does for it later.
    d.rotation = dynamic_cast<CharacterController*>(&c) ? Quaternion::identity() : c.transform().rotation();
    c.body_ = physics_.createBody(d);
    // Ids grow, so appending keeps entries_ in the order colliders entered.
    entryByBody_[c.body_.value] = entries_.size();
    Entry added;
    added.collider = &c;
    added.transform = &c.transform();
    added.stamp = c.transform().changeStamp();
    added.shape = d.shape;
    added.upright = dynamic_cast<CharacterController*>(&c) != nullptr;
    added.trigger = d.trigger;
    added.layer = d.layer;
    added.contactLayers = d.contactLayers;
    entries_.push_back(std::move(added));
    e = &entries_.back();
  } else {
    // The fields may have changed while the body was out, so shape and pose are brought up to date
    // here. It is teleported, because a sweep from the old place would push things along the way.
    physics_.setEnabled(c.body_, true);
    e->enabled = true;
    refreshShape(*e, c.transform().lossyScale());
    placeBody(*e, true);
  }
  if (dynamic_cast<CharacterController*>(&c)) rolesChanged();  // its followers become kinematic
  if (Rigidbody* rb = activeRigidbodyAbove(c))
    rigidbodyEnabled(*rb);  // the body may now have a shape, or a new follower
  else
    assignRole(*e);
}

// The body and entry are kept for a later colliderEnabled; componentDestroyed is what drops them.
void PhysicsSystem::colliderDisabled(Collider& c) {
  Entry* e = entryOf(c);
  if (!e) return;
  physics_.setEnabled(c.body_, false);
  e->enabled = false;
  if (e->upright) rolesChanged();
  // Set just for the main collider of a rigid body. Its body has left the simulation, so the rigid
  // body must move to another collider's body or get one of its own.
  if (Rigidbody* rb = e->rigidbody) {
    e->rigidbody = nullptr;
    if (rb->isActiveAndEnabled()) rigidbodyEnabled(*rb);  // choose another main collider
  }
}

// --- rigid bodies and roles ---

Collider* PhysicsSystem::mainColliderOf(Rigidbody& rb) {
  // The first active solid collider in component order wins. A trigger is the fallback, so a rigid
  // body with a trigger followed by a box uses the box.
  Collider* trigger = nullptr;
  for (const auto& comp : rb.gameObject().components()) {
    auto* c = dynamic_cast<Collider*>(comp.get());
    // A character moves by its own rules and cannot carry a rigid body. A collider without an
    // entry has no body to lend yet.
    if (!c || dynamic_cast<CharacterController*>(c) || !c->isActiveAndEnabled() || !entryOf(*c)) continue;
    if (!c->isTrigger) return c;
    if (!trigger) trigger = c;
  }
  return trigger;
}

// A collider is static, the body of a Rigidbody on its own object (dynamic or kinematic), or
// a kinematic follower of the rigid body or character it belongs to (sharing its group).
void PhysicsSystem::assignRole(Entry& e) {
  Collider& c = *e.collider;
  Motion motion = Motion::Static;
  uint32_t group = 0;
  Rigidbody* mainOf = nullptr;
  // Remembered so that sync can tell whether the parent chain or the set of rigid bodies changed
  // since this judgement.
  e.hierarchy = e.transform->hierarchyStamp();
  e.roles = rolesVersion_;
  if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
    // Groups are handed out on first need. Zero means no group, and two bodies with the same
    // nonzero group do not collide.
    if (!cc->group_) cc->group_ = nextGroup_++;
    motion = Motion::Kinematic;
    group = cc->group_;
  } else if (Rigidbody* rb = activeRigidbodyAbove(c)) {
    group = rb->group_;
    // rb.body_ must already be settled here: it is what tells the main collider from the
    // followers.
    if (rb->body_ == c.body_) {
      mainOf = rb;
      motion = rb->isKinematic ? Motion::Kinematic : Motion::Dynamic;
    } else {
      motion = Motion::Kinematic;
    }
  } else if (CharacterController* owner = activeControllerAbove(c)) {
    if (!owner->group_) owner->group_ = nextGroup_++;
    motion = Motion::Kinematic;
    group = owner->group_;
  }
  e.rigidbody = mainOf;
  // Group and motion are sent on change only, because each call takes the body out of the world
  // and puts it back.
  if (group != e.group) {
    physics_.setGroup(c.body_, group);
    e.group = group;
  }
  // The world may answer with another motion than asked, as a dynamic triangle mesh becomes
  // kinematic, so the entry keeps the answer.
  if (motion != e.motion) e.motion = physics_.setMotion(c.body_, motion);
}

// Picks the body the rigid body drives, judges the colliders below it again and sends its
// settings. It also runs for a rigid body that is already enabled, when a collider comes or goes,
// so it must bear repeating.
void PhysicsSystem::rigidbodyEnabled(Rigidbody& rb) {
  rolesChanged();
  // Repeated calls must not list it twice, or a step would handle it twice.
  if (std::find(rigidbodies_.begin(), rigidbodies_.end(), &rb) == rigidbodies_.end()) rigidbodies_.push_back(&rb);
  if (!rb.group_) rb.group_ = nextGroup_++;
  Collider* main = mainColliderOf(rb);
  if (main) {
    // A collider now supplies the body, so the shapeless stand-alone one is dropped before its id
    // is overwritten.
    if (rb.ownBody_) physics_.destroyBody(rb.body_);
    rb.ownBody_ = false;
    rb.body_ = main->body_;
  } else if (!rb.ownBody_) {
    // With no usable collider the rigid body still falls and takes forces, through a body without
    // a shape that it owns itself.
    BodyDesc d;
    d.shape = ShapeDesc::none();
    d.motion = rb.isKinematic ? Motion::Kinematic : Motion::Dynamic;
    d.position = rb.transform().position();
    d.rotation = rb.transform().rotation();
    d.group = rb.group_;
    rb.body_ = physics_.createBody(d);
    rb.ownBody_ = true;
    rb.stamp_ = rb.transform().changeStamp();
  }
  // Comes after rb.body_ is chosen, since assignRole compares each collider's body with it.
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
    if (Entry* e = entryOf(*c)) assignRole(*e);
  rb.appliedMass_ = -1;  // give every setting to the (possibly new) body
  rb.appliedDrag_ = -1;
  rb.appliedAngularDrag_ = -1;
  rb.appliedConstraints_ = -1;
  rb.appliedGravity_ = !rb.useGravity;
  rb.appliedKinematic_ = !rb.isKinematic;
  applyRigidbody(rb);
}

// Undoes rigidbodyEnabled. A body borrowed from a collider stays with that collider; only a body
// of its own is destroyed.
void PhysicsSystem::rigidbodyDisabled(Rigidbody& rb) {
  rolesChanged();
  std::erase(rigidbodies_, &rb);
  if (rb.ownBody_) physics_.destroyBody(rb.body_);
  rb.ownBody_ = false;
  // Cleared before the colliders are judged again, so none is taken for the main one.
  rb.body_ = {};
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
    if (Entry* e = entryOf(*c)) assignRole(*e);
}

// Sends just the fields that differ from what was last applied, because mass, gravity, motion and
// constraint changes can each reinsert the body.
void PhysicsSystem::applyRigidbody(Rigidbody& rb) {
  BodyId b = rb.body_;
  if (!b) return;
  if (rb.isKinematic != rb.appliedKinematic_) {
    rb.appliedKinematic_ = rb.isKinematic;
    Motion m = physics_.setMotion(b, rb.isKinematic ? Motion::Kinematic : Motion::Dynamic);
    // A borrowed body also has an entry; its motion must match, or assignRole would compare
    // against a stale value.
    if (!rb.ownBody_)
      if (auto it = entryByBody_.find(b.value); it != entryByBody_.end()) entries_[it->second].motion = m;
  }
  if (rb.mass != rb.appliedMass_) physics_.setMass(b, rb.appliedMass_ = rb.mass);
  if (rb.drag != rb.appliedDrag_) physics_.setDrag(b, rb.appliedDrag_ = rb.drag);
  if (rb.angularDrag != rb.appliedAngularDrag_) physics_.setAngularDrag(b, rb.appliedAngularDrag_ = rb.angularDrag);
  if (rb.useGravity != rb.appliedGravity_) physics_.setUseGravity(b, rb.appliedGravity_ = rb.useGravity);
  if (rb.constraints != rb.appliedConstraints_)
    physics_.setConstraints(b, uint8_t(rb.appliedConstraints_ = rb.constraints));
}

// --- frame ---

void PhysicsSystem::syncTransforms() {
  sync(~0u, true);
  unsyncedTriggerLayers_ = 0;
}

void PhysicsSystem::sync(uint32_t triggerLayers, bool solids) {
  for (Entry& e : entries_) {
    if (!e.enabled) continue;
    Collider& c = *e.collider;
    const bool trigger = e.trigger && c.isTrigger;  // was and stays one
    // A trigger counts when either its old or its new layer is asked for, so one that just changed
    // layer is not missed. Example: a trigger on layer 3 passes when the mask holds bit 3, as 8 >>
    // 3 & 1 is 1.
    if (trigger ? (triggerLayers >> e.layer & 1u) == 0 && (triggerLayers >> c.gameObject().layer() & 1u) == 0
                : !solids)
      continue;
    bool moved = e.transform->changeStamp() != e.stamp;
    // A collider put under another parent, or below a rigid body or character that came or
    // went, may move differently now.
    if (moved && (e.hierarchy != e.transform->hierarchyStamp() || e.roles != rolesVersion_)) assignRole(e);
    // The world scale is read only after a move; otherwise the last one stands and just the
    // collider's own fields are compared.
    refreshShape(e, moved ? e.transform->lossyScale() : e.shape.scale);
    if (moved) placeBody(e, false);
    if (c.isTrigger != e.trigger) physics_.setTrigger(c.body_, e.trigger = c.isTrigger);
    if (c.gameObject().layer() != e.layer) physics_.setLayer(c.body_, e.layer = c.gameObject().layer());
    if (c.contactLayers != e.contactLayers) physics_.setContactLayers(c.body_, e.contactLayers = c.contactLayers);
  }
  if (!solids) return;
  for (Rigidbody* rb : rigidbodies_) {
    applyRigidbody(*rb);
    // A borrowed body was already placed through its collider's entry above.
    if (rb->ownBody_ && rb->transform().changeStamp() != rb->stamp_) {
      physics_.setPose(rb->body_, rb->transform().position(), rb->transform().rotation());
      rb->stamp_ = rb->transform().changeStamp();
    }
  }
}

void PhysicsSystem::syncForQuery(LayerMask mask, TriggerQuery triggers) {
  const bool seesTriggers =
      triggers == TriggerQuery::Collide || (triggers == TriggerQuery::UseWorldSetting && physics_.queriesHitTriggers());
  const uint32_t seen = seesTriggers ? mask.value : 0u;
  // The first query of a frame syncs the solids and the triggers it can see. Later ones add only
  // trigger layers not yet done: after a mask with layers 0 and 3, a query on layers 3 and 5 syncs
  // layer 5 alone.
  if (syncedFrame_ != world_.time().frameCount) {
    syncedFrame_ = world_.time().frameCount;
    sync(seen, true);
    unsyncedTriggerLayers_ = ~seen;
  } else if (const uint32_t late = seen & unsyncedTriggerLayers_) {
    sync(late, false);
    unsyncedTriggerLayers_ &= ~late;
  }
}

void PhysicsSystem::beforePhysicsStep(float) { syncTransforms(); }

void PhysicsSystem::physicsStep(float dt) {
  physics_.step(dt);
  for (Rigidbody* rb : rigidbodies_) {
    if (!rb->body_) continue;
    Transform& t = rb->transform();
    // The stamp the object had when its body was last put there or last moved it.
    uint64_t* placed = &rb->stamp_;
    // A borrowed body was placed through its collider's entry, so that entry holds the stamp to
    // compare and update.
    if (!rb->ownBody_) {
      auto it = entryByBody_.find(rb->body_.value);
      placed = it != entryByBody_.end() ? &entries_[it->second].stamp : nullptr;
    }
    Vector3 position;
    Quaternion rotation;
    // Returns false for a body that is not dynamic, or one that cannot turn and did not move, and
    // the transform is left alone.
    if (!physics_.steppedPose(rb->body_, placed && *placed == t.changeStamp(), position, rotation)) continue;
    t.setPositionAndRotation(position, rotation);
    // Taken after the write, or the following sync would mistake the simulation's own move for one
    // made by game code and place the body again.
    if (placed) *placed = t.changeStamp();
  }
  syncTransforms();  // colliders that move with those bodies follow them
  // Delivered from a copy, in a buffer the system keeps so that steps do not allocate.
  std::vector<ContactEvent> events = std::move(delivering_);
  events.assign(physics_.events().begin(), physics_.events().end());
  for (const ContactEvent& e : events) deliver(e);
  events.clear();
  delivering_ = std::move(events);
}

void PhysicsSystem::deliver(const ContactEvent& e) {
  Collider* a = colliderOf(e.a);
  Collider* b = colliderOf(e.b);
  // Looked up by id at delivery time: an earlier report of this step may have removed one of the
  // colliders.
  if (!a || !b) return;
  if (e.kind != ContactKind::CollisionEnter) {
    reportTrigger(*this, e.kind, *a, *b);
    reportTrigger(*this, e.kind, *b, *a);
    return;
  }
  auto about = [&](Collider& other, Vector3 normal, Vector3 relativeVelocity) {
    Collision c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.point = e.point;
    c.normal = normal;
    c.relativeVelocity = relativeVelocity;
    return c;
  };
  // Each side gets the other's velocity relative to itself, and a normal pointing towards itself.
  // If a falls at 3 onto a resting b, the event holds (0, -3, 0); a is told (0, 3, 0) and b (0,
  // -3, 0).
  Collision forA = about(*b, e.normal, -e.relativeVelocity);
  Collision forB = about(*a, -e.normal, e.relativeVelocity);
  report(*this, *a, kHookCollisionEnter, [&](Component& c) { c.onCollisionEnter(forA); });
  report(*this, *b, kHookCollisionEnter, [&](Component& c) { c.onCollisionEnter(forB); });
}

// The body of a collider being destroyed is gone; its partners hear about it now, while the
// collider still exists to be named.
void PhysicsSystem::deliverExitsOf(BodyId gone) {
  std::vector<ContactEvent> exits;
  // Taken out even when nothing is delivered below, so the next step does not report exits for a
  // body that is gone.
  physics_.takePendingExits(gone, exits);
  Collider* goneCollider = colliderOf(gone);
  if (!goneCollider || world_.isQuitting()) return;
  for (const ContactEvent& e : exits) {
    Collider* partner = colliderOf(e.a == gone ? e.b : e.a);
    if (partner && !partner->gameObject().isDestroyPending())
      reportTrigger(*this, ContactKind::TriggerExit, *partner, *goneCollider);
  }
}

void PhysicsSystem::componentDestroyed(Component& c) {
  if (auto* col = dynamic_cast<Collider*>(&c)) {
    Entry* e = entryOf(*col);
    if (!e) return;
    if (e->upright) rolesChanged();
    // Copied before the reports go out: a hook that adds a collider can reallocate entries_ and
    // leave `e` dangling.
    Rigidbody* rb = e->rigidbody;
    BodyId body = col->body_;
    physics_.destroyBody(body);
    // Needs the entry, since colliderOf finds the leaving collider through it; hence the entry is
    // erased afterwards.
    deliverExitsOf(body);
    size_t index = entryByBody_.at(body.value);
    entries_.erase(entries_.begin() + long(index));
    entryByBody_.erase(body.value);
    // Entries behind the erased one moved down by one. Removing index 2 of five turns indices 3
    // and 4 into 2 and 3.
    for (auto& [id, i] : entryByBody_)
      if (i > index) --i;
    col->body_ = {};
    // The rigid body was driving the destroyed body, so it forgets the id before choosing a new
    // one.
    if (rb && rb->body_ == body) {
      rb->body_ = {};
      if (rb->isActiveAndEnabled()) rigidbodyEnabled(*rb);
    }
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
    rolesChanged();  // also a disabled one: colliders below may remember it as attached
    if (std::find(rigidbodies_.begin(), rigidbodies_.end(), rb) != rigidbodies_.end()) rigidbodyDisabled(*rb);
  }
}

// --- characters ---

uint8_t PhysicsSystem::moveCharacter(CharacterController& cc, Vector3 motion) {
  Transform& t = cc.transform();
  Entry* e = entryOf(cc);
  float dt = world_.time().deltaTime;
  if (!e || !physics_.enabled(cc.body_)) {
    // Without a body in the simulation there is nothing to collide with: the whole motion is
    // applied and no contact is flagged.
    t.setPosition(t.position() + motion);
    cc.grounded_ = false;
    cc.flags_ = collision_flags::kNone;
    cc.velocity_ = dt > 0 ? motion / dt : Vector3::zero();
    return cc.flags_;
  }
  bool moved = t.changeStamp() != e->stamp;
  refreshShape(*e, moved ? t.lossyScale() : e->shape.scale);
  if (moved) placeBody(*e, true);  // put somewhere by hand: go there without pushing
  CharacterSettings settings{cc.stepOffset, cc.slopeLimit, cc.skinWidth};
  CharacterMove m = physics_.moveCharacter(cc.body_, motion, settings);
  // The world decides how far the character really got. Recording the stamp afterwards keeps sync
  // from reading this as a move by hand.
  t.setPosition(physics_.position(cc.body_));
  e->stamp = t.changeStamp();
  cc.grounded_ = m.grounded;
  cc.flags_ = m.flags;
  // Speed comes from the distance covered, not the one asked for: 0.04 m covered in 0.02 s gives 2
  // m/s even if 0.1 m was wanted. A zero frame time gives zero.
  cc.velocity_ = dt > 0 ? m.displacement / dt : Vector3::zero();
  return m.flags;
}

}  // namespace engine
