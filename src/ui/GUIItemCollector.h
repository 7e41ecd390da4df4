#pragma once
// GUIItemCollector: one slot widget of an inventory grid -- the slot's icon and count. The grid
// loaders make one per shown slot and hand it the slot, the inventory it belongs to and the kind
// of grid it sits in ("Inventory" the player's own, "Stock" a storage box, "Shop" a trader's).
//
// Engine moments: enable and disable (counted, so whoever keeps a list of the widgets on screen
// knows when to look again), physics step (refreshes the icon and count). Messages: none.
// Routines: none.
#include <cstdint>
#include <string>

#include "items/ItemCollector.h"
#include "kit/CharacterInventory.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"

class GUIItemCollector : public engine::Component {
 public:
  static constexpr const char* kInventory = "Inventory";
  static constexpr const char* kStock = "Stock";
  static constexpr const char* kShop = "Shop";

  ItemCollectorPtr Item;                           // default none: the slot shown
  engine::Ref<engine::Image> Icon;                 // default none
  engine::Ref<engine::Text> Num;                   // default none: the count
  bool UpdateEnabled = false;
  engine::Ref<CharacterInventory> currentInventory;  // default none: the inventory of the slot
  std::string Type;                                // default "": the kind of grid

  void SetItemCollector(ItemCollectorPtr item) { Item = std::move(item); }

  /// The refresh runs only when exactly one of UpdateEnabled and an assigned count text holds
  /// (the grids' widgets have a count text and leave UpdateEnabled clear).
  void fixedUpdate() override;
  void onEnable() override { ++shownChanges_; }
  void onDisable() override { ++shownChanges_; }

  /// Moves on whenever any slot widget starts or stops being active and enabled, destruction
  /// included (in every World: a change elsewhere only costs a needless second look).
  static std::uint64_t shownChanges() { return shownChanges_; }

 private:
  static inline std::uint64_t shownChanges_ = 0;
};
