/*
 * Carries a pointer event up the hierarchy to the first object with an active handler, and lets
 * EventTrigger answer such events with scene bindings.
 */
#include "platform/interface/PointerEvents.h"

#include "platform/interface/Binding.h"

namespace engine {

GameObject* raisePointerEvent(GameObject& target, PointerEvent kind, PointerEventData& event) {
  // Records the original target, even if an ancestor ends up handling the event; a value set by
  // the caller is kept.
  if ((kind == PointerEvent::Enter || kind == PointerEvent::Exit) && !event.pointerEnter) event.pointerEnter = &target;
  for (Transform* t = &target.transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (!o.activeInHierarchy()) continue;
    // Gathered first: a handler may add components to its object.
    std::vector<PointerHandler*> handlers;
    for (const auto& c : o.components())
      if (c->isActiveAndEnabled())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.push_back(h);
    // Having a handler is enough to stop the climb: one that overrides only onPointerEnter still
    // takes a Drop, through the empty default.
    if (handlers.empty()) continue;
    for (PointerHandler* h : handlers) {
      switch (kind) {
        case PointerEvent::Enter: h->onPointerEnter(event); break;
        case PointerEvent::Exit: h->onPointerExit(event); break;
        case PointerEvent::Drop: h->onDrop(event); break;
      }
    }
    return &o;
  }
  return nullptr;
}

// No control values are passed, so an operation that needs an argument must get it from the
// binding's own "arg".
void EventTrigger::onPointerEnter(PointerEventData&) { callBindings(enterBindings, {}, *this, "onPointerEnter"); }
void EventTrigger::onPointerExit(PointerEventData&) { callBindings(exitBindings, {}, *this, "onPointerExit"); }
void EventTrigger::onDrop(PointerEventData&) { callBindings(dropBindings, {}, *this, "onDrop"); }

}  // namespace engine

HALVIK_COMPONENT_AS(engine::EventTrigger, EventTrigger) {
  type.field("onPointerEnter", &engine::EventTrigger::enterBindings);
  type.field("onPointerExit", &engine::EventTrigger::exitBindings);
  type.field("onDrop", &engine::EventTrigger::dropBindings);
}
