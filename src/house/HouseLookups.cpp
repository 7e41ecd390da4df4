/*
 * Shared lookups for the marker and the local character, plus the removal of a caught one. The
 * player manager's playing character is preferred, and the scene search by name is the fallback.
 */
#include "house/HouseLookups.h"

#include "game/Halvik.h"
#include "kit/CharacterSystem.h"
#include "kit/PlayerSave.h"
#include "platform/core/World.h"
#include "player/LocalPlayer.h"
#include "player/PlayerManager.h"

namespace house {

engine::Renderer* findMarker(engine::World& world) {
  engine::GameObject* cone = world.find(kMarkerName);
  return cone ? cone->getComponent<engine::Renderer>() : nullptr;
}

bool showsColor(engine::Renderer* marker, const engine::Color& chase) {
  // The match is exact, so a slightly different shade counts as no chase; a null marker does too.
  return marker && marker->material().color == chase;
}

engine::GameObject* findLocalCharacter(engine::World& world) {
  if (PlayerManager* manager = Halvik::playerManager.get())
    if (CharacterSystem* playing = manager->playingCharacter.get())
      if (!playing->gameObject().isDestroyPending()) return &playing->gameObject();
  return world.find(player::kLocalCharacterName);
}

void removeCaughtCharacter(engine::GameObject& character) {
  // A repeated catch before the removal completes does nothing.
  if (character.isDestroyPending()) return;
  if (auto* system = character.getComponent<CharacterSystem>())
    if (PlayerSave* save = Halvik::playerSave.get()) save->ForgetPosition(*system);
  character.world().destroy(character);
}

}  // namespace house
