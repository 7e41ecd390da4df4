#pragma once
// The item records of the inventory: ItemCollector (one slot, shared by reference between an
// inventory, the interface widgets that show it and a backpack that carries it), and the three
// small records the character kit edits as parts of its components: ItemDataPackage (a starter
// item), ItemNeeded (one ingredient of a recipe) and ItemCrafter (one recipe).
//
// Plain data: no engine moments, messages or routines. The three records' scene fields are
// registered in items/ItemData.h, where the item they name is a complete type.
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

class ItemData;

class ItemCollector {
 public:
  engine::Ref<ItemData> Item;  // the catalogue entry held; none marks an empty slot
  int Index = 0;               // position of the item in the catalogue; -1: never shown by the interface
  int Num = 0;                 // units held; a slot with Num <= 0 is not shown
  int NumTag = -1;             // a number carried with the item (a firearm's loaded rounds); -1: none
  bool Active = false;         // a backpack accepts the slot only when set
  int Shortcut = -1;           // position on the shortcut bar; -1: none
  int InventoryIndex = 0;      // position in its inventory's list, renumbered every frame
};

using ItemCollectorPtr = std::shared_ptr<ItemCollector>;

/// A new slot with the kit's defaults for made slots (NumTag -1, Shortcut -1).
ItemCollectorPtr makeItemCollector();

/// One starter item of an inventory: `Num` units of `item`.
class ItemDataPackage {
 public:
  engine::Ref<ItemData> item;  // default none
  int Num = 1;
};

/// One ingredient of a recipe: `Num` units of `Item`.
class ItemNeeded {
 public:
  engine::Ref<ItemData> Item;  // default none
  int Num = 0;
};

/// One recipe: NumResult units of ItemResult from ItemNeeds, taking CraftTime seconds.
class ItemCrafter {
 public:
  engine::Ref<ItemData> ItemResult;  // default none
  int NumResult = 1;
  std::vector<ItemNeeded> ItemNeeds;  // default none
  float CraftTime = 2.0f;             // seconds
};
