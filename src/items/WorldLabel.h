#pragma once
// The name label of things the player looks at (items, doors, interaction points): the text in
// a 200 x 60 pixel rectangle whose top-left corner sits on the point's projection by the main
// camera, the skin's label style set to middle-centre (the change stays on the skin for labels
// drawn later). Nothing is drawn without a main camera. Call it from an interface hook.
#include <string>

#include "platform/math/Vector.h"

namespace engine {
class World;
}

namespace items {

inline constexpr float kLabelWidth = 200.0f;   // pixels
inline constexpr float kLabelHeight = 60.0f;   // pixels

void drawWorldLabel(engine::World& world, engine::Vector3 point, const std::string& text);

}  // namespace items
