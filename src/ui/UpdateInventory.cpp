/*
 * Toggles the grid found on the same object once at start, or does nothing without one.
 */
#include "ui/UpdateInventory.h"

#include "platform/core/GameObject.h"

void UpdateInventory::start() {
  inventory = gameObject().getComponent<GUIPlayerItemLoader>();
  if (GUIPlayerItemLoader* grid = inventory.get()) {
    grid->setEnabled(false);
    grid->setEnabled(true);
  }
}

HALVIK_COMPONENT(UpdateInventory) {}
