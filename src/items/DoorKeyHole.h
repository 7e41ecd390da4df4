#pragma once
// DoorKeyHole: how a key in the inventory reaches its lock. On the door controller's object
// (beside its DoorOpener), a press on a locked door by a character that holds KeyItem takes one
// key out of the inventory and sends the door's key probe (KeyProbe, a DoorOpen template) from
// just in front of the door into it; once the lock has opened, the same press opens the door.
// If the probe is used up without opening the lock (it hit something else on the way), the
// key goes back into the inventory.
//
// Engine moments: start (finds the DoorOpener on its object), per-frame (watches the probe).
// Messages: answers "Pickup" (the character). Routines: none.
#include "items/DoorOpener.h"
#include "items/ItemData.h"
#include "platform/core/Component.h"

class DoorKeyHole : public engine::Component {
 public:
  engine::Ref<ItemData> KeyItem;               // the catalogue entry of the key; default none
  engine::Ref<engine::GameObject> KeyProbe;    // template carrying DoorOpen with the key's flag
  engine::Ref<DoorOpener> opener;              // the door controller on this object, found at start
  float ProbeStart = 0.0f;                     // metres in front of the lock the probe starts
  float ProbeSpeed = 3.0f;                     // metres per second

  void Pickup(CharacterSystem* character);

  void start() override;
  void update() override;

 private:
  engine::Ref<engine::GameObject> probe_;
  engine::Ref<CharacterSystem> user_;
  bool inFlight_ = false;
};
