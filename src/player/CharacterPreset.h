#pragma once
// CharacterPreset: one character the player can be, as the kit's character manager lists them:
// the template to spawn and what the menus show of it. Scene files write a preset as an option
// group: {"CharacterPrefab": {"template": "Character_Salary"}, "Icon": "textures/salary.png",
// "Name": "Salary", ...}.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

struct CharacterPreset {
  engine::Ref<engine::GameObject> CharacterPrefab;  // character template (carries a CharacterSystem); default none
  engine::TexturePtr Icon;                          // the preset's picture; default none
  std::string Name;                                 // the preset's name; default ""
  std::string Description;                          // the preset's description; default ""
};

HALVIK_STRUCT(CharacterPreset) {
  s.field("CharacterPrefab", &CharacterPreset::CharacterPrefab);
  s.field("Icon", &CharacterPreset::Icon);
  s.field("Name", &CharacterPreset::Name);
  s.field("Description", &CharacterPreset::Description);
}
