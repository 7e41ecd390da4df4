#pragma once
// Small helpers the interface components share: a share of a maximum that never divides by
// zero, and numbers written the way the screens show them.
#include <string>

namespace ui {

/// value / maximum; 0 when the maximum is 0 (or the result is not a number), so a bar with
/// nothing to measure shows empty. Not clamped above: an over-full value draws wider.
float shareOf(float value, float maximum);

/// A float in its shortest decimal form ("50", "25.5", "0.1").
std::string floatText(float value);

}  // namespace ui
