/*
 * Draws the inventory window afresh on each interface pass and acts on its buttons at once. start
 * picks up the inventory and, unless one was assigned, a skin; onGUI then draws nothing until the
 * inventory's Toggle is set. A pass first collects the slots worth showing, then draws one row for
 * each inside a scroll view.
 */
#include "ui/UIInventory.h"

#include <string>
#include <vector>

#include "game/Halvik.h"
#include "items/ItemData.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/ui/Gui.h"
#include "ui/StyleManager.h"

void UIInventory::start() {
  page = 0;
  inventory = gameObject().getComponent<CharacterInventory>();
  if (StyleManager* styles = Halvik::styleManager.get(); styles && !Skin) Skin = styles->GetSkin(0);
}

void UIInventory::onGUI() {
  size = {450, 350};
  engine::Gui& gui = world().gui();
  if (Skin) gui.setSkin(Skin);
  CharacterInventory* inv = inventory.get();
  if (!inv || !inv->Toggle) return;
  const float cx = static_cast<float>(gui.screenWidth() / 2);
  const float cy = static_cast<float>(gui.screenHeight() / 2);
  // A reference, so these settings change the skin's own label style and outlast this pass.
  engine::GuiStyle& label = gui.skin().label;
  label.alignment = engine::TextAnchor::MiddleLeft;
  label.fontSize = 35;
  // On an 800 x 600 screen the frame below starts at (165, 115) and this button spans y 75 to 110,
  // leaving a 5 pixel gap.
  if (gui.button(engine::Rect(cx - size.x * 0.5f - 10, cy - size.y * 0.5f - 50, 100, 35), "Items")) page = 0;
  gui.box(engine::Rect(cx - size.x * 0.5f - 10, cy - size.y * 0.5f - 10, size.x + 20, size.y + 20), "");
  gui.beginGroup(engine::Rect(cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y));
  label.fontSize = 19;
  if (page == 0) {
    // The list is taken before drawing: a press below can change the inventory's slots.
    std::vector<ItemCollectorPtr> listed;
    // Skips empty slots, those with index -1 and those with no items left.
    for (const ItemCollectorPtr& slot : inv->Items)
      if (slot && slot->Item && slot->Index != -1 && slot->Num > 0) listed.push_back(slot);
    // The content grows by 35 a row: ten rows fill the 350 high view exactly, an eleventh makes it
    // scroll.
    scrollPosition = gui.beginScrollView(engine::Rect(0, 0, size.x, size.y), scrollPosition,
                                         engine::Rect(0, 0, size.x - 20, static_cast<float>(listed.size()) * kRowHeight));
    for (size_t r = 0; r < listed.size(); ++r) {
      const ItemCollectorPtr& slot = listed[r];
      const float y = static_cast<float>(r) * kRowHeight;
      ItemData* item = slot->Item.get();
      if (!item) continue;  // dropped by a press earlier in this list
      gui.label(engine::Rect(20, y, 200, 30), item->ItemName + " <color=lime>x " + std::to_string(slot->Num) + "</color>");
      if (gui.button(engine::Rect(340, y, 50, 30), "Use")) inv->EquipItemByCollector(slot);
      if (gui.button(engine::Rect(400, y, 30, 30), "X")) {
        engine::Log::info("ItemCollector  " + item->describe());
        inv->DropItemByCollector(slot, item->Quantity);
      }
    }
    gui.endScrollView();
  }
  gui.endGroup();
}

HALVIK_COMPONENT(UIInventory) {
  type.field("Skin", &UIInventory::Skin);
  type.field("page", &UIInventory::page);
  type.field("scrollPosition", &UIInventory::scrollPosition);
  type.field("size", &UIInventory::size);
}
