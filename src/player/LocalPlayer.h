#pragma once
// Who is the local player's character. The house's triggers (the finish, the neighbour's catch,
// the bed's wake-up, the light that follows the player, the interaction icon) recognise the
// salaryman's instance by its name; a character made from any other preset has another name, so
// they also accept the character the player manager is playing. Only the object itself counts,
// not its children, as the salaryman's road has always worked.
#include "platform/core/GameObject.h"

namespace player {

/// The name of the salaryman preset's instance, as the level content knows it.
inline constexpr const char* kLocalCharacterName = "Character_Salary(Clone)";

/// True when `object` is named kLocalCharacterName or is the player manager's playingCharacter.
bool isLocalPlayerCharacter(const engine::GameObject& object);

}  // namespace player
