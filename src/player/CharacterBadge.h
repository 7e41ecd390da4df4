#pragma once
// The saved characters' list of the character screen.
//   CharacterBadge              one saved character: PlayThisCharacter (its play button) makes it
//                               the character to play, unless its name is empty; Delete (its
//                               delete button) removes it, without a confirmation step. The
//                               kit's screen makes the badges and fills every field.
//   CharactersBadgesRefresher   reloads the list each time its panel is shown.
//
// Engine moments: the refresher's enable. Messages: none.
// Routines: the refresher starts the screen's LoadCharacters on itself.
// Operations bound in scenes: PlayThisCharacter, Delete.
#include "kit/CharacterSaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"

class CharacterCreatorCanvas;

class CharacterBadge : public engine::Component {
 public:
  engine::Ref<engine::RawImage> GUIImage;               // the preset's icon; default none
  engine::Ref<engine::Text> GUIName;                    // the character's name; default none
  engine::Ref<engine::Text> GUIType;                    // the preset's name; default none
  CharacterSaveData CharacterData;                      // the saved character shown
  int Index = 0;                                        // its place in the screen's list
  engine::Ref<CharacterCreatorCanvas> CharacterCreatorS;  // the kit's character screen; default none

  void PlayThisCharacter();
  void Delete();
};

class CharactersBadgesRefresher : public engine::Component {
 public:
  engine::Ref<CharacterCreatorCanvas> characterCreator;  // the kit's character screen; default none

  void onEnable() override;
};
