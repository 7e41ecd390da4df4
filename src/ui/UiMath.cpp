/*
 * Stateless number helpers that answer with zero when no usable result exists.
 */
#include "ui/UiMath.h"

#include <charconv>
#include <cmath>

namespace ui {

float shareOf(float value, float maximum) {
  if (maximum == 0.0f) return 0.0f;
  const float share = value / maximum;
  // Catches overflow and NaN, which the zero test lets through.
  return std::isfinite(share) ? share : 0.0f;
}

std::string floatText(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace ui
