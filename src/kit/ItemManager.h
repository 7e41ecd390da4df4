#pragma once
// ItemManager: the kit's item catalogue. Every item the inventory can hold has an entry here:
// the ItemData of an item template. The catalogue names each entry Suffix + its position in
// the list ("item0", "item1", ...), overwriting whatever ItemID the template had, so an item
// placed in a scene must carry the ID of its entry. Inventories hold catalogue entries, never
// the scene objects that were picked up, and find them again by ID or by index.
//
// Engine moments: wake (numbers the entries). Messages: none. Routines: none.
#include <string>
#include <unordered_map>
#include <vector>

#include "items/ItemData.h"
#include "platform/core/Component.h"

class ItemManager : public engine::Component {
 public:
  std::string Suffix = "item";                  // first part of every entry's ItemID
  std::vector<engine::Ref<ItemData>> ItemsList;  // the entries, in order; default none

  /// The entry whose ItemID equals itemid, or nullptr.
  ItemData* GetItemDataByID(const std::string& itemid);
  /// The entry's position in ItemsList, or -1.
  int GetIndexByID(const std::string& itemid);
  /// The entry at index, or nullptr when out of range.
  ItemData* GetItemDataByIndex(int index);

  void awake() override;

 private:
  void number();
  std::unordered_map<std::string, int> byId_;
  size_t numbered_ = static_cast<size_t>(-1);
};
