#pragma once
// Layout of the retained interface: where a panel, card or bar sits inside its parent's
// rectangle. A Canvas marks the root of an interface tree; its rectangle is the whole screen
// (Gui::screenWidth/Height). Every RectTransform is placed in the rectangle of the nearest
// ancestor that has one (or the screen when none does):
//   anchors  (anchorMin, anchorMax) pick a sub-rectangle of the parent by fractions 0..1;
//   the rectangle's corners are  anchor corner + anchoredPosition + sizeDelta x (-pivot | 1-pivot),
// so with both anchors at one point the rectangle is sizeDelta big and its pivot sits at
// anchoredPosition from that point, and with anchors apart sizeDelta is what it adds to the
// anchored sub-rectangle. These units are interface pixels, x right and y UP from the parent's
// lower-left corner; screenRect() turns the result into the top-left convention of Gui and
// Input. The object's Transform rotation and scale are not applied to the rectangle.
//
// Engine moments: none (plain data read on demand). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace engine {

class RectTransform : public Component {
 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  Vector2 anchorMin{0.5f, 0.5f};   // fraction of the parent, 0..1
  Vector2 anchorMax{0.5f, 0.5f};   // fraction of the parent, 0..1
  Vector2 anchoredPosition;        // pixels from the anchors to the pivot
  Vector2 sizeDelta{100, 100};     // pixels (added to the anchored size)
  Vector2 pivot{0.5f, 0.5f};       // fraction of this rectangle, 0..1

  /// This rectangle relative to its own pivot (x, y of the lower-left corner; y up).
  Rect rect() const;
  /// Width and height in pixels.
  Vector2 size() const;
  /// Sets the width or height, keeping the anchors (changes sizeDelta).
  void setWidth(float width);
  void setHeight(float height);
  void setSize(Vector2 size) {
    setWidth(size.x);
    setHeight(size.y);
  }
  /// The rectangle in the parent's space, lower-left origin (the screen for a root).
  Rect rectInParent() const;
  /// The rectangle on screen in pixels from the top-left corner (x right, y down).
  Rect screenRect() const;

  /// The rectangle of the nearest ancestor with a RectTransform, lower-left origin in screen
  /// pixels; the whole screen when there is none or this object has a Canvas.
  Rect parentScreenRectBottomLeft() const;
  /// This rectangle on screen, lower-left origin.
  Rect screenRectBottomLeft() const;
};

/// The root of a retained-interface tree, drawn over the whole screen.
class Canvas : public Component {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;
  int sortingOrder = 0;  // canvases with higher orders draw on top
};

}  // namespace engine
