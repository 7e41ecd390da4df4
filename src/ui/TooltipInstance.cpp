/*
 * Shows a tooltip by activating its object and hides it by deactivating it. OnHover drives the
 * path: each frame it converts the pointer position, calls the virtual ShowTooltip, and placeAt
 * moves the panel before it turns active. TooltipDetails overrides that step to fill its texts
 * first, then hands on to the base. The loop lasts while `hover` is set, a flag TooltipDetails can
 * clear from inside the call.
 */
#include "ui/TooltipInstance.h"

#include "items/ItemData.h"
#include "kit/MouseLock.h"
#include "kit/TooltipUsing.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/interface/RectTransform.h"
#include "platform/ui/Gui.h"

void TooltipInstance::awake() { panelsManager = gameObject().getComponent<PanelsManager>(); }

void TooltipInstance::start() {
  panelsManager = gameObject().getComponent<PanelsManager>();
  HideTooltip();
}

void TooltipInstance::update() {
  if (MouseLock::mouseLocked) gameObject().setActive(false);
}

void TooltipInstance::HideTooltip() { gameObject().setActive(false); }

// On a screen 600 pixels high, a pointer at y 100 gives 600 - 100 - 18 = 482.
engine::Vector3 TooltipInstance::positionBelow(engine::Vector2 pointer) const {
  // Interface positions count y up from the bottom; the pointer counts it down from the top.
  const float up = static_cast<float>(world().gui().screenHeight()) - pointer.y;
  return {pointer.x, up - kBelowPointer, 0};
}

void TooltipInstance::placeAt(engine::Vector3 pos) {
  transform().setPosition(pos);
  if (auto* rect = gameObject().getComponent<engine::RectTransform>()) {
    const engine::Rect parent = rect->parentScreenRectBottomLeft();
    // Both anchors go to the parent's lower-left corner, so the offset is measured from there:
    // with that corner at (100, 50), a target of (300, 482) becomes (200, 432).
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {pos.x - parent.x, pos.y - parent.y};
  }
}

void TooltipInstance::ShowTooltip(const ItemCollectorPtr& itemCol, engine::Vector3 pos) {
  if (!itemCol || MouseLock::mouseLocked) return;
  Item = itemCol;
  placeAt(pos);
  gameObject().setActive(true);
}

void TooltipInstance::ShowTooltip(const ItemCollectorPtr& itemCol, engine::Vector3 pos, const std::string& type) {
  if (!itemCol) return;
  if (PanelsManager* panels = panelsManager.get()) {
    // Closing comes first, otherwise it would also close the page just opened.
    panels->DisableAllPanels();
    panels->OpenPanelByName(type);
  }
  Item = itemCol;
  placeAt(pos);
  gameObject().setActive(true);
}

engine::Routine TooltipInstance::OnHover(std::shared_ptr<const engine::PointerEventData> eventData,
                                         ItemCollectorPtr itemCol) {
  while (hover && !MouseLock::mouseLocked) {
    // The virtual call reaches a subclass's override, which may clear `hover`; the loop notices
    // that after the wait.
    ShowTooltip(itemCol, positionBelow(eventData ? eventData->position : engine::Vector2{}));
    co_await engine::wait::endOfFrame();
  }
  HideTooltip();
}

TooltipDetails* TooltipDetails::Instance(engine::World& world) {
  if (TooltipDetails* t = tooltip.get()) return t;
  for (TooltipDetails* t : world.findObjectsOfType<TooltipDetails>(true)) {
    tooltip = t;
    return t;
  }
  return nullptr;
}

void TooltipDetails::start() {
  tooltip = this;
  TooltipInstance::start();
}

void TooltipDetails::ShowTooltip(const ItemCollectorPtr& itemCol, engine::Vector3 pos) {
  if (!itemCol || !itemCol->Item || MouseLock::mouseLocked) return;
  if (engine::Text* header = Header.get()) header->text = itemCol->Item->ItemName;
  if (engine::Text* content = Content.get()) content->text = itemCol->Item->Description;
  // The base call below still shows this tooltip once; clearing `hover` then ends OnHover, which
  // hides it.
  if (TooltipUsing* use = TooltipUsing::Instance.get(); use && use->gameObject().activeInHierarchy()) hover = false;
  TooltipInstance::ShowTooltip(itemCol, pos);
}

HALVIK_COMPONENT(TooltipInstance) {
  type.field("panelsManager", &TooltipInstance::panelsManager);
  type.field("hover", &TooltipInstance::hover);
  type.op("HideTooltip", &TooltipInstance::HideTooltip);
}

HALVIK_COMPONENT(TooltipDetails) {
  type.inherits<TooltipInstance>();
  type.field("Header", &TooltipDetails::Header);
  type.field("Content", &TooltipDetails::Content);
}
