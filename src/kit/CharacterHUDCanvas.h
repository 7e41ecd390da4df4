#pragma once
// CharacterHUDCanvas: the kit's heads-up panel manager, reached through the registry (Hud). It
// is a PanelsManager over the heads-up pages; the touch controller's "Inventory" button toggles
// the page named "Inventory" through it.
//
// Engine moments: awake (collects its pages). Messages: none. Routines: none.
#include "kit/PanelsManager.h"

class CharacterHUDCanvas : public PanelsManager {
 public:
  static constexpr const char* kInventoryPanel = "Inventory";
};
