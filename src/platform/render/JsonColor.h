#pragma once
// Colours written in JSON data files (materials, interface skins): [r, g, b], [r, g, b, a] with
// values 0..1, or "#rrggbb" / "#rrggbbaa". Engine layer only (it names the JSON library).
#include <nlohmann/json.hpp>

#include "platform/math/Color.h"

namespace engine {

/// False (and `out` untouched) for anything else, including values outside 0..1.
bool colorFromJson(const nlohmann::json& v, Color& out);

}  // namespace engine
