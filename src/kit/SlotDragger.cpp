/*
 * Turns mouse and touch input into drags between item slots. Each update first tracks the mouse
 * for Enter and Exit events, then handles the mouse button, then the touches. pickUp stores the
 * pressed slot's object in dragged_, and letGo raises a Drop event on whatever lies under the
 * release point; moving the item is left to the receiver of that event. finger_ tells who owns the
 * drag, with -1 for the mouse.
 */
#include "kit/SlotDragger.h"

#include "kit/DropStockArea.h"
#include "kit/ItemSlotTrigger.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/interface/PointerEvents.h"
#include "platform/interface/RectTransform.h"
#include "ui/DropSwapItem.h"
#include "ui/GUIItemCollector.h"

namespace {

// The right and far vertical edges are excluded, so slots that touch do not both claim a point: x
// 100 with width 50 covers 100 up to, but not including, 150.
bool under(const engine::Component& c, engine::Vector2 at) {
  auto* rect = c.gameObject().getComponent<engine::RectTransform>();
  if (!rect) return false;
  const engine::Rect r = rect->screenRect();
  return at.x >= r.x && at.x < r.x + r.width && at.y >= r.y && at.y < r.y + r.height;
}

// The last-made of the components of type T under the point: later widgets draw on top.
template <class T>
T* topmostUnder(engine::World& world, engine::Vector2 at, const engine::GameObject* except = nullptr) {
  T* found = nullptr;
  for (T* c : world.findObjectsOfType<T>())
    if (&c->gameObject() != except && c->isActiveAndEnabled() && under(*c, at)) found = c;
  return found;
}

}  // namespace

GUIItemCollector* SlotDragger::widgetUnder(engine::Vector2 at) {
  // Searching the world is repeated only when the collector's change count differs from the one
  // seen last. Widgets may be disabled or destroyed in between, so each is checked again below.
  if (widgetsSeen_ != GUIItemCollector::shownChanges()) {
    widgetsSeen_ = GUIItemCollector::shownChanges();
    widgets_.clear();
    for (GUIItemCollector* w : world().findObjectsOfType<GUIItemCollector>()) widgets_.emplace_back(w);
  }
  GUIItemCollector* found = nullptr;
  for (const engine::Ref<GUIItemCollector>& ref : widgets_)
    if (GUIItemCollector* w = ref.get();
        w && w->isActiveAndEnabled() && !w->gameObject().isDestroyPending() && under(*w, at))
      found = w;
  return found;
}

void SlotDragger::pickUp(engine::Vector2 at) {
  GUIItemCollector* widget = widgetUnder(at);
  // Pressing an empty slot starts no drag, yet its trigger is still selected.
  dragged_ = widget && widget->Item ? &widget->gameObject() : nullptr;
  if (widget)
    if (auto* trigger = widget->gameObject().getComponent<ItemSlotTrigger>()) trigger->Select();
}

void SlotDragger::track(engine::Vector2 at) {
  GUIItemCollector* widget = widgetUnder(at);
  engine::GameObject* now = widget ? &widget->gameObject() : nullptr;
  engine::GameObject* before = under_.get();
  // Events are raised only when the widget changes; the old one gets Exit before the new one gets
  // Enter.
  if (now == before) return;
  engine::PointerEventData event;
  event.position = at;
  event.pointerDrag = dragged_;
  if (before) {
    event.pointerEnter = before;
    engine::raisePointerEvent(*before, engine::PointerEvent::Exit, event);
  }
  under_ = now;
  if (now) {
    event.pointerEnter = now;
    engine::raisePointerEvent(*now, engine::PointerEvent::Enter, event);
  }
}

void SlotDragger::letGo(engine::Vector2 at) {
  engine::GameObject* source = dragged_.get();
  // Cleared before the event goes out, so the drag is over whether or not a target is found.
  dragged_ = nullptr;
  if (!source) return;
  engine::GameObject* target = nullptr;
  // A slot wins over a stock area even where the two overlap, and the dragged object itself is
  // excluded as a target.
  if (auto* slot = topmostUnder<DropSwapItem>(world(), at, source)) target = &slot->gameObject();
  else if (auto* area = topmostUnder<DropStockArea>(world(), at, source)) target = &area->gameObject();
  if (!target) return;
  engine::PointerEventData event;
  event.position = at;
  event.pointerDrag = source;
  event.pointerPress = source;
  event.pointerEnter = target;
  engine::raisePointerEvent(*target, engine::PointerEvent::Drop, event);
}

void SlotDragger::update() {
  const engine::Input& input = world().input();
  track(input.mousePosition());
  if (input.getMouseButtonDown(0)) {
    finger_ = -1;
    pickUp(input.mousePosition());
  } else if (finger_ < 0 && input.getMouseButtonUp(0)) {
    letGo(input.mousePosition());
  }
  for (const engine::Touch& touch : input.touches()) {
    // A second finger cannot take over while something is being dragged.
    if (touch.phase == engine::TouchPhase::Began && !dragged_) {
      finger_ = touch.fingerId;
      pickUp(touch.position);
    } else if (touch.fingerId == finger_ &&
               (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)) {
      finger_ = -1;
      // A cancelled touch abandons the drag without raising Drop.
      if (touch.phase == engine::TouchPhase::Ended) letGo(touch.position);
      else dragged_ = nullptr;
    }
  }
}

HALVIK_COMPONENT(SlotDragger) {}
