/*
 * Copies an item's icon and name into its widgets every frame, so a change of Item shows at the
 * next update.
 */
#include "kit/GUIItemData.h"

bool GUIItemData::showItem() {
  ItemData* item = Item.get();
  // Without an item the widgets are not touched and keep what they last showed.
  if (!item) return false;
  if (engine::Image* icon = Icon.get()) {
    icon->setEnabled(true);
    icon->sprite = item->ImageSprite;
  }
  if (engine::Text* name = Name.get()) {
    name->setEnabled(true);
    name->text = item->ItemName;
  }
  return true;
}

void GUIItemData::update() { showItem(); }

HALVIK_COMPONENT(GUIItemData) {
  type.field("Icon", &GUIItemData::Icon);
  type.field("Name", &GUIItemData::Name);
  type.field("Num", &GUIItemData::Num);
  type.field("Item", &GUIItemData::Item);
}
