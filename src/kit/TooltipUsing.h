#pragma once
// TooltipUsing and TooltipTrade: the kit's tooltips over a selected slot. The use tooltip offers
// "Use" (equips the slot's item) and "Drop" (drops the item's Quantity) for a slot of the
// player's own inventory; while it is open the details tooltip gives way to it. The trade
// tooltip is the one a trader's grid shows; trading itself is not part of this game.
//
// Engine moments: start (registers as the scene's one, hides), plus the tooltip base's.
// Messages: none. Routines: the base's OnHover.
// Named operations: TooltipUsing "Use", "Drop".
#include "kit/CharacterInventory.h"
#include "platform/core/Ref.h"
#include "ui/TooltipInstance.h"

class TooltipUsing : public TooltipInstance {
 public:
  static inline engine::Ref<TooltipUsing> Instance;  // the scene's one, registered at start
  engine::Ref<CharacterInventory> inventory;          // default: the local player's inventory

  void Use();
  void Drop();

  void start() override;

 private:
  CharacterInventory* target() const;
};

class TooltipTrade : public TooltipInstance {
 public:
  static inline engine::Ref<TooltipTrade> Instance;  // the scene's one, registered at start

  void start() override;
};
