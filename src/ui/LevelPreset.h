#pragma once
// LevelPreset and GUILevelPresetSelector: a level card of the level-selection menu. Pressing the
// card (Select) makes its level the one the menu starts -- the main menu stores it under
// "StartScene" -- and goes back one menu page; the card never loads the level itself.
//
// GUILevelPresetSelector engine moments: start (fills the card's picture and texts).
// Messages: none. Routines: none. Named operations: "Select".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/interface/Graphic.h"
#include "platform/render/Texture.h"

struct LevelPreset {
  std::string LevelName;  // title shown
  std::string Detail;     // description shown
  std::string SceneName;  // scene the menu starts
  engine::TexturePtr Icon;

  /// A card without any of these holds no preset (scene files always write the record).
  bool isSet() const { return !LevelName.empty() || !SceneName.empty(); }
};

HALVIK_STRUCT(LevelPreset) {
  s.field("LevelName", &LevelPreset::LevelName);
  s.field("Detail", &LevelPreset::Detail);
  s.field("SceneName", &LevelPreset::SceneName);
  s.field("Icon", &LevelPreset::Icon);
}

class GUILevelPresetSelector : public engine::Component {
 public:
  LevelPreset Level;                      // default empty: no preset
  engine::Ref<engine::RawImage> Icon;     // default none
  engine::Ref<engine::Text> Name;         // default none
  engine::Ref<engine::Text> Detail;       // default none

  void Select();

  void start() override;
};
