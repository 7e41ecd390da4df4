#include "kit/MainMenuManager.h"

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterManager.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Gui.h"

namespace {

constexpr float kButtonWidth = 260;   // pixels
constexpr float kButtonHeight = 50;   // pixels
constexpr float kButtonStep = 60;     // pixels from one button's top to the next

}  // namespace

void MainMenuManager::start() {
  const std::string stored = world().settings().getString("StartScene");
  if (!stored.empty()) SceneStart = stored;
}

void MainMenuManager::SinglePlayer() {
  if (engine::GameObject* loading = LoadingObjects.get()) loading->setActive(true);
  GameManager* gm = Halvik::gameManager.get();
  if (gm) gm->CreateGame(SceneStart, false);
  userName = gm && !gm->UserName.empty() ? gm->UserName : DefaultUserName;
  CharacterManager* characters = Halvik::characterManager.get();
  selectedCharacter = characters ? characters->CharacterIndex : 0;
  OpenPanelByName(kLoadCharacterPanel);
}

void MainMenuManager::SelectCharacter(int index) {
  CharacterManager* characters = Halvik::characterManager.get();
  if (!characters || index < 0 || index >= static_cast<int>(characters->CharacterPresets.size())) return;
  selectedCharacter = index;
  characters->SetCharacter(index);
  if (GameManager* gm = Halvik::gameManager.get())
    gm->CharacterKey = CharacterManager::PresetKey(characters->CharacterPresets[static_cast<size_t>(index)]);
}

void MainMenuManager::EnterWorld() {
  GameManager* gm = Halvik::gameManager.get();
  if (!gm) return;
  gm->UserName = userName.empty() ? DefaultUserName : userName;
  SelectCharacter(selectedCharacter);
  gm->StartGame(SceneStart);
  OpenPanelByName(kConnectingPanel);
}

void MainMenuManager::LevelSelected(const std::string& name) {
  SceneStart = name;
  world().settings().setString("StartScene", name);
}

void MainMenuManager::OpenPanelByName(const std::string& name) {
  if (name == openPanel) return;
  previousPanel = openPanel;
  openPanel = name;
}

void MainMenuManager::OpenPreviousPanel() {
  if (openPanel == kLoadCharacterPanel)
    if (engine::GameObject* loading = LoadingObjects.get()) loading->setActive(false);
  const std::string back = previousPanel;
  previousPanel = kMainPanel;
  openPanel = back;
}

void MainMenuManager::QuitGame() { world().application().quit(); }

std::string MainMenuManager::CharacterButtonText(int index) const {
  CharacterManager* characters = Halvik::characterManager.get();
  if (!characters || index < 0 || index >= static_cast<int>(characters->CharacterPresets.size())) return {};
  return CharacterManager::PresetKey(characters->CharacterPresets[static_cast<size_t>(index)]);
}

void MainMenuManager::drawMain(float cx, float cy) {
  engine::Gui& gui = world().gui();
  if (gui.button(engine::Rect(cx - kButtonWidth / 2, cy - 60, kButtonWidth, kButtonHeight), "Single Player"))
    SinglePlayer();
  if (gui.button(engine::Rect(cx - kButtonWidth / 2, cy, kButtonWidth, kButtonHeight), "Quit")) QuitGame();
}

void MainMenuManager::drawLoadCharacter(float cx, float cy) {
  engine::Gui& gui = world().gui();
  const float x = cx - kButtonWidth / 2;
  gui.label(engine::Rect(x, cy - 160, kButtonWidth, 30), "Name");
  userName = gui.textField(engine::Rect(x, cy - 130, kButtonWidth, 40), userName, 24);
  float y = cy - 70;
  CharacterManager* characters = Halvik::characterManager.get();
  const int count = characters ? static_cast<int>(characters->CharacterPresets.size()) : 0;
  for (int i = 0; i < count; ++i, y += kButtonStep) {
    const bool picked = i == selectedCharacter;
    // Clicking the picked character again keeps it picked.
    if (gui.toggle(engine::Rect(x, y, kButtonWidth, kButtonHeight), picked, CharacterButtonText(i)) && !picked)
      SelectCharacter(i);
  }
  if (gui.button(engine::Rect(x, y, kButtonWidth, kButtonHeight), "Enter World")) EnterWorld();
  if (gui.button(engine::Rect(x, y + kButtonStep, kButtonWidth, kButtonHeight), "Back")) OpenPreviousPanel();
}

void MainMenuManager::onGUI() {
  engine::Gui& gui = world().gui();
  if (skin) gui.setSkin(skin);
  const float w = static_cast<float>(gui.screenWidth());
  const float cx = static_cast<float>(gui.screenWidth() / 2);
  const float cy = static_cast<float>(gui.screenHeight() / 2);
  gui.label(engine::Rect(0, cy - 260, w, 60), "Halvik");
  if (openPanel == kMainPanel)
    drawMain(cx, cy);
  else if (openPanel == kLoadCharacterPanel)
    drawLoadCharacter(cx, cy);
  else if (openPanel == kConnectingPanel)
    gui.label(engine::Rect(0, cy, w, 30), "Connecting...");
}

HALVIK_COMPONENT(MainMenuManager) {
  type.field("SceneStart", &MainMenuManager::SceneStart);
  type.field("DefaultUserName", &MainMenuManager::DefaultUserName);
  type.field("LoadingObjects", &MainMenuManager::LoadingObjects);
  type.op("SinglePlayer", &MainMenuManager::SinglePlayer);
  type.op("SelectCharacter", &MainMenuManager::SelectCharacter);
  type.op("EnterWorld", &MainMenuManager::EnterWorld);
  type.op("LevelSelected", &MainMenuManager::LevelSelected);
  type.op("OpenPanelByName", &MainMenuManager::OpenPanelByName);
  type.op("OpenPreviousPanel", &MainMenuManager::OpenPreviousPanel);
  type.op("QuitGame", &MainMenuManager::QuitGame);
}
