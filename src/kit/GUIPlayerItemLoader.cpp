/*
 * Points the inherited item grid at the local character's inventory, on enable and again in any
 * frame where a different one is found. A frame that rebuilds the grid returns before the
 * inherited UpdateFunction.
 */
#include "kit/GUIPlayerItemLoader.h"

#include "game/Halvik.h"
#include "kit/CharacterSystem.h"
#include "player/PlayerManager.h"

CharacterInventory* GUIPlayerItemLoader::localInventory() {
  PlayerManager* players = Halvik::playerManager.get();
  CharacterSystem* character = players ? players->playingCharacter.get() : nullptr;
  return character ? character->inventory.get() : nullptr;
}

void GUIPlayerItemLoader::onEnable() {
  // Set before the base onEnable, which then works with the new inventory.
  if (CharacterInventory* mine = localInventory()) currentInventory = mine;
  GUIItemLoader::onEnable();
}

void GUIPlayerItemLoader::update() {
  CharacterInventory* mine = localInventory();
  if (mine && mine != currentInventory.get()) {
    currentInventory = mine;
    UpdateGUIInventory();
    return;
  }
  // The character went away (caught): its slots are no longer shown.
  if (!currentInventory && numItem > 0) {
    UpdateGUIInventory();
    return;
  }
  UpdateFunction();
}

HALVIK_COMPONENT(GUIPlayerItemLoader) { type.inherits<GUIItemLoader>(); }
