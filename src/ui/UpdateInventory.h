#pragma once
// UpdateInventory: makes the player's grid on its object rebuild when the scene starts (it
// switches the grid off and on again).
//
// Engine moments: start. Messages: none. Routines: none.
#include "kit/GUIPlayerItemLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class UpdateInventory : public engine::Component {
 public:
  engine::Ref<GUIPlayerItemLoader> inventory;  // the grid on this object, found at start

  void start() override;
};
