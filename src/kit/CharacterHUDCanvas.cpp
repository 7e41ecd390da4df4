/*
 * Copies the open state of the inventory page to the local character's inventory, if there is one.
 */
#include "kit/CharacterHUDCanvas.h"

#include "kit/GUIPlayerItemLoader.h"

void CharacterHUDCanvas::panelsChanged() {
  if (CharacterInventory* inventory = GUIPlayerItemLoader::localInventory())
    inventory->Toggle = isOpen(kInventoryPanel);
}

// Repeated each frame because an inventory can appear without any page changing.
void CharacterHUDCanvas::update() { panelsChanged(); }

HALVIK_COMPONENT(CharacterHUDCanvas) { type.inherits<PanelsManager>(); }
