#pragma once
// GUIItemDataNeed: one ingredient of a recipe -- the item's icon and name, and "X <need>" in red,
// or "X <need> Ready" in green once some slot of the player's inventory holds that many.
//
// Engine moments: per-frame (instead of the item widget's own step). Messages: none. Routines: none.
#include "kit/CharacterInventory.h"
#include "kit/GUIItemData.h"
#include "platform/math/Color.h"

class GUIItemDataNeed : public GUIItemData {
 public:
  engine::Color Ready{0, 1, 0, 1};     // green
  engine::Color NotReady{1, 0, 0, 1};  // red
  engine::Ref<CharacterInventory> Inventory;  // default none
  int Need = 0;                         // units the recipe takes

  void update() override;
};
