/*
 * Opens a heads-up page when a character uses the box and closes the pages on exit. Opened links
 * the two: an exit with no opening before it leaves the heads-up pages alone.
 */
#include "kit/ItemStocker.h"

#include "game/Halvik.h"
#include "kit/CharacterHUDCanvas.h"
#include "platform/core/GameObject.h"

void ItemStocker::start() {
  // An inventory set beforehand is kept.
  if (!inventory) inventory = gameObject().getComponent<CharacterInventory>();
}

void ItemStocker::Pickup(CharacterSystem* character) {
  ObjectTrigger::Pickup(character);
  if (!character || !inventory) return;
  Opened = true;
  if (CharacterHUDCanvas* hud = Halvik::Hud.get()) hud->OpenPanelByName(PanelName);
}

void ItemStocker::OnExit() {
  ObjectTrigger::OnExit();
  if (!Opened) return;
  Opened = false;
  if (CharacterHUDCanvas* hud = Halvik::Hud.get()) hud->DisableAllPanels();
}

void ItemStocker::update() { UpdateFunction(); }

HALVIK_COMPONENT(ItemStocker) {
  type.inherits<ObjectTrigger>();
  type.field("inventory", &ItemStocker::inventory);
  type.field("PanelName", &ItemStocker::PanelName);
  type.field("Opened", &ItemStocker::Opened);
}
