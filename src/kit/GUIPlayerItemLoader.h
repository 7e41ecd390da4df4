#pragma once
// GUIPlayerItemLoader: the player's own slot grid (the "Inventory" page of the heads-up canvas).
// It follows the local player's character -- a new spawn brings a new inventory -- and rebuilds
// as the grid loader does.
//
// Engine moments: enable (finds the inventory, rebuilds), per-frame (follows the character,
// rebuilds on a change). Messages: none. Routines: none.
#include "kit/GUIItemLoader.h"

class GUIPlayerItemLoader : public GUIItemLoader {
 public:
  GUIPlayerItemLoader() { Type = "Inventory"; }

  /// The local player's inventory (the player manager's character), or null.
  static CharacterInventory* localInventory();

  void onEnable() override;
  void update() override;
};
