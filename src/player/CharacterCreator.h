#pragma once
// CharacterCreator: loads the saved characters, remembers which one was chosen last ("INDEX_CRE_CHAR",
// read when it starts; no operation of the game writes it) and copies the chosen character's
// name into the game manager. Its slide-in factor `delta` is 1 right after opening and loses a
// tenth of its value every frame.
//
// Engine moments: start (finds the player save, game manager and player manager; loads the list),
// per-frame (eases delta). Messages: none. Routines: none.
// Operations: OpenCharacter, SetCharacter.
// Settings-store key: "INDEX_CRE_CHAR" (int), the index of the last chosen saved character.
#include <memory>
#include <vector>

#include "kit/CharacterSaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"
#include "platform/ui/GuiSkin.h"

class CharacterSystem;
class GameManager;
class PlayerManager;
class PlayerSave;

class CharacterCreator : public engine::Component {
 public:
  static constexpr const char* kIndexKey = "INDEX_CRE_CHAR";

  std::shared_ptr<engine::GuiSkin> skin;                 // default: the style manager's skin 0
  int PlayerIndex = 0;                                   // preset of the chosen character
  std::vector<engine::Ref<CharacterSystem>> CharacterBase;  // character templates by preset
  engine::Ref<GameManager> gameManage;                   // found when it starts
  engine::Ref<PlayerSave> Save;                          // found when it starts
  engine::Ref<PlayerManager> playerManage;               // found when it starts
  int State = 0;                                         // screen state; 0 = main
  std::vector<engine::TexturePtr> CharactersIcon;        // icons by preset
  engine::Vector2 scrollPosition;                        // scroll of the saved-character list
  std::vector<CharacterSaveData> Characters;             // all saved characters
  CharacterSaveData currentCharacter;                    // the chosen saved character
  CharacterSaveData characterCreate;                     // the character being created
  int indexCharacter = 0;                                // index of the chosen one in Characters
  int indexDelete = -1;                                  // awaiting deletion, or -1
  float delta = 0.0f;                                    // slide-in factor, 1 easing toward 0

  /// Opens the screen: main state, slide-in from 1; with saved characters, the stored choice
  /// (clamped into the list) becomes the current character. Without any, the selection stays.
  void OpenCharacter();
  /// Applies the current character: its preset (clamped into CharacterBase) and its name.
  void SetCharacter();

  void start() override;
  void update() override;
};
