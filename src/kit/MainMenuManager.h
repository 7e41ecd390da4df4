#pragma once
// MainMenuManager: the kit's main menu, drawn with the immediate-mode interface as named panels.
// Its single-play road:
//   "Single Player"  (panel "Main") shows the loading objects, CreateGame(SceneStart, single
//                    player), and opens the "LoadCharacter" panel;
//   a preset's name  picks that character (the character manager's CharacterIndex, kept in the
//                    settings store); the stored choice, or the first preset, is picked already;
//   "Enter World"    hands the game manager the typed user name (DefaultUserName when left
//                    empty) and the character's key, StartGame(SceneStart), and opens "Connecting".
// A level card calls LevelSelected: the level to start, stored under "StartScene"; when the menu
// starts, a stored "StartScene" becomes SceneStart.
//
// Engine moments: start (the start level), interface pass (the open panel).
// Messages: none. Routines: none.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/GuiSkin.h"

class MainMenuManager : public engine::Component {
 public:
  static constexpr const char* kMainPanel = "Main";
  static constexpr const char* kLoadCharacterPanel = "LoadCharacter";
  static constexpr const char* kConnectingPanel = "Connecting";

  std::string SceneStart = "house";               // level a single-player game starts in
  std::string DefaultUserName = "Player";         // user name when none is stored or typed
  engine::Ref<engine::GameObject> LoadingObjects;  // shown once single play is chosen; default none
  std::shared_ptr<engine::GuiSkin> skin;          // applied before drawing when set; default none
  std::string openPanel = kMainPanel;             // the panel shown
  std::string previousPanel = kMainPanel;         // the panel OpenPreviousPanel returns to
  std::string userName;                           // the name in the "LoadCharacter" panel's field
  int selectedCharacter = 0;                      // preset picked in the "LoadCharacter" panel

  void SinglePlayer();
  void SelectCharacter(int index);
  void EnterWorld();
  /// A level card: the level to start, also stored under "StartScene".
  void LevelSelected(const std::string& name);
  void OpenPanelByName(const std::string& name);
  /// Back one page; leaving the "LoadCharacter" panel also hides the loading objects.
  void OpenPreviousPanel();
  void QuitGame();
  /// The text of a preset's button in the "LoadCharacter" panel ("" beyond the list).
  std::string CharacterButtonText(int index) const;

  void start() override;
  void onGUI() override;

 private:
  void drawMain(float cx, float cy);
  void drawLoadCharacter(float cx, float cy);
};
