/*
 * Copies the slot's count and picture into the widget at each physics step, then hides both when
 * there is nothing to show.
 */
#include "ui/GUIItemCollector.h"

#include <string>

#include "items/ItemData.h"

void GUIItemCollector::fixedUpdate() {
  const bool countText = static_cast<bool>(Num);
  if (UpdateEnabled == countText) return;
  engine::Image* icon = Icon.get();
  engine::Text* num = Num.get();
  if (Item && num) {
    if (icon) icon->setEnabled(true);
    num->setEnabled(true);
    num->text = std::to_string(Item->Num);
    if (icon) icon->sprite = Item->Item ? Item->Item->ImageSprite : nullptr;
  }
  // Has to follow the block above: a slot with count 0 is switched on there and off again here.
  if (Item && Item->Num > 0) return;
  if (icon) icon->setEnabled(false);
  if (num) num->setEnabled(false);
}

HALVIK_COMPONENT(GUIItemCollector) {
  type.field("Icon", &GUIItemCollector::Icon);
  type.field("Num", &GUIItemCollector::Num);
  type.field("UpdateEnabled", &GUIItemCollector::UpdateEnabled);
  type.field("currentInventory", &GUIItemCollector::currentInventory);
  type.field("Type", &GUIItemCollector::Type);
}
