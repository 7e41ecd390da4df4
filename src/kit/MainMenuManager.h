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
// Saved characters: the "LoadCharacter" panel's scene objects list them (the character screen,
// CharacterCreatorCanvas, on CharacterScreen); "New Character" opens "NewCharacter", where a
// preset card is chosen and "Create" makes a character with the typed name; playing or creating
// one opens "EnterWorld", whose "Enter World" starts the game as that saved character.
// "Network Game" opens "Network": the master-server switch (the server is LAN-only when it is
// off), "Host" and "Network Game" prepare a multiplayer game ("Network Game" also opens
// "LoadCharacter"), "Join" starts the client's connection attempt, "Connect" only opens
// "LoadCharacter". The preloader object is shown exactly while the client is connecting.
//
// Panels: "Main", "LoadCharacter", "NewCharacter", "EnterWorld", "Network", "Connecting",
// "Settings". Each object listed in Panels is active exactly while its name is the open panel;
// the menu draws its own buttons for the panels it knows on top of them.
//
// The skin's custom style "Title" draws the game's name.
//
// Engine moments: start (the start level, the panel objects), per-frame (the preloader),
// interface pass (the open panel). Messages: none. Routines: none.
#include <memory>
#include <string>
#include <vector>

#include "kit/CharacterSaveData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ref.h"
#include "platform/ui/GuiSkin.h"

/// A panel of the menu made of scene objects: shown while its name is the open panel.
struct MenuPanel {
  std::string Name;                       // the panel's name, e.g. "NewCharacter"
  engine::Ref<engine::GameObject> Panel;  // its root object; default none
};

HALVIK_STRUCT(MenuPanel) {
  s.field("Name", &MenuPanel::Name);
  s.field("Panel", &MenuPanel::Panel);
}

class MainMenuManager : public engine::Component {
 public:
  static constexpr const char* kMainPanel = "Main";
  static constexpr const char* kLoadCharacterPanel = "LoadCharacter";
  static constexpr const char* kNewCharacterPanel = "NewCharacter";
  static constexpr const char* kEnterWorldPanel = "EnterWorld";
  static constexpr const char* kNetworkPanel = "Network";
  static constexpr const char* kConnectingPanel = "Connecting";
  static constexpr const char* kSettingsPanel = "Settings";

  std::string SceneStart = "house";               // level a single-player game starts in
  std::string DefaultUserName = "Player";         // user name when none is stored or typed
  engine::Ref<engine::GameObject> LoadingObjects;  // shown once single play is chosen; default none
  std::shared_ptr<engine::GuiSkin> skin;          // applied before drawing when set; default none
  std::vector<MenuPanel> Panels;                  // panels made of scene objects; default none
  engine::Ref<engine::GameObject> Preloader;      // shown while the client connects; default none
  engine::Ref<engine::GameObject> CharacterScreen;  // carries the CharacterCreatorCanvas; default none
  std::string openPanel = kMainPanel;             // the panel shown
  std::string previousPanel = kMainPanel;         // the panel OpenPreviousPanel returns to
  std::string userName;                           // the name in the "LoadCharacter" panel's field
  int selectedCharacter = 0;                      // preset picked in the "LoadCharacter" panel
  CharacterSaveData savedCharacter;               // the saved character to play; empty key = none
  bool useMasterServer = true;                    // the "Network" panel's switch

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

  /// "Network Game" in the main panel: opens "Network".
  void NetworkGame();
  /// "Host": prepares a multiplayer game of SceneStart.
  void HostGame();
  /// "Network Game" in the network panel: prepares a multiplayer game, opens "LoadCharacter".
  void StartNetworkGame();
  /// "Connect": opens "LoadCharacter".
  void ConnectByAddress();
  /// The master-server switch: the game server's LanOnly is its opposite.
  void UseMasterServer(bool use);
  /// The saved character that the next "Enter World" plays (set by the character screen).
  void UseSavedCharacter(const CharacterSaveData& character);

  void start() override;
  void update() override;
  void onGUI() override;

 private:
  void showPanelObjects();
  void drawMain(float cx, float cy);
  void drawLoadCharacter(float cx, float cy);
  void drawNewCharacter(float cx, float cy);
  void drawEnterWorld(float cx, float cy);
  void drawNetwork(float cx, float cy);
};
