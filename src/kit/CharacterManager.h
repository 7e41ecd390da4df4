#pragma once
// CharacterManager: the kit's list of the characters the player can be (CharacterPresets) and the
// selected one (CharacterIndex). The menu and the level each carry one; the choice made in the
// menu reaches the level through the settings store.
//
// Engine moments: wake (reads the stored choice, so the level's manager knows it before the
// level-loaded spawn). No messages, no routines.
//
// Settings-store key:
//   "kit_character_index" (int)  the preset chosen last in the menu; missing or outside this
//                                manager's list = keep CharacterIndex.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "player/CharacterPreset.h"

class CharacterManager : public engine::Component {
 public:
  static constexpr const char* kCharacterIndexKey = "kit_character_index";

  int CharacterIndex = 0;                         // selected preset number
  std::vector<CharacterPreset> CharacterPresets;  // the game's presets, by preset number

  /// Selects a preset and keeps the choice for the next scene and the next launch. A number
  /// outside the list is ignored.
  void SetCharacter(int index);
  /// The selected preset, or nullptr when CharacterIndex is outside the list.
  const CharacterPreset* SelectedPreset() const;
  /// What menus call a preset and what the game keys its character by: its Name, or the
  /// template's name when the preset has none.
  static std::string PresetKey(const CharacterPreset& preset);

  void awake() override;
};
