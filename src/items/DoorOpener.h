#pragma once
// DoorOpener: the controller of a lockable, boardable door, on the object the player looks at
// and the key probes hit (named "DoorKey1" ... "DoorKey5" for the key that opens it). "Pickup"
// toggles its door once it is neither locked nor boarded. A locked door keeps its real door
// parked in IceDoor until a key probe reaches it (KeyEnter): the lock falls off and the door is
// restored. A boarded door opens once every board it had is gone (destroyed, or knocked off
// its place), each board judged on its own.
//
// DoorOpen: a key probe, carrying keys 1 to 5; it unlocks the door of each key it carries that
// it hits, and is used up by its first collision whatever it hits.
// DoorOpen2 / DoorOpen3: probes that remove the object named "DDoor2" / "DDoor3" they hit.
//
// DoorOpener engine moments: start (parks a locked door, remembers where the boards are),
// per-frame (the board watch; no distance test), plus ObjectTrigger's physics step and label.
// DoorOpen* engine moments: collision enter.
// Messages: DoorOpener answers "GetInfo" and "Pickup" (the character).
// Log lines: "border" (a press on a door still boarded), "key" (a plain lock opened), "dd" (a
// probe carrying key 1 reached door 1).
// Routines: none (the fallen lock goes with a delayed destroy, 3.5 s).
#include "items/ObjectTrigger.h"
#include "platform/core/GameObject.h"

class DoorFrame;

class DoorOpener : public ObjectTrigger {
 public:
  engine::Ref<DoorFrame> Door;              // the door interaction toggles; empty while locked
  engine::Ref<DoorFrame> IceDoor;           // the parked door, restored when the lock or the boards go
  bool locked = false;                      // the door needs a key
  engine::Ref<engine::GameObject> zamok;    // the lock that falls off when the key is used
  bool boarded = false;                     // nailed shut with boards
  engine::Ref<engine::GameObject> wood;     // first board
  engine::Ref<engine::GameObject> wood2;    // second board
  bool woodnull = false;                    // not used
  engine::Vector3 woodpos;                  // local position of wood at start
  engine::Vector3 woodpos2;                 // local position of wood2 at start

  static constexpr float kLockLifeTime = 3.5f;  // seconds the fallen lock stays

  /// Toggles the door (its own key) unless it is locked or a board is still on; records the
  /// character.
  void Pickup(CharacterSystem* character) override;
  /// The key has reached the lock: unlocked; the lock falls; a door that is not boarded is
  /// restored into Door.
  void KeyEnter();

  void start() override;
  void update() override;

 private:
  void dropLock();
  void restoreDoor();
};

class DoorOpen : public engine::Component {
 public:
  bool Key1 = false, Key2 = false, Key3 = false, Key4 = false, Key5 = false;  // keys carried

  void onCollisionEnter(const engine::Collision& collision) override;
};

class DoorOpen2 : public engine::Component {
 public:
  void onCollisionEnter(const engine::Collision& collision) override;
};

class DoorOpen3 : public engine::Component {
 public:
  void onCollisionEnter(const engine::Collision& collision) override;
};
