/*
 * Tests an object by name first, which needs no player manager, then by address against the
 * playing character's own object.
 */
#include "player/LocalPlayer.h"

#include "game/Halvik.h"
#include "player/PlayerManager.h"

namespace player {

bool isLocalPlayerCharacter(const engine::GameObject& object) {
  if (object.name() == kLocalCharacterName) return true;
  PlayerManager* manager = Halvik::playerManager.get();
  CharacterSystem* playing = manager ? manager->playingCharacter.get() : nullptr;
  return playing && &playing->gameObject() == &object;
}

}  // namespace player
