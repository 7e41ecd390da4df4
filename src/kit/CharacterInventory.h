#pragma once
// CharacterInventory: the character's inventory. The character keeps a slot for it; the items,
// equipment and their saved state come with the inventory.
//
// Engine moments: none. Messages: none. Routines: none.
#include "kit/FPSItemEquipment.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CharacterInventory : public engine::Component {
 public:
  engine::Ref<FPSItemEquipment> FPSEquipment;  // default none: the item held in first person
};
