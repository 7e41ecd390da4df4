#pragma once
// GUIIStockItemLoader: the slot grid of a second inventory -- a storage box, or a trader's goods.
// The kit opens it with OpenInventory(inventory, "Stock") when the player opens a box; from then
// on it rebuilds whenever that inventory changes. Its drop area takes slots dragged onto the
// grid's free space.
//
// Engine moments: start (finds its drop area), per-frame (rebuilds on a change), plus the grid
// loader's. Messages: none. Routines: none.
#include <string>

#include "kit/DropStockArea.h"
#include "kit/GUIItemLoader.h"

class GUIIStockItemLoader : public GUIItemLoader {
 public:
  GUIIStockItemLoader() {
    Size = 5;
    Spacing = 3;
  }

  engine::Ref<DropStockArea> dropArea;  // default: the DropStockArea on this object, at start

  /// Shows `inventory` as a grid of kind `type` ("Stock", "Shop").
  void OpenInventory(CharacterInventory* inventory, const std::string& type);

  void start() override;
  void update() override;
};
