#pragma once
// CharacterSaveData: one saved character of the kit, as the character screen lists it. Plain
// value record; the player save keeps the records in the settings store (see PlayerSave.h).
#include <string>

#include "platform/core/Reflection.h"

struct CharacterSaveData {
  std::string PlayerName;    // the name the player gave it; default ""
  std::string CharacterKey;  // the kit's unique key of the saved character; default ""
  int CharacterIndex = 0;    // the preset it was created from
};

HALVIK_STRUCT(CharacterSaveData) {
  s.field("PlayerName", &CharacterSaveData::PlayerName);
  s.field("CharacterKey", &CharacterSaveData::CharacterKey);
  s.field("CharacterIndex", &CharacterSaveData::CharacterIndex);
}
