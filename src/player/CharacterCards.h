#pragma once
// The preset cards of the character screen.
//   GUICharacterPresetLoader  lays out one card per preset in a horizontal strip under Canvas:
//                             cards 5 units apart, left to right from an offset that centres
//                             the strip in View when it fits; the canvas grows to the strip's
//                             width so a wider strip can scroll.
//   GUICharacterPreset        one card: Select (its button) opens the menu's "NewCharacter"
//                             panel with this preset chosen; Hover (pointer enter) shows its
//                             description in the loader's Description text.
//
// Engine moments: the loader's start (Draw). Messages: none. Routines: none.
// Operations bound in scenes: Draw, ClearCanvas (loader); Select, Hover (card).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "player/CharacterPreset.h"

class GUICharacterPresetLoader : public engine::Component {
 public:
  static constexpr float kCardGap = 5.0f;     // units between two cards
  static constexpr float kCardHeight = 5.0f;  // the cards' anchored height

  engine::Ref<engine::GameObject> CharacterPresetPrefab;  // the card template (a rectangle); default none
  engine::Ref<engine::GameObject> Canvas;                 // receives the cards (a rectangle); default none
  engine::Ref<engine::RectTransform> View;                // the visible area; default none
  engine::Ref<engine::Text> Description;                  // the hovered card's description; default none
  std::vector<CharacterPreset> CharacterPresets;          // the cards, in order; default none

  /// Rebuilds the strip: every old card goes, one new card per preset.
  void Draw();
  /// Destroys every child object of Canvas.
  void ClearCanvas();

  void start() override;
};

class GUICharacterPreset : public engine::Component {
 public:
  engine::Ref<engine::RawImage> GUIImage;  // shows the preset's icon; default none
  engine::Ref<engine::Text> Name;          // shows the preset's name; default none
  std::string Description;                 // shown while hovered; default ""
  int Index = 0;                           // the preset's place in the loader's list

  void Select();
  void Hover();
};
