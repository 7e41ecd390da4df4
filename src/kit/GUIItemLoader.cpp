/*
 * Builds a grid of slot widgets from an inventory and takes it down again. UpdateGUIInventory
 * clears the old widgets, then makes and places one for each filled slot; UpdateFunction calls it
 * when the inventory's counter has moved, onEnable without that check. The references in made_ tie
 * the steps together: a build fills them, clear destroys what they point to, and widgets reads
 * them in slot order.
 */
#include "kit/GUIItemLoader.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/interface/RectTransform.h"
#include "ui/GUIItemCollector.h"

void GUIItemLoader::awake() {
  if (!Canvas) Canvas = &gameObject();
}

void GUIItemLoader::onEnable() { UpdateGUIInventory(); }

void GUIItemLoader::clear() {
  // Out of sight at once; the objects go at the end of the frame.
  for (auto& made : made_)
    if (engine::GameObject* o = made.get()) {
      o->setActive(false);
      world().destroy(*o);
    }
  made_.clear();
  numItem = 0;
  numRaw = 0;
}

void GUIItemLoader::UpdateGUIInventory() {
  // Clearing comes before the checks, so a grid whose inventory was unset ends up empty.
  clear();
  CharacterInventory* inventory = currentInventory.get();
  if (!inventory) return;
  // Stored before the template check, so a grid without a template does not try to rebuild on
  // every UpdateFunction call.
  updateTmp = inventory->UpdateCount;
  engine::GameObject* widget = Item.get();
  engine::GameObject* parent = Canvas.get();
  if (!widget || !parent) return;
  // A Size of 0 would divide by zero below, so a row holds at least one widget.
  const int perRow = std::max(1, Size);
  for (const ItemCollectorPtr& slot : inventory->Items) {
    if (!slot || slot->Num < 1 || !slot->Item || slot->Index < 0) continue;
    engine::GameObject& made = world().instantiate(*widget, &parent->transform());
    made.setActive(true);
    if (auto* view = made.getComponent<GUIItemCollector>()) {
      view->SetItemCollector(slot);
      view->currentInventory = inventory;
      view->Type = Type;
    }
    // Left to right, top to bottom, from the parent's top-left corner.
    if (auto* rect = made.getComponent<engine::RectTransform>()) {
      const engine::Vector2 size = rect->size();
      const int column = numItem % perRow;
      const int row = numItem / perRow;
      rect->anchorMin = rect->anchorMax = {0, 1};
      rect->pivot = {0, 1};
      // Y is negative because rows go down from the top edge. With 6 per row, Spacing 4 and
      // widgets of 50 by 50, numItem 7 is column 1, row 1, placed at (58, -58).
      rect->anchoredPosition = {Spacing + static_cast<float>(column) * (size.x + Spacing),
                                -(Spacing + static_cast<float>(row) * (size.y + Spacing))};
    }
    made_.emplace_back(&made);
    ++numItem;
  }
  // Rounds up so a part-filled row counts: 7 widgets at 6 per row give 12 / 6 = 2, and none give
  // 0.
  numRaw = (numItem + perRow - 1) / perRow;
}

void GUIItemLoader::UpdateFunction() {
  CharacterInventory* inventory = currentInventory.get();
  if (inventory && inventory->UpdateCount != updateTmp) UpdateGUIInventory();
}

std::vector<GUIItemCollector*> GUIItemLoader::widgets() const {
  std::vector<GUIItemCollector*> out;
  // A widget destroyed elsewhere since the last build is passed over, so the result can be shorter
  // than numItem.
  for (const auto& made : made_)
    if (engine::GameObject* o = made.get())
      if (auto* view = o->getComponent<GUIItemCollector>()) out.push_back(view);
  return out;
}

HALVIK_COMPONENT(GUIItemLoader) {
  type.field("Canvas", &GUIItemLoader::Canvas);
  type.field("Item", &GUIItemLoader::Item);
  type.field("Size", &GUIItemLoader::Size);
  type.field("Spacing", &GUIItemLoader::Spacing);
  type.field("updateTmp", &GUIItemLoader::updateTmp);
  type.field("numRaw", &GUIItemLoader::numRaw);
  type.field("numItem", &GUIItemLoader::numItem);
  type.field("Type", &GUIItemLoader::Type);
  type.field("currentInventory", &GUIItemLoader::currentInventory);
  type.op("UpdateGUIInventory", &GUIItemLoader::UpdateGUIInventory);
}
