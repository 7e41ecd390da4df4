#pragma once
// ItemStocker: a storage box (a cupboard, a chest). Its own inventory holds what is stored;
// "Pickup" opens it for the character that used it (the heads-up page PanelName opens, and the
// storage grid finds the open stocker through Opened), and walking away (farther than
// DistanceLimit) closes it again.
//
// Engine moments: start (finds the inventory on its object), per-frame (the distance test of
// ObjectTrigger), plus ObjectTrigger's physics step and label.
// Messages: answers "GetInfo" and "Pickup" (the character). Routines: none.
#include <string>

#include "items/ObjectTrigger.h"
#include "kit/CharacterInventory.h"

class ItemStocker : public ObjectTrigger {
 public:
  engine::Ref<CharacterInventory> inventory;  // what is stored; default the one on this object
  std::string PanelName = "Stock";            // heads-up page opened with the box
  bool Opened = false;                        // open for characterTemp

  void Pickup(CharacterSystem* character) override;
  void OnExit() override;

  void start() override;
  void update() override;
};
