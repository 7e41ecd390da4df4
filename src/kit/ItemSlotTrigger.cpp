/*
 * Turns pointer enter, rest and exit into a tooltip through two routines: entering starts the
 * wait, and a wait that runs to its end starts the tooltip's hover. Both work from pointer_, the
 * slot's own copy of the event, which exists only between enter and exit.
 */
#include "kit/ItemSlotTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "ui/GUIItemCollector.h"
#include "ui/TooltipInstance.h"

void ItemSlotTrigger::update() {
  if (pointer_) pointer_->position = world().input().mousePosition();
}

engine::Routine ItemSlotTrigger::waitThenShow() {
  co_await engine::wait::seconds(RestTime);
  TooltipDetails* details = TooltipDetails::Instance(world());
  auto* slot = gameObject().getComponent<GUIItemCollector>();
  // Tested after the wait, because the slot's item can change while the pointer rests.
  if (!details || !slot || !slot->Item || !pointer_) co_return;
  details->hover = true;
  showing_ = startRoutine(details->OnHover(pointer_, slot->Item));
}

void ItemSlotTrigger::onPointerEnter(engine::PointerEventData& event) {
  pointer_ = std::make_shared<engine::PointerEventData>(event);
  // Entering again drops the earlier wait, so RestTime counts from zero.
  stopRoutine(waiting_);
  waiting_ = startRoutine(waitThenShow());
}

void ItemSlotTrigger::onPointerExit(engine::PointerEventData&) {
  pointer_.reset();
  stopRoutine(waiting_);
  // The hover routine sees the cleared flag at its next step and hides the tooltip once.
  if (showing_.running())
    if (TooltipDetails* details = TooltipDetails::Instance(world())) details->hover = false;
}

void ItemSlotTrigger::Select() {
  stopRoutine(waiting_);
  if (TooltipDetails* details = TooltipDetails::Instance(world())) {
    details->hover = false;
    details->HideTooltip();
  }
}

HALVIK_COMPONENT(ItemSlotTrigger) {
  type.field("RestTime", &ItemSlotTrigger::RestTime);
  type.op("Select", &ItemSlotTrigger::Select);
}
