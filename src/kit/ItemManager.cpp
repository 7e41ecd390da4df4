/*
 * Gives each non-null list entry an ID made from its index and keeps a map from ID back to index.
 * Lookups by ID renumber first when the list's size has changed.
 */
#include "kit/ItemManager.h"

void ItemManager::number() {
  // numbered_ starts at the largest size_t, so the first call gets past this test even with an
  // empty list.
  if (numbered_ == ItemsList.size()) return;
  byId_.clear();
  for (size_t i = 0; i < ItemsList.size(); ++i) {
    ItemData* entry = ItemsList[i].get();
    if (!entry) continue;
    entry->ItemID = Suffix + std::to_string(i);
    byId_.emplace(entry->ItemID, static_cast<int>(i));
  }
  numbered_ = ItemsList.size();
}

void ItemManager::awake() { number(); }

int ItemManager::GetIndexByID(const std::string& itemid) {
  number();
  const auto it = byId_.find(itemid);
  if (it == byId_.end() || !ItemsList[static_cast<size_t>(it->second)]) return -1;
  return it->second;
}

ItemData* ItemManager::GetItemDataByID(const std::string& itemid) { return GetItemDataByIndex(GetIndexByID(itemid)); }

ItemData* ItemManager::GetItemDataByIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ItemsList.size()) return nullptr;
  return ItemsList[static_cast<size_t>(index)].get();
}

HALVIK_COMPONENT(ItemManager) {
  type.field("Suffix", &ItemManager::Suffix);
  type.field("ItemsList", &ItemManager::ItemsList);
}
