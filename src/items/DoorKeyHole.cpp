/*
 * Turns a press on a locked door into a physical key probe and settles the result in later frames.
 * Pickup takes the key and launches the probe; the probe's collision unlocks the DoorOpener, and
 * update notices that and repeats the press. inFlight_ spans the two, so one key at a time is on
 * its way.
 */
#include "items/DoorKeyHole.h"

#include "kit/CharacterInventory.h"
#include "kit/CharacterSystem.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

void DoorKeyHole::start() {
  if (!opener) opener = gameObject().getComponent<DoorOpener>();
}

void DoorKeyHole::Pickup(CharacterSystem* character) {
  DoorOpener* door = opener.get();
  engine::GameObject* probeTemplate = KeyProbe.get();
  CharacterInventory* inventory = character ? character->inventory.get() : nullptr;
  // Everything the launch needs is checked before the key is taken, so a refused press costs
  // nothing.
  if (inFlight_ || !door || !door->locked || !probeTemplate || !inventory) return;
  if (!inventory->CheckItem(KeyItem.get(), 1) || !inventory->RemoveItem(KeyItem.get(), 1)) return;
  // From the character's side of the door, straight into the lock.
  const engine::Vector3 target = transform().position();
  engine::Vector3 toDoor = target - character->transform().position();
  // Height is dropped so that the probe flies level. Within 1 mm horizontally (1e-6 squared) there
  // is no usable direction, and the lock's own forward is used instead.
  toDoor.y = 0;
  const engine::Vector3 dir = toDoor.sqrMagnitude() > 1e-6f ? toDoor.normalized() : transform().forward();
  engine::GameObject& p = world().instantiate(*probeTemplate, target - dir * ProbeStart, engine::Quaternion::identity());
  engine::Rigidbody* body = p.getComponent<engine::Rigidbody>();
  if (!body) body = &p.addComponent<engine::Rigidbody>();
  body->useGravity = false;
  body->setVelocity(dir * ProbeSpeed);
  // Makes physics see the probe at its new place before the next step.
  engine::Physics::syncTransforms(world());
  probe_ = &p;
  user_ = character;
  inFlight_ = true;
}

void DoorKeyHole::update() {
  if (!inFlight_) return;
  DoorOpener* door = opener.get();
  // Has to come before the probe check: a successful probe unlocks the door and destroys itself in
  // the same collision, and the other order would hand back a key that had worked.
  if (door && !door->locked) {
    inFlight_ = false;
    door->Pickup(user_.get());
    return;
  }
  // A probe that is gone or about to go counts as used up. If the character has gone too, there is
  // nobody to give the key back to.
  if (probe_ && !probe_->isDestroyPending()) return;
  // Used up on something else: the key is not lost.
  inFlight_ = false;
  if (CharacterSystem* c = user_.get())
    if (CharacterInventory* inv = c->inventory.get()) inv->AddItemByItemData(KeyItem.get(), 1, KeyItem->NumTag, -1);
}

HALVIK_COMPONENT(DoorKeyHole) {
  type.field("KeyItem", &DoorKeyHole::KeyItem);
  type.field("KeyProbe", &DoorKeyHole::KeyProbe);
  type.field("opener", &DoorKeyHole::opener);
  type.field("ProbeStart", &DoorKeyHole::ProbeStart);
  type.field("ProbeSpeed", &DoorKeyHole::ProbeSpeed);
  type.op("Pickup", &DoorKeyHole::Pickup);
}
