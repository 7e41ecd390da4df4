/*
 * Moves a whole slot from one inventory to another when its widget is dropped on the area.
 */
#include "kit/DropStockArea.h"

#include "kit/GUIItemLoader.h"
#include "platform/core/GameObject.h"
#include "ui/GUIItemCollector.h"

void DropStockArea::onDrop(engine::PointerEventData& data) {
  // An inventory set on the area wins. Otherwise the grid's one is looked up at each drop, so the
  // area follows a grid that has been switched to another inventory.
  CharacterInventory* target = inventory.get();
  if (!target)
    if (auto* grid = gameObject().getComponent<GUIItemLoader>()) target = grid->currentInventory.get();
  engine::GameObject* dragged = data.pointerDrag.get();
  GUIItemCollector* source = dragged ? dragged->getComponent<GUIItemCollector>() : nullptr;
  if (!target || !source || !source->Item || source->Type == GUIItemCollector::kShop) return;
  CharacterInventory* from = source->currentInventory.get();
  const ItemCollectorPtr slot = source->Item;
  if (!from || from == target || !slot->Item || slot->Num < 1) return;
  // Added first, taken second: an inventory that cannot take the slot leaves it where it was.
  if (!target->AddItemByItemData(slot->Item.get(), slot->Num, slot->NumTag, -1)) return;
  ItemCollector empty;
  from->PutCollector(empty, slot->InventoryIndex);
  // Set only after the move, so a refused drop leaves the event as it came.
  data.used = true;
}

HALVIK_COMPONENT(DropStockArea) { type.field("inventory", &DropStockArea::inventory); }
