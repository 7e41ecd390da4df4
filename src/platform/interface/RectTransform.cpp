/*
 * Works out interface rectangles on demand from anchors, offsets and pivot. Resolving one climbs
 * through the ancestors' rectangles until a canvas or the topmost RectTransform, which are
 * measured against the screen. Nothing is cached, so a changed field or screen size shows in the
 * next call. The layout has its origin at the lower left; only screenRect flips to the top left,
 * which pointer positions use.
 */
#include "platform/interface/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Gui.h"

namespace engine {
namespace {

Rect screenBottomLeft(const Component& c) {
  return Rect(0, 0, static_cast<float>(c.world().gui().screenWidth()), static_cast<float>(c.world().gui().screenHeight()));
}

// Ancestors without a RectTransform are passed over and do not break the chain.
const RectTransform* parentRect(const RectTransform& r) {
  for (Transform* t = r.transform().parent(); t; t = t->parent())
    if (auto* p = t->gameObject().getComponent<RectTransform>()) return p;
  return nullptr;
}

// The rectangle within a parent rectangle `parent`, both lower-left origin.
Rect place(const RectTransform& r, const Rect& parent) {
  Vector2 aMin{parent.x + parent.width * r.anchorMin.x, parent.y + parent.height * r.anchorMin.y};
  Vector2 aMax{parent.x + parent.width * r.anchorMax.x, parent.y + parent.height * r.anchorMax.y};
  // In an 800x600 parent at 0,0 with anchors and pivot at 0.5, anchoredPosition (10, 0) and
  // sizeDelta (100, 40), lo is (360, 280) and hi (460, 320). With x anchors 0 and 1, position 0
  // and sizeDelta.x -20, the width is 780.
  Vector2 lo{aMin.x + r.anchoredPosition.x - r.sizeDelta.x * r.pivot.x,
             aMin.y + r.anchoredPosition.y - r.sizeDelta.y * r.pivot.y};
  Vector2 hi{aMax.x + r.anchoredPosition.x + r.sizeDelta.x * (1 - r.pivot.x),
             aMax.y + r.anchoredPosition.y + r.sizeDelta.y * (1 - r.pivot.y)};
  return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

}  // namespace

Rect RectTransform::parentScreenRectBottomLeft() const {
  if (gameObject().getComponent<Canvas>()) return screenBottomLeft(*this);
  const RectTransform* p = parentRect(*this);
  return p ? p->screenRectBottomLeft() : screenBottomLeft(*this);
}

Rect RectTransform::screenRectBottomLeft() const {
  // A canvas covers the screen whatever its fields say.
  if (gameObject().getComponent<Canvas>()) return screenBottomLeft(*this);
  return place(*this, parentScreenRectBottomLeft());
}

Rect RectTransform::rectInParent() const {
  if (gameObject().getComponent<Canvas>()) return screenBottomLeft(*this);
  const RectTransform* p = parentRect(*this);
  if (!p) return place(*this, screenBottomLeft(*this));
  Vector2 s = p->size();
  // The parent's corner is put at 0,0, so the result is relative to that corner and not to the
  // screen.
  return place(*this, Rect(0, 0, s.x, s.y));
}

Rect RectTransform::rect() const {
  Rect r = screenRectBottomLeft();
  // The pivot is the origin: width 100 with pivot.x 0.25 spans -25 to 75.
  return Rect(-pivot.x * r.width, -pivot.y * r.height, r.width, r.height);
}

Vector2 RectTransform::size() const {
  Rect r = screenRectBottomLeft();
  return {r.width, r.height};
}

void RectTransform::setWidth(float width) {
  Rect parent = parentScreenRectBottomLeft();
  // Inverts place(), where the width is the anchor span plus sizeDelta.x: parent width 800 with
  // anchors 0.25 and 0.75 spans 400, so setWidth(300) stores -100. The width follows the parent
  // afterwards unless the anchors coincide.
  sizeDelta.x = width - parent.width * (anchorMax.x - anchorMin.x);
}

void RectTransform::setHeight(float height) {
  Rect parent = parentScreenRectBottomLeft();
  sizeDelta.y = height - parent.height * (anchorMax.y - anchorMin.y);
}

Rect RectTransform::screenRect() const {
  Rect r = screenRectBottomLeft();
  float h = static_cast<float>(world().gui().screenHeight());
  // On a screen 600 high, a bottom edge at 20 and height 40 put the top edge at 540.
  return Rect(r.x, h - r.y - r.height, r.width, r.height);
}

}  // namespace engine

HALVIK_COMPONENT_AS(engine::RectTransform, RectTransform) {
  type.field("anchorMin", &engine::RectTransform::anchorMin);
  type.field("anchorMax", &engine::RectTransform::anchorMax);
  type.field("anchoredPosition", &engine::RectTransform::anchoredPosition);
  type.field("sizeDelta", &engine::RectTransform::sizeDelta);
  type.field("pivot", &engine::RectTransform::pivot);
}

HALVIK_COMPONENT_AS(engine::Canvas, Canvas) { type.field("sortingOrder", &engine::Canvas::sortingOrder); }
