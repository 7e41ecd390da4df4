#pragma once
// What the house's components look up in the scene: the neighbour's marker (the renderer of the
// object named "Cone") and the chase colour on it, the local player's character, and the way a
// caught character leaves the game.
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"

namespace engine {
class World;
}

namespace house {

/// Name of the neighbour's marker object, which watchers without a marker of their own use.
inline constexpr const char* kMarkerName = "Cone";

/// The renderer of the active object named "Cone", or null.
engine::Renderer* findMarker(engine::World& world);

/// The marker's material colour equals `chase` (the engine's colour equality). A missing
/// marker shows nothing.
bool showsColor(engine::Renderer* marker, const engine::Color& chase);

/// The local player's character: the player manager's playing character, or else the active
/// object named "Character_Salary(Clone)"; null when there is none.
engine::GameObject* findLocalCharacter(engine::World& world);

/// Removes a caught character at the end of the frame. Its saved position and hit points are
/// forgotten, as at a death, so that the next character starts at a spawner instead of in the
/// neighbour's arms; what it carried stays saved. Its dead replacement follows as always.
void removeCaughtCharacter(engine::GameObject& character);

}  // namespace house
