/*
 * Runs the menu as a small state machine whose state is openPanel. Button handlers change that
 * name, showPanelObjects then brings the listed scene objects in line with it, and onGUI draws the
 * matching set of buttons on each interface pass. The choices made on the way (level, user name,
 * preset or saved character) stay in this component until EnterWorld hands them to the managers
 * and starts the game, so a game has to be created by SinglePlayer or HostGame beforehand unless
 * the player is joining one.
 */
#include "kit/MainMenuManager.h"

#include <algorithm>

#include "game/GameClient.h"
#include "game/GameManager.h"
#include "game/GameServer.h"
#include "game/Halvik.h"
#include "kit/CharacterCreatorCanvas.h"
#include "kit/CharacterManager.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/GuiSkinFile.h"

namespace {

constexpr float kButtonWidth = 260;   // pixels
constexpr float kButtonHeight = 50;   // pixels
constexpr float kButtonStep = 60;     // pixels from one button's top to the next

}  // namespace

// An empty stored value leaves SceneStart at its configured level. The last call applies the
// initial openPanel to the scene objects, which may have been left active or inactive in the
// scene.
void MainMenuManager::start() {
  const std::string stored = world().settings().getString("StartScene");
  if (!stored.empty()) SceneStart = stored;
  showPanelObjects();
}

void MainMenuManager::update() {
  engine::GameObject* preloader = Preloader.get();
  if (!preloader) return;
  const GameClient* client = Halvik::gameClient.get();
  const bool connecting = client && client->isConnecting;
  // Calls setActive only when the state differs, not on every frame. With no client, connecting is
  // false and the preloader is hidden.
  if (preloader->activeSelf() != connecting) preloader->setActive(connecting);
}

// Compares each entry's name with openPanel. A name that no entry carries, such as a panel made
// only of drawn buttons, hides all listed objects.
void MainMenuManager::showPanelObjects() {
  // Hide first, then show, so a panel listed twice or sharing an object with another ends up shown.
  for (const MenuPanel& panel : Panels)
    if (engine::GameObject* o = panel.Panel.get(); o && panel.Name != openPanel && o->activeSelf()) o->setActive(false);
  for (const MenuPanel& panel : Panels)
    if (engine::GameObject* o = panel.Panel.get(); o && panel.Name == openPanel && !o->activeSelf()) o->setActive(true);
}

void MainMenuManager::SinglePlayer() {
  if (engine::GameObject* loading = LoadingObjects.get()) loading->setActive(true);
  GameManager* gm = Halvik::gameManager.get();
  if (gm) gm->CreateGame(SceneStart, false);
  // Prefills the name field, so the player can enter the world without typing. The game manager's
  // name wins over the default when it is not empty.
  userName = gm && !gm->UserName.empty() ? gm->UserName : DefaultUserName;
  CharacterManager* characters = Halvik::characterManager.get();
  selectedCharacter = characters ? characters->CharacterIndex : 0;
  OpenPanelByName(kLoadCharacterPanel);
}

// Picking a preset also forgets the saved character, which sends EnterWorld down its preset
// branch. An index outside the list returns before anything changes: with three presets, 0 to 2
// are accepted and 3 leaves both choices as they were.
void MainMenuManager::SelectCharacter(int index) {
  CharacterManager* characters = Halvik::characterManager.get();
  if (!characters || index < 0 || index >= static_cast<int>(characters->CharacterPresets.size())) return;
  savedCharacter = {};
  selectedCharacter = index;
  characters->SetCharacter(index);
  if (GameManager* gm = Halvik::gameManager.get())
    gm->CharacterKey = CharacterManager::PresetKey(characters->CharacterPresets[static_cast<size_t>(index)]);
}

// The identity is written to the managers before StartGame is called. A saved character counts as
// chosen when its key is not empty; otherwise the typed name and the picked preset are used.
void MainMenuManager::EnterWorld() {
  GameManager* gm = Halvik::gameManager.get();
  if (!gm) return;
  if (!savedCharacter.CharacterKey.empty()) {
    // A saved character plays under its own name and key, so it finds its own save.
    if (CharacterManager* characters = Halvik::characterManager.get())
      characters->SetCharacter(savedCharacter.CharacterIndex);
    gm->UserName = savedCharacter.PlayerName;
    gm->CharacterKey = savedCharacter.CharacterKey;
  } else {
    gm->UserName = userName.empty() ? DefaultUserName : userName;
    // Applied again here because SinglePlayer sets only selectedCharacter. Without this call, a
    // player who never clicked a preset would start without CharacterKey being set from it.
    SelectCharacter(selectedCharacter);
  }
  gm->StartGame(SceneStart);
  OpenPanelByName(kConnectingPanel);
}

void MainMenuManager::LevelSelected(const std::string& name) {
  SceneStart = name;
  world().settings().setString("StartScene", name);
}

void MainMenuManager::OpenPanelByName(const std::string& name) {
  // Reopening the open panel must not touch previousPanel; it would then equal openPanel, and
  // going back would lead to the same panel.
  if (name == openPanel) return;
  previousPanel = openPanel;
  openPanel = name;
  showPanelObjects();
}

// The history is one step deep and falls back to "Main" after each use. From "Main" to
// "LoadCharacter" to "NewCharacter", the first call returns to "LoadCharacter" and sets
// previousPanel to "Main", so the second call returns to "Main".
void MainMenuManager::OpenPreviousPanel() {
  if (openPanel == kLoadCharacterPanel)
    if (engine::GameObject* loading = LoadingObjects.get()) loading->setActive(false);
  const std::string back = previousPanel;
  previousPanel = kMainPanel;
  openPanel = back;
  showPanelObjects();
}

void MainMenuManager::NetworkGame() { OpenPanelByName(kNetworkPanel); }

// Differs from SinglePlayer in passing true to CreateGame, and it leaves the open panel as it is.
void MainMenuManager::HostGame() {
  if (GameManager* gm = Halvik::gameManager.get()) gm->CreateGame(SceneStart, true);
}

void MainMenuManager::StartNetworkGame() {
  HostGame();
  OpenPanelByName(kLoadCharacterPanel);
}

void MainMenuManager::ConnectByAddress() { OpenPanelByName(kLoadCharacterPanel); }

void MainMenuManager::UseMasterServer(bool use) {
  // Stored even when there is no game server, so the drawn switch still follows the click.
  useMasterServer = use;
  if (GameServer* server = Halvik::gameServer.get()) server->LanOnly = !use;
}

// Stays in force until SelectCharacter accepts a preset. A character with an empty key counts as
// none.
void MainMenuManager::UseSavedCharacter(const CharacterSaveData& character) { savedCharacter = character; }

void MainMenuManager::QuitGame() { world().application().quit(); }

std::string MainMenuManager::CharacterButtonText(int index) const {
  CharacterManager* characters = Halvik::characterManager.get();
  if (!characters || index < 0 || index >= static_cast<int>(characters->CharacterPresets.size())) return {};
  return CharacterManager::PresetKey(characters->CharacterPresets[static_cast<size_t>(index)]);
}

// Buttons start at cy - 60 and follow every 60 pixels. With "Settings" the last two tops are cy +
// 60 and cy + 120; without it "Quit" moves up to cy + 60.
void MainMenuManager::drawMain(float cx, float cy) {
  engine::Gui& gui = world().gui();
  if (gui.button(engine::Rect(cx - kButtonWidth / 2, cy - 60, kButtonWidth, kButtonHeight), "Single Player"))
    SinglePlayer();
  if (gui.button(engine::Rect(cx - kButtonWidth / 2, cy, kButtonWidth, kButtonHeight), "Network Game")) NetworkGame();
  float y = cy + kButtonStep;
  // The menu draws nothing of its own for "Settings", so the button appears only if a scene object
  // is listed under that name.
  const bool hasSettings = std::any_of(Panels.begin(), Panels.end(), [](const MenuPanel& p) { return p.Name == kSettingsPanel; });
  if (hasSettings) {
    if (gui.button(engine::Rect(cx - kButtonWidth / 2, y, kButtonWidth, kButtonHeight), "Settings"))
      OpenPanelByName(kSettingsPanel);
    y += kButtonStep;
  }
  if (gui.button(engine::Rect(cx - kButtonWidth / 2, y, kButtonWidth, kButtonHeight), "Quit")) QuitGame();
}

void MainMenuManager::drawLoadCharacter(float cx, float cy) {
  // Compact, so name, five presets and the buttons fit a 720-pixel-high screen.
  constexpr float kToggleStep = 44;  // pixels
  constexpr float kToggleHeight = 40;
  engine::Gui& gui = world().gui();
  const float x = cx - kButtonWidth / 2;
  // With five presets, the rows begin at cy - 150 and take 5 * 44 = 220 pixels, which puts "Enter
  // World" at cy + 75 and the last row at cy + 135, ending at cy + 185. On a 720-pixel screen (cy
  // = 360) that spans 130 to 545.
  const float top = cy - 230;
  gui.label(engine::Rect(x, top, kButtonWidth, 30), "Name");
  userName = gui.textField(engine::Rect(x, top + 30, kButtonWidth, 40), userName, 24);
  float y = top + 80;
  CharacterManager* characters = Halvik::characterManager.get();
  const int count = characters ? static_cast<int>(characters->CharacterPresets.size()) : 0;
  for (int i = 0; i < count; ++i, y += kToggleStep) {
    // Read afresh for each row, so after a click on a higher row the rows below it already see the
    // new selection in the same pass.
    const bool picked = i == selectedCharacter;
    // Clicking the picked character again keeps it picked.
    if (gui.toggle(engine::Rect(x, y, kButtonWidth, kToggleHeight), picked, CharacterButtonText(i)) && !picked)
      SelectCharacter(i);
  }
  y += 5;
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Enter World")) EnterWorld();
  y += kButtonStep;
  // Two halves with a 6-pixel gap: (260 - 6) / 2 = 127, so the second button starts at x + 133 and
  // ends at x + 260, level with the full-width ones.
  const float half = (kButtonWidth - 6) / 2;
  if (gui.button(engine::Rect(x, y, CharacterScreen ? half : kButtonWidth, kButtonHeight), "Back")) OpenPreviousPanel();
  if (CharacterScreen && gui.button(engine::Rect(x + half + 6, y, half, kButtonHeight), "New Character"))
    OpenPanelByName(kNewCharacterPanel);
}

void MainMenuManager::drawNewCharacter(float cx, float cy) {
  engine::Gui& gui = world().gui();
  const float x = cx - kButtonWidth / 2;
  // Below the preset cards, which sit in the upper half of the screen.
  gui.label(engine::Rect(x, cy + 60, kButtonWidth, 30), "Name");
  // Edits the same userName as the "LoadCharacter" panel, so a name typed there carries over to
  // this one.
  userName = gui.textField(engine::Rect(x, cy + 90, kButtonWidth, 40), userName, 24);
  if (gui.button(engine::Rect(x, cy + 140, kButtonWidth, kButtonHeight), "Create")) {
    engine::GameObject* screen = CharacterScreen.get();
    // Creation is left to the canvas on CharacterScreen; without that object or component the
    // click does nothing.
    if (CharacterCreatorCanvas* canvas = screen ? screen->getComponent<CharacterCreatorCanvas>() : nullptr)
      canvas->CreateCharacter(userName.empty() ? DefaultUserName : userName);
  }
  if (gui.button(engine::Rect(x, cy + 140 + kButtonStep, kButtonWidth, kButtonHeight), "Back")) OpenPreviousPanel();
}

void MainMenuManager::drawEnterWorld(float cx, float cy) {
  engine::Gui& gui = world().gui();
  const float x = cx - kButtonWidth / 2;
  std::string who = savedCharacter.PlayerName;
  if (CharacterManager* characters = Halvik::characterManager.get()) {
    const int i = savedCharacter.CharacterIndex;
    // An index outside the preset list leaves the label with the player name alone.
    if (i >= 0 && i < static_cast<int>(characters->CharacterPresets.size()))
      who += " - " + CharacterManager::PresetKey(characters->CharacterPresets[static_cast<size_t>(i)]);
  }
  gui.label(engine::Rect(x, cy - 70, kButtonWidth, 30), who);
  if (gui.button(engine::Rect(x, cy - 30, kButtonWidth, kButtonHeight), "Enter World")) EnterWorld();
  if (gui.button(engine::Rect(x, cy - 30 + kButtonStep, kButtonWidth, kButtonHeight), "Back")) OpenPreviousPanel();
}

// Six rows, 60 pixels apart, run from cy - 160 to "Back" at cy + 140.
void MainMenuManager::drawNetwork(float cx, float cy) {
  engine::Gui& gui = world().gui();
  const float x = cx - kButtonWidth / 2;
  float y = cy - 160;
  const bool use = gui.toggle(engine::Rect(x, y, kButtonWidth, kButtonHeight), useMasterServer, "Master server");
  // The toggle returns its state on every pass, so the server is told only when that state has
  // changed.
  if (use != useMasterServer) UseMasterServer(use);
  y += kButtonStep;
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Host")) HostGame();
  y += kButtonStep;
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Network Game")) StartNetworkGame();
  y += kButtonStep;
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Join"))
    if (GameClient* client = Halvik::gameClient.get()) client->AttemptConnectToServer();
  y += kButtonStep;
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Connect")) ConnectByAddress();
  y += kButtonStep;
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Back")) OpenPreviousPanel();
}

// The chain below tests openPanel once per pass and draws one panel. A click that switches panels
// therefore lets the current one finish drawing, and the new one appears on the next pass.
void MainMenuManager::onGUI() {
  engine::Gui& gui = world().gui();
  if (skin) gui.setSkin(skin);
  const float w = static_cast<float>(gui.screenWidth());
  // Halved as an integer before the cast, so the centre falls on a whole pixel: a width of 1281
  // gives 640.
  const float cx = static_cast<float>(gui.screenWidth() / 2);
  const float cy = static_cast<float>(gui.screenHeight() / 2);
  const engine::GuiStyle* title = skin ? skin->findStyle("Title") : nullptr;
  // The other panels need the top of the screen (preset cards, the name and five presets).
  if (openPanel == kMainPanel || openPanel == kNetworkPanel) gui.label(engine::Rect(0, cy - 200, w, 80), "Halvik", title);
  if (openPanel == kMainPanel)
    drawMain(cx, cy);
  else if (openPanel == kLoadCharacterPanel)
    drawLoadCharacter(cx, cy);
  else if (openPanel == kNewCharacterPanel)
    drawNewCharacter(cx, cy);
  else if (openPanel == kEnterWorldPanel)
    drawEnterWorld(cx, cy);
  else if (openPanel == kNetworkPanel)
    drawNetwork(cx, cy);
  else if (openPanel == kConnectingPanel)
    gui.label(engine::Rect(0, cy, w, 30), "Connecting...");
}

// Registers the configured fields and the operations. Running state such as openPanel, userName
// and savedCharacter is not registered.
HALVIK_COMPONENT(MainMenuManager) {
  type.field("SceneStart", &MainMenuManager::SceneStart);
  type.field("DefaultUserName", &MainMenuManager::DefaultUserName);
  type.field("LoadingObjects", &MainMenuManager::LoadingObjects);
  type.field("skin", &MainMenuManager::skin);
  type.field("Panels", &MainMenuManager::Panels);
  type.field("Preloader", &MainMenuManager::Preloader);
  type.field("CharacterScreen", &MainMenuManager::CharacterScreen);
  type.op("SinglePlayer", &MainMenuManager::SinglePlayer);
  type.op("SelectCharacter", &MainMenuManager::SelectCharacter);
  type.op("EnterWorld", &MainMenuManager::EnterWorld);
  type.op("LevelSelected", &MainMenuManager::LevelSelected);
  type.op("OpenPanelByName", &MainMenuManager::OpenPanelByName);
  type.op("OpenPreviousPanel", &MainMenuManager::OpenPreviousPanel);
  type.op("QuitGame", &MainMenuManager::QuitGame);
  type.op("NetworkGame", &MainMenuManager::NetworkGame);
  type.op("HostGame", &MainMenuManager::HostGame);
  type.op("StartNetworkGame", &MainMenuManager::StartNetworkGame);
  type.op("ConnectByAddress", &MainMenuManager::ConnectByAddress);
  type.op("UseMasterServer", &MainMenuManager::UseMasterServer);
}
