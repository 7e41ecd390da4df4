#pragma once
// CharacterCreatorCanvas: the kit's character screen. It lists the saved characters as badges
// (one instance of BadgePrefab per character under BadgesParent, filled with the character's
// name, its preset's name and icon), remembers which preset a new character is made from, makes
// the new character, plays a saved one and deletes one. Saved characters live in the player
// save's records (PlayerSave.h).
//
// Engine moments: none of its own; the list is rebuilt by LoadCharacters, which the badges'
// refresher starts whenever the list's panel is shown.
// Messages: none. Routines: LoadCharacters (reloads the records and rebuilds the badges; it does
// all its work before its first wait, so the list is right in the frame it is asked for).
// Operations bound to buttons: CreateCharacter (the "Create" button of the new-character panel),
// SelectCreateCharacter (int), RemoveCharacter (int).
//
// Log line: "Character created : <name> (<preset>)" when a character is made.
#include <string>
#include <vector>

#include "kit/CharacterSaveData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class CharacterCreatorCanvas : public engine::Component {
 public:
  static constexpr float kBadgeGap = 5.0f;  // pixels between two badges of the list

  engine::Ref<engine::GameObject> BadgePrefab;   // badge template (carries a CharacterBadge); default none
  engine::Ref<engine::GameObject> BadgesParent;  // the list's content object; default none
  int createIndex = 0;                           // preset of the character being created
  std::vector<CharacterSaveData> Characters;     // the saved characters, as last loaded

  /// Remembers the preset the next new character is made from.
  void SelectCreateCharacter(int index);
  /// Makes a saved character named `playerName` from the remembered preset and selects it; an
  /// empty name makes nothing.
  void CreateCharacter(const std::string& playerName);
  /// Makes the saved character the one to play: the character manager's preset, the game
  /// manager's user name and character key, then the "EnterWorld" panel.
  void SelectCharacter(const CharacterSaveData& character);
  /// Deletes the saved character at that place of Characters and reloads the list.
  void RemoveCharacter(int index);
  engine::Routine LoadCharacters();

 private:
  void rebuildBadges();
};
