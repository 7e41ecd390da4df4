#pragma once
// CharacterInventory: the character's inventory. The character keeps a slot for it; the items,
// equipment and their saved state come with the inventory.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class CharacterInventory : public engine::Component {};
