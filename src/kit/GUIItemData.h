#pragma once
// GUIItemData: the kit's widget for one catalogue item (not a slot): its icon, name and a count
// text, as crafting and trading screens list them.
//
// Engine moments: per-frame (shows the item). Messages: none. Routines: none.
#include "items/ItemData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"

class GUIItemData : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;  // default none
  engine::Ref<engine::Text> Name;   // default none
  engine::Ref<engine::Text> Num;    // default none
  engine::Ref<ItemData> Item;       // default none: the item shown

  void update() override;

 protected:
  /// Icon and name of Item, each when set; false without an item.
  bool showItem();
};
