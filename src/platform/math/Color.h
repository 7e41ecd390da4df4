#pragma once
// RGBA colour in 0..1 with the engine's equality: components within 1e-5 count as equal.
#include <cmath>
#include <ostream>

#include "platform/math/Mathf.h"

namespace engine {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  /// Components within a small epsilon count as equal, so a colour copied through a material
  /// still equals the original.
  bool operator==(const Color& o) const {
    constexpr float eps = 1e-5f;
    return std::fabs(r - o.r) < eps && std::fabs(g - o.g) < eps && std::fabs(b - o.b) < eps &&
           std::fabs(a - o.a) < eps;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
  /// Linear blend with t clamped to 0..1.
  static Color lerp(Color x, Color y, float t) {
    t = mathf::clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine
