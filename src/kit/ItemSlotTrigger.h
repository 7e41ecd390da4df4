#pragma once
// ItemSlotTrigger: the kit's slot trigger on a slot widget. Once the pointer has rested on the
// slot for RestTime seconds the scene's item-details tooltip follows it there (its OnHover);
// leaving the slot ends that, and pressing the slot (selecting it) hides the tooltip at once.
// The heads-up canvas's SlotDragger tells it where the pointer is (enter and exit events).
//
// Engine moments: per-frame (keeps the pointer position of the hover fresh).
// Pointer events: enter (starts waiting), exit (ends the hover). Messages: none.
// Routines: the wait for the pointer to rest, then the tooltip's OnHover, both owned by the slot.
#include <memory>

#include "platform/core/Component.h"
#include "platform/interface/PointerEvents.h"

class ItemSlotTrigger : public engine::Component, public engine::PointerHandler {
 public:
  float RestTime = 0.4f;  // seconds the pointer rests on the slot before the tooltip shows

  /// Selecting the slot: the details tooltip hides.
  void Select();
  bool hovering() const { return pointer_ != nullptr; }

  void update() override;
  void onPointerEnter(engine::PointerEventData& event) override;
  void onPointerExit(engine::PointerEventData& event) override;

 private:
  engine::Routine waitThenShow();
  std::shared_ptr<engine::PointerEventData> pointer_;
  engine::RoutineHandle waiting_;
  engine::RoutineHandle showing_;
};
