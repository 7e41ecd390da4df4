#pragma once
// GUIItemLoader: the kit's slot grid. It shows one slot widget (a copy of the Item template,
// which carries a GUIItemCollector) for every slot of currentInventory that holds something --
// Num >= 1, an item and Index >= 0 -- laid out Size widgets to a row, Spacing pixels apart, under
// Canvas. It rebuilds only when the inventory's change counter moved since the last rebuild, and
// at once whenever it is enabled.
//
// Engine moments: awake (Canvas defaults to its own object), enable (rebuild).
// Messages: none. Routines: none.
#include <string>
#include <vector>

#include "kit/CharacterInventory.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class GUIItemCollector;

class GUIItemLoader : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Canvas;  // default: this object; widgets are made under it
  engine::Ref<engine::GameObject> Item;    // default none: the slot-widget template
  int Size = 6;                            // widgets per row
  float Spacing = 4.0f;                    // pixels between widgets
  int updateTmp = 0;                       // the inventory's UpdateCount at the last rebuild
  int numRaw = 0;                          // rows of the last rebuild
  int numItem = 0;                         // widgets of the last rebuild
  std::string Type;                        // default "": the kind of grid, handed to every widget
  engine::Ref<CharacterInventory> currentInventory;  // default none: the inventory shown

  /// Clears the grid and makes the widgets afresh.
  void UpdateGUIInventory();
  /// Rebuilds when the inventory's UpdateCount differs from updateTmp.
  void UpdateFunction();
  /// The widgets of the last rebuild, in slot order.
  std::vector<GUIItemCollector*> widgets() const;

  void awake() override;
  void onEnable() override;

 private:
  void clear();
  std::vector<engine::Ref<engine::GameObject>> made_;
};
