#pragma once
// Pointer events of the retained interface: the pointer entering and leaving a control, and a
// dragged object being dropped on one (inventory slots swapping items). A component that wants
// them implements PointerHandler next to Component:
//
//   class DropSlot : public engine::Component, public engine::PointerHandler {
//     void onDrop(engine::PointerEventData& e) override { ... e.pointerDrag ... }
//   };
//
// raisePointerEvent delivers an event to the object under the pointer: to every active and
// enabled PointerHandler component of the nearest object, starting at the target and going up
// through its ancestors, that has at least one. Tests and the InterfaceSystem raise events with
// it; the desktop backend's pointer tracking will too.
//
// EventTrigger binds the three events to operations by name in scene files (lists
// `onPointerEnter`, `onPointerExit`, `onDrop`), e.g. a preset card's "Hover".
//
// Engine moments: none of their own; handlers are called synchronously from raisePointerEvent.
// Messages: none. Routines: none.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/scene/OperationBinding.h"

namespace engine {

struct PointerEventData {
  Vector2 position;              // pixels from the top-left corner
  int button = 0;                // 0 left, 1 right, 2 middle
  Ref<GameObject> pointerDrag;   // the object being dragged; absent when nothing is
  Ref<GameObject> pointerEnter;  // the object the pointer is over
  Ref<GameObject> pointerPress;  // the object the press started on
  bool used = false;             // a handler may mark the event as dealt with
};

enum class PointerEvent { Enter, Exit, Drop };

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerEnter(PointerEventData& /*event*/) {}
  virtual void onPointerExit(PointerEventData& /*event*/) {}
  virtual void onDrop(PointerEventData& /*event*/) {}
};

/// Delivers the event (see above); answers the object whose handlers got it, or null when no
/// object from the target up has an active handler. `event.pointerEnter` is set to the target
/// for enter and exit events when it is absent.
GameObject* raisePointerEvent(GameObject& target, PointerEvent kind, PointerEventData& event);
inline GameObject* raisePointerEvent(GameObject& target, PointerEvent kind) {
  PointerEventData e;
  return raisePointerEvent(target, kind, e);
}

class EventTrigger : public Component, public PointerHandler {
 public:
  EventTrigger() = default;
  EventTrigger(const EventTrigger&) = default;

  // Scene fields "onPointerEnter", "onPointerExit" and "onDrop".
  std::vector<OperationBinding> enterBindings;
  std::vector<OperationBinding> exitBindings;
  std::vector<OperationBinding> dropBindings;

  void onPointerEnter(PointerEventData& event) override;
  void onPointerExit(PointerEventData& event) override;
  void onDrop(PointerEventData& event) override;
};

}  // namespace engine
