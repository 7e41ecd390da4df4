#pragma once
// CharacterHUDCanvas: the kit's heads-up panel manager, reached through the registry (Hud). It
// is a PanelsManager over the heads-up pages; the touch controller's "Inventory" button toggles
// the page named "Inventory" through it. The local character's inventory window follows that
// page: its Toggle is set exactly while the page is open (also for a character spawned while it
// is open).
//
// Engine moments: awake (collects its pages), per-frame (keeps the window in step with the page).
// Messages: none. Routines: none.
#include "kit/PanelsManager.h"

class CharacterHUDCanvas : public PanelsManager {
 public:
  static constexpr const char* kInventoryPanel = "Inventory";

  void update() override;

 protected:
  void panelsChanged() override;
};
