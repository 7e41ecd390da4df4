#pragma once
// DropSwapItem: makes a slot widget accept a dragged slot widget. Dropping exchanges the two
// slots' contents, within one inventory or between two (the player's grid and a storage box). A
// trader's slot cannot be dropped anywhere and nothing can be dropped onto one; a drop without a
// usable source or target does nothing.
//
// Engine moments: start (takes the slot widget on its object when none is set).
// Pointer events: drop (the exchange), enter and exit (nothing). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/PointerEvents.h"
#include "ui/GUIItemCollector.h"

class DropSwapItem : public engine::Component, public engine::PointerHandler {
 public:
  engine::Ref<GUIItemCollector> GUIItem;  // default: the slot widget on this object, at start

  /// The slot widget on the dragged object, or null when nothing is dragged or it has none.
  static GUIItemCollector* GetDropSprite(const engine::PointerEventData& data);

  void start() override;
  void onDrop(engine::PointerEventData& data) override;
  void onPointerEnter(engine::PointerEventData&) override {}
  void onPointerExit(engine::PointerEventData&) override {}
};
