/*
 * Runs the clicked action on the inventory found at that moment, then hides the tooltip even when
 * there was nothing to act on.
 */
#include "kit/TooltipUsing.h"

#include "items/ItemData.h"
#include "kit/GUIPlayerItemLoader.h"

void TooltipUsing::start() {
  Instance = this;
  TooltipInstance::start();
}

CharacterInventory* TooltipUsing::target() const {
  if (CharacterInventory* set = inventory.get()) return set;
  return GUIPlayerItemLoader::localInventory();
}

void TooltipUsing::Use() {
  if (CharacterInventory* inv = target(); inv && Item) inv->EquipItemByCollector(Item);
  HideTooltip();
}

void TooltipUsing::Drop() {
  CharacterInventory* inv = target();
  // Quantity is read through the inner Item, so that is tested as well; an empty slot drops
  // nothing.
  if (inv && Item && Item->Item) inv->DropItemByCollector(Item, Item->Item->Quantity);
  HideTooltip();
}

void TooltipTrade::start() {
  Instance = this;
  TooltipInstance::start();
}

HALVIK_COMPONENT(TooltipUsing) {
  type.inherits<TooltipInstance>();
  type.field("inventory", &TooltipUsing::inventory);
  type.op("Use", &TooltipUsing::Use);
  type.op("Drop", &TooltipUsing::Drop);
}

HALVIK_COMPONENT(TooltipTrade) { type.inherits<TooltipInstance>(); }
