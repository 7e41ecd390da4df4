/*
 * Rechecks the inventory each frame and words the count line to match, so it follows items gained
 * or lost while shown.
 */
#include "ui/GUIItemDataNeed.h"

#include <string>

void GUIItemDataNeed::update() {
  if (!showItem()) return;
  engine::Text* num = Num.get();
  if (!num) return;
  num->setEnabled(true);
  CharacterInventory* inventory = Inventory.get();
  // With no inventory set, the count text is enabled but its wording and colour are not touched
  // here.
  if (!inventory) return;
  if (inventory->CheckItem(Item.get(), Need)) {
    num->text = "X " + std::to_string(Need) + " Ready";
    num->color = Ready;
  } else {
    num->text = "X " + std::to_string(Need);
    num->color = NotReady;
  }
}

HALVIK_COMPONENT(GUIItemDataNeed) {
  type.inherits<GUIItemData>();
  type.field("Ready", &GUIItemDataNeed::Ready);
  type.field("NotReady", &GUIItemDataNeed::NotReady);
  type.field("Inventory", &GUIItemDataNeed::Inventory);
  type.field("Need", &GUIItemDataNeed::Need);
}
