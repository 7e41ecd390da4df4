/*
 * Keeps a rectangle as one corner and a size; the far edges and centre are worked out on demand,
 * so changing x or y moves the whole rectangle.
 */
#pragma once
// Screen rectangle in pixels; the immediate-mode interface has its origin at the top left.
#include <ostream>

#include "platform/math/Vector.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Far edges are outside, so neighbours sharing an edge never both claim a point: from x 0 with
  // width 10, 0 is inside and 10 is not.
  constexpr bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect& o) const {
    return mathf::approximately(x, o.x) && mathf::approximately(y, o.y) && mathf::approximately(width, o.width) &&
           mathf::approximately(height, o.height);
  }
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ")";
}

}  // namespace engine
