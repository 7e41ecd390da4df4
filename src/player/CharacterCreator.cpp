/*
 * Keeps the list of saved characters and the current choice, and passes the chosen name to the
 * game manager. start() finds the other objects and reads the stored index without checking it;
 * OpenCharacter() reloads the list, brings the index into range, copies the entry into
 * currentCharacter and then calls SetCharacter(), which works from that copy.
 */
#include "player/CharacterCreator.h"

#include <algorithm>

#include "game/GameManager.h"
#include "kit/CharacterSystem.h"
#include "kit/PlayerSave.h"
#include "platform/core/World.h"
#include "platform/services/SettingsStore.h"
#include "player/PlayerManager.h"
#include "ui/StyleManager.h"

void CharacterCreator::start() {
  indexDelete = -1;
  Save = world().findObjectOfType<PlayerSave>();
  gameManage = world().findObjectOfType<GameManager>();
  playerManage = world().findObjectOfType<PlayerManager>();
  if (!skin)
    if (StyleManager* styles = world().findObjectOfType<StyleManager>()) skin = styles->GetSkin(0);
  if (PlayerSave* save = Save.get()) Characters = save->LoadAllCharacters();
  indexCharacter = world().settings().getInt(kIndexKey, 0);
}

// The easing goes by frames, not by time: 1 becomes 0.9, then 0.81, and about 0.35 after ten
// frames.
void CharacterCreator::update() { delta += (0.0f - delta) / 10.0f; }

void CharacterCreator::OpenCharacter() {
  State = 0;
  indexDelete = -1;
  delta = 1.0f;
  if (PlayerSave* save = Save.get()) Characters = save->LoadAllCharacters();
  // Nothing saved: there is no character to choose, and clamping into an empty list would
  // read past it.
  if (Characters.empty()) return;
  // The stored index may be older than the list: 7 with three saved characters becomes 2, and a
  // negative value becomes 0.
  indexCharacter = std::clamp(indexCharacter, 0, static_cast<int>(Characters.size()) - 1);
  currentCharacter = Characters[static_cast<std::size_t>(indexCharacter)];
  PlayerIndex = currentCharacter.CharacterIndex;
  SetCharacter();
}

void CharacterCreator::SetCharacter() {
  indexDelete = -1;
  PlayerIndex = currentCharacter.CharacterIndex;
  // With no templates there is no range to clamp into, so it returns here and UserName keeps its
  // value.
  if (CharacterBase.empty()) return;
  PlayerIndex = std::clamp(PlayerIndex, 0, static_cast<int>(CharacterBase.size()) - 1);
  if (GameManager* gm = gameManage.get()) gm->UserName = currentCharacter.PlayerName;
}

HALVIK_COMPONENT(CharacterCreator) {
  type.field("skin", &CharacterCreator::skin);
  type.field("PlayerIndex", &CharacterCreator::PlayerIndex);
  type.field("CharacterBase", &CharacterCreator::CharacterBase);
  type.field("State", &CharacterCreator::State);
  type.field("CharactersIcon", &CharacterCreator::CharactersIcon);
  type.field("scrollPosition", &CharacterCreator::scrollPosition);
  type.op("OpenCharacter", &CharacterCreator::OpenCharacter);
  type.op("SetCharacter", &CharacterCreator::SetCharacter);
}
