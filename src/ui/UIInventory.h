#pragma once
// UIInventory: the inventory window on the character's object, drawn with the immediate-mode
// interface while the inventory's Toggle is set (the heads-up canvas sets it while its
// "Inventory" page is open). It lists every held item with its count in lime, a "Use" button
// (equips it) and an "X" button (drops the item's Quantity, not the whole stack), in a
// 450 x 350 scroll list centred on the screen.
//
// Engine moments: start (finds its inventory and skin), interface pass.
// Log lines: "ItemCollector  <item object> (ItemData)" for every "X" press.
// Messages: none. Routines: none.
#include <memory>

#include "kit/CharacterInventory.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/GuiSkin.h"

class UIInventory : public engine::Component {
 public:
  static constexpr float kRowHeight = 35.0f;

  engine::Ref<CharacterInventory> inventory;  // the CharacterInventory on this object, at start
  std::shared_ptr<engine::GuiSkin> Skin;      // default: the style manager's skin 0, at start
  int page = 0;                               // only page 0 (the item list) has content
  engine::Vector2 scrollPosition;             // scroll offset of the list
  engine::Vector2 size{450, 300};             // the list area; 450 x 350 from the first draw on

  void start() override;
  void onGUI() override;
};
