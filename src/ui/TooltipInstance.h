#pragma once
// TooltipInstance: the base of the tooltips that follow the pointer over an item slot (the item
// details, and the kit's use and trade tooltips). A tooltip is its panel object, shown (active)
// or hidden (inactive); it never shows while the pointer drives the camera look
// (MouseLock.mouseLocked), and a frame with the lock set hides it.
// TooltipDetails: the item-details tooltip -- the slot's item name and description -- of which
// the scene has one; it gives way to the use tooltip when that one is open.
//
// Engine moments: wake and start (find the panel manager on the object; start hides), per-frame
// (hides while the pointer is locked). TooltipDetails start registers it as the scene's one.
// Routines: OnHover (one step a frame while the pointer rests on the slot).
// Messages: none.
#include <memory>
#include <string>

#include "items/ItemCollector.h"
#include "kit/PanelsManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/PointerEvents.h"
#include "platform/math/Vector.h"

class TooltipInstance : public engine::Component {
 public:
  /// Pixels between the pointer and the tooltip's pivot, below it.
  static constexpr float kBelowPointer = 18.0f;

  engine::Ref<PanelsManager> panelsManager;  // the PanelsManager on this object, or none
  ItemCollectorPtr Item;                     // default none: the slot shown
  bool hover = false;                        // the pointer still rests on the slot

  /// Follows the pointer of `eventData` (read afresh every frame) while `hover` is set and the
  /// pointer is not locked, then hides the tooltip once.
  virtual engine::Routine OnHover(std::shared_ptr<const engine::PointerEventData> eventData, ItemCollectorPtr itemCol);
  /// Shows the tooltip for the slot at `pos` (interface pixels, y up from the screen's bottom)
  /// unless the pointer is locked.
  virtual void ShowTooltip(const ItemCollectorPtr& itemCol, engine::Vector3 pos);
  /// Opens the panel page `type` (all others closed) and shows the tooltip there, locked or not.
  virtual void ShowTooltip(const ItemCollectorPtr& itemCol, engine::Vector3 pos, const std::string& type);
  void HideTooltip();

  /// Where the tooltip goes for a pointer at `pointer` (pixels from the top-left corner).
  engine::Vector3 positionBelow(engine::Vector2 pointer) const;

  void awake() override;
  void start() override;
  void update() override;

 protected:
  void placeAt(engine::Vector3 pos);
};

class TooltipDetails : public TooltipInstance {
 public:
  engine::Ref<engine::Text> Header;   // default none: the item's name
  engine::Ref<engine::Text> Content;  // default none: its description

  static inline engine::Ref<TooltipDetails> tooltip;  // the scene's one
  /// The registered one; the first in the scene (then registered) when none is.
  static TooltipDetails* Instance(engine::World& world);

  using TooltipInstance::ShowTooltip;
  /// Nothing for a missing or empty slot or a locked pointer; else the texts, then the base.
  void ShowTooltip(const ItemCollectorPtr& itemCol, engine::Vector3 pos) override;

  void start() override;
};
