/*
 * Resolves pointer presses into button clicks, then builds the list of graphics to draw and hands
 * it to the device if one is set. Both halves read the rosters that components join in awake and
 * leave in componentDestroyed. Clicks come first, so the frame already shows what their handlers
 * changed.
 */
#include "platform/interface/InterfaceSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/interface/RectTransform.h"

namespace engine {
namespace {

// The nearest canvas decides, starting with the object itself, so a nested canvas overrides the
// outer one.
int sortingOrderOf(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>()) return c->sortingOrder;
  return 0;
}

// Where a component is on screen: its object's RectTransform; null when it has none.
const RectTransform* rectOf(const Component& c) { return c.gameObject().getComponent<RectTransform>(); }

}  // namespace

// Answers the first match when names repeat. The pointer is good only until the next render, which
// clears the list.
const InterfaceDraw* InterfaceFrame::find(std::string_view objectName) const {
  for (const InterfaceDraw& d : draws)
    if (d.object == objectName) return &d;
  return nullptr;
}

Button* InterfaceSystem::buttonAt(Vector2 point) const {
  const Component* top = nullptr;
  int topOrder = 0;
  for (Component* c : hitTargets_.items()) {
    if (!c->isActiveAndEnabled()) continue;
    // A Button is not a Graphic, so the cast gives null and it stays a target.
    if (auto* g = dynamic_cast<Graphic*>(c); g && !g->raycastTarget) continue;
    const RectTransform* r = rectOf(*c);
    if (!r || !r->screenRect().contains(point)) continue;
    // Later in the list is on top within the same order; >= lets the later one win.
    int order = sortingOrderOf(c->gameObject());
    // With orders 0, 1, 0 in list order, the second target wins: the third is later but its order
    // is lower.
    if (!top || order >= topOrder) {
      top = c;
      topOrder = order;
    }
  }
  if (!top) return nullptr;
  for (Transform* t = &top->gameObject().transform(); t; t = t->parent())
    if (auto* b = t->gameObject().getComponent<Button>()) return b;
  return nullptr;
}

void InterfaceSystem::render() {
  // Presses first, so a click lands on what was on screen when the pointer went down.
  Input& in = world_.input();
  // Taken out of the member first, so a click handler that calls pressAt queues for the next
  // render and does not grow the list being walked.
  std::vector<Vector2> presses = std::move(presses_);
  presses_.clear();
  if (in.getMouseButtonDown(0)) presses.push_back(in.mousePosition());
  for (const Touch& t : in.touches())
    if (t.phase == TouchPhase::Began) presses.push_back(t.position);
  lastClicks_.clear();
  // Each press is looked up after the earlier clicks have run, so a panel opened by the first can
  // catch the second.
  for (Vector2 p : presses)
    if (Button* b = buttonAt(p); b && b->click()) lastClicks_.emplace_back(b);

  frame_.frame = world_.time().frameCount;
  frame_.draws.clear();
  graphics_.forEachActive([&](Graphic& g) {
    InterfaceDraw d;
    d.graphic = &g;
    d.object = g.gameObject().name();
    // A graphic without a RectTransform is still listed, with the default rectangle, but buttonAt
    // can never hit it.
    if (const RectTransform* r = rectOf(g)) d.rect = r->screenRect();
    d.color = g.color;
    d.sortingOrder = sortingOrderOf(g.gameObject());
    if (auto* t = dynamic_cast<Text*>(&g)) {
      d.kind = InterfaceDrawKind::Text;
      d.text = t->text;
      d.fontSize = t->fontSize;
      d.alignment = t->alignment;
    } else if (auto* i = dynamic_cast<Image*>(&g)) {
      d.kind = InterfaceDrawKind::Image;
      d.texture = i->sprite ? i->sprite->name() : std::string();
      d.fillAmount = i->fillAmount();
    } else if (auto* ri = dynamic_cast<RawImage*>(&g)) {
      d.kind = InterfaceDrawKind::RawImage;
      d.texture = ri->texture ? ri->texture->name() : std::string();
      d.uvRect = ri->uvRect;
    } else {
      // Other kinds of Graphic are left out of the frame, though they can still catch presses.
      return;
    }
    frame_.draws.push_back(std::move(d));
  });
  frame_.blur = false;
  blurs_.forEachActive([&](BlurSource&) { frame_.blur = true; });
  if (device_) device_->drawInterface(frame_);
}

// The component's kind is not known here, so every roster is told to drop it.
void InterfaceSystem::componentDestroyed(Component& c) {
  graphics_.remove(c);
  hitTargets_.remove(c);
  controls_.remove(c);
  blurs_.remove(c);
}

}  // namespace engine
