/*
 * OpenInventory stores the kind and the inventory first, then rebuilds the grid at once; after
 * that, update runs the loader's UpdateFunction only while an inventory is set.
 */
#include "ui/GUIIStockItemLoader.h"

#include "platform/core/GameObject.h"

void GUIIStockItemLoader::OpenInventory(CharacterInventory* inventory, const std::string& type) {
  Type = type;
  currentInventory = inventory;
  UpdateGUIInventory();
}

void GUIIStockItemLoader::start() { dropArea = gameObject().getComponent<DropStockArea>(); }

void GUIIStockItemLoader::update() {
  if (currentInventory) UpdateFunction();
}

HALVIK_COMPONENT(GUIIStockItemLoader) {
  type.inherits<GUIItemLoader>();
  type.field("dropArea", &GUIIStockItemLoader::dropArea);
}
