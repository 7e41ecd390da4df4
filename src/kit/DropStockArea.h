#pragma once
// DropStockArea: the free space of a storage grid. A slot widget of another inventory dropped
// there moves its whole slot into the grid's inventory (when that inventory can take it); a
// trader's slot, or a slot of the grid's own inventory, changes nothing.
//
// Engine moments: none. Pointer events: drop. Messages: none. Routines: none.
#include "kit/CharacterInventory.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/PointerEvents.h"

class DropStockArea : public engine::Component, public engine::PointerHandler {
 public:
  /// default none: the inventory the area fills; the grid loader on this object's one when unset
  engine::Ref<CharacterInventory> inventory;

  void onDrop(engine::PointerEventData& data) override;
};
