/*
 * Handles a drop by checking both widgets, their slots and their inventories first, then writing
 * each slot's content into the other's place. Every refusal returns before the first write, so a
 * rejected drop changes neither inventory and leaves the event unmarked.
 */
#include "ui/DropSwapItem.h"

#include "damage/DamageManager.h"
#include "kit/CharacterSystem.h"
#include "platform/core/GameObject.h"

void DropSwapItem::start() {
  if (!GUIItem) GUIItem = gameObject().getComponent<GUIItemCollector>();
}

GUIItemCollector* DropSwapItem::GetDropSprite(const engine::PointerEventData& data) {
  engine::GameObject* dragged = data.pointerDrag.get();
  return dragged ? dragged->getComponent<GUIItemCollector>() : nullptr;
}

void DropSwapItem::onDrop(engine::PointerEventData& data) {
  // Looks again in case the widget was not there at start.
  if (!GUIItem) GUIItem = gameObject().getComponent<GUIItemCollector>();
  GUIItemCollector* target = GUIItem.get();
  if (!target || !target->Item) return;
  CharacterInventory* targetInventory = target->currentInventory.get();
  if (!targetInventory) return;
  GUIItemCollector* source = GetDropSprite(data);
  if (!source || !source->Item || source == target) return;
  CharacterInventory* sourceInventory = source->currentInventory.get();
  if (!sourceInventory) return;

  ItemCollector copy;  // a made slot: NumTag -1, Shortcut -1
  CharacterInventory::CopyCollector(copy, *target->Item);
  const bool ontoOwnGrid = target->Type == GUIItemCollector::kStock || target->Type == GUIItemCollector::kInventory;
  if (!ontoOwnGrid || source->Type == GUIItemCollector::kShop) return;

  // Only the target's owner is asked; an inventory with no character counts as not mine.
  CharacterSystem* owner = targetInventory->character.get();
  const bool mine = owner && owner->IsMine;
  // Both slot records are read before either is written: the put overwrites the target's slot.
  const ItemCollector dragged = *source->Item;
  const int targetIndex = target->Item->InventoryIndex;
  const int sourceIndex = source->Item->InventoryIndex;
  // Between two inventories the plain put goes to one side and the Sync put to the other, with
  // `mine` choosing which. With target index 4 and source index 7, the dragged item lands in 4 and
  // the copy in 7.
  if (targetInventory != sourceInventory) {
    if (mine) {
      targetInventory->PutCollector(dragged, targetIndex);
      sourceInventory->PutCollectorSync(copy, sourceIndex);
    } else {
      targetInventory->PutCollectorSync(dragged, targetIndex);
      sourceInventory->PutCollector(copy, sourceIndex);
    }
  } else if (mine) {
    targetInventory->SwarpCollector(*target->Item, *source->Item);
  } else {
    targetInventory->PutCollectorSync(dragged, targetIndex);
    targetInventory->PutCollectorSync(copy, sourceIndex);
  }
  data.used = true;
}

HALVIK_COMPONENT(DropSwapItem) { type.field("GUIItem", &DropSwapItem::GUIItem); }
