/*
 * Keeps a door from opening by parking its DoorFrame in IceDoor until the lock, and any boards,
 * are dealt with. start parks it, KeyEnter or Pickup puts it back, and Pickup passes the press on
 * only while Door is set. DoorOpen is the probe whose collision calls KeyEnter, and DoorOpen2 and
 * DoorOpen3 remove one named object each.
 */
#include "items/DoorOpener.h"

#include "kit/CharacterSystem.h"
#include "kit/DoorFrame.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"

void DoorOpener::start() {
  // A door that is boarded but not locked is not parked; the board check in Pickup holds it
  // instead.
  if (locked && Door) {
    IceDoor = Door;
    Door.reset();
  }
  // The resting places of the boards, which update compares against; they have to be recorded
  // before its first run.
  if (engine::GameObject* w = wood.get()) woodpos = w->transform().localPosition();
  if (engine::GameObject* w = wood2.get()) woodpos2 = w->transform().localPosition();
}

void DoorOpener::update() {
  if (!boarded) return;
  // Each board on its own: gone once destroyed or knocked off its place.
  if (engine::GameObject* w = wood.get(); w && !(w->transform().localPosition() == woodpos)) wood.reset();
  // The comparison leaves no margin of its own, and dropping the reference is final: a board put
  // back in its place no longer blocks the door.
  if (engine::GameObject* w = wood2.get(); w && !(w->transform().localPosition() == woodpos2)) wood2.reset();
}

void DoorOpener::restoreDoor() {
  // A door set in the scene stays when there is nothing parked to restore.
  if (IceDoor) Door = IceDoor;
}

void DoorOpener::Pickup(CharacterSystem* character) {
  // While locked this is skipped, and the parked Door is empty, so the press opens nothing. Once
  // unlocked, the first press after both boards are gone clears boarded, restores the door and
  // opens it in the same call.
  if (boarded && !locked) {
    if (wood || wood2) {
      engine::Log::info("border");
      return;
    }
    boarded = false;
    restoreDoor();
  }
  if (DoorFrame* door = Door.get()) door->AccessDoor(door->DoorKey);
  characterTemp = character;
}

void DoorOpener::dropLock() {
  engine::GameObject* lock = zamok.get();
  // A lock that is already falling is left alone, so a second key neither detaches it again nor
  // starts a new countdown.
  if (!lock || lock->isDestroyPending()) return;
  // Off the door first, so it falls on its own instead of swinging with the leaf.
  lock->transform().setParent(nullptr, true);
  if (!lock->getComponent<engine::Rigidbody>()) lock->addComponent<engine::Rigidbody>();
  world().destroy(*lock, kLockLifeTime);
}

void DoorOpener::KeyEnter() {
  locked = false;
  // With boards still up only the lock falls. The door stays parked, because Pickup restores it
  // once the boards are gone.
  if (boarded) {
    dropLock();
    return;
  }
  restoreDoor();
  dropLock();
  engine::Log::info("key");
}

namespace {

DoorOpener* openerOf(engine::GameObject& o) { return o.getComponent<DoorOpener>(); }

}  // namespace

void DoorOpen::onCollisionEnter(const engine::Collision& collision) {
  // One probe can touch several things before it is removed; only the first collision counts.
  if (gameObject().isDestroyPending()) return;
  if (engine::GameObject* other = collision.gameObject.get()) {
    const bool keys[] = {Key1, Key2, Key3, Key4, Key5};
    for (int n = 1; n <= 5; ++n) {
      // A flag works only on the object with its own number: Key2 needs "DoorKey2". With several
      // flags set, the struck name picks the one that applies.
      if (!keys[n - 1] || other->name() != "DoorKey" + std::to_string(n)) continue;
      if (DoorOpener* opener = openerOf(*other)) opener->KeyEnter();
      if (n == 1) engine::Log::info("dd");
    }
  }
  // Any collision uses up the probe, matching or not. DoorKeyHole reads the pending removal as the
  // end of the flight.
  world().destroy(gameObject());
}

void DoorOpen2::onCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.get();
  // Unlike DoorOpen, this removes the struck object itself and stays in the scene afterwards, so
  // it can strike again.
  if (other && other->name() == "DDoor2") world().destroy(*other);
}

void DoorOpen3::onCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.get();
  if (other && other->name() == "DDoor3") world().destroy(*other);
}

HALVIK_COMPONENT(DoorOpener) {
  type.inherits<ObjectTrigger>();
  type.field("Door", &DoorOpener::Door);
  type.field("IceDoor", &DoorOpener::IceDoor);
  type.field("locked", &DoorOpener::locked);
  type.field("zamok", &DoorOpener::zamok);
  type.field("boarded", &DoorOpener::boarded);
  type.field("wood", &DoorOpener::wood);
  type.field("wood2", &DoorOpener::wood2);
  type.field("woodnull", &DoorOpener::woodnull);
  type.field("woodpos", &DoorOpener::woodpos);
  type.field("woodpos2", &DoorOpener::woodpos2);
  type.op("KeyEnter", &DoorOpener::KeyEnter);
}

HALVIK_COMPONENT(DoorOpen) {
  type.field("Key1", &DoorOpen::Key1);
  type.field("Key2", &DoorOpen::Key2);
  type.field("Key3", &DoorOpen::Key3);
  type.field("Key4", &DoorOpen::Key4);
  type.field("Key5", &DoorOpen::Key5);
}

HALVIK_COMPONENT(DoorOpen2) {}
HALVIK_COMPONENT(DoorOpen3) {}
