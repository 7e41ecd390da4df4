/*
 * Passes the clicks on a saved character's badge to the character screen, and has the screen
 * reload its list when the refresher is enabled. Each handler does nothing while its screen
 * reference is empty.
 */
#include "player/CharacterBadge.h"

#include "kit/CharacterCreatorCanvas.h"

void CharacterBadge::PlayThisCharacter() {
  CharacterCreatorCanvas* screen = CharacterCreatorS.get();
  if (screen && !CharacterData.PlayerName.empty()) screen->SelectCharacter(CharacterData);
}

void CharacterBadge::Delete() {
  // Removal goes by position, not by name, so Index must still match the screen's list when the
  // button is pressed. Unlike playing, it also works for a character without a name.
  if (CharacterCreatorCanvas* screen = CharacterCreatorS.get()) screen->RemoveCharacter(Index);
}

void CharactersBadgesRefresher::onEnable() {
  if (CharacterCreatorCanvas* screen = characterCreator.get()) startRoutine(screen->LoadCharacters());
}

HALVIK_COMPONENT(CharacterBadge) {
  type.field("GUIImage", &CharacterBadge::GUIImage);
  type.field("GUIName", &CharacterBadge::GUIName);
  type.field("GUIType", &CharacterBadge::GUIType);
  type.field("CharacterData", &CharacterBadge::CharacterData);
  type.field("Index", &CharacterBadge::Index);
  type.field("CharacterCreatorS", &CharacterBadge::CharacterCreatorS);
  type.op("PlayThisCharacter", &CharacterBadge::PlayThisCharacter);
  type.op("Delete", &CharacterBadge::Delete);
}

HALVIK_COMPONENT(CharactersBadgesRefresher) {
  type.field("characterCreator", &CharactersBadgesRefresher::characterCreator);
}
