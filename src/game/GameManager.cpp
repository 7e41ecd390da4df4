/*
 * Takes a game from the menu's choice to a spawned character. CreateGame() records the level and
 * resets the player state, StartGame() requests the load and marks the game as playing, and
 * onSceneLoaded() completes the start once the right scene is there. IsPlaying and PlayingLevel
 * link these steps, so both must be set before the load completes. QuitGame() returns to the scene
 * that start() stored.
 */
#include "game/GameManager.h"

#include "game/GameServer.h"
#include "game/Halvik.h"
#include "kit/PlayersManager.h"
#include "kit/SceneSave.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "player/PlayerManager.h"

std::string GameManager::loadedSceneName() const { return world().scenes().activeScene().name; }

void GameManager::CreateGame(const std::string& startlevel, bool multiplayer) {
  // Cleared first, so a scene that loads before the game is started gets no spawn.
  IsPlaying = false;
  PlayingLevel = startlevel;
  OfflineMode = !multiplayer;
  PlayerID = "0";
  RestartGame();
  if (multiplayer)
    if (GameServer* server = Halvik::gameServer.get()) server->StartServer();
}

void GameManager::RestartGame() {
  if (PlayersManager* players = Halvik::playersManager.get()) {
    // Clearing before adding leaves one record, with the same ID that StartSinglePlayerGame()
    // updates later.
    players->ClearPlayers();
    players->AddPlayer("0");
  }
  if (PlayerManager* pm = Halvik::playerManager.get()) pm->Reset();
}

void GameManager::StartGame(const std::string& level) {
  // CreateGame() sets this flag, so after a multiplayer creation the call does nothing.
  if (OfflineMode) StartSinglePlayerGame(level);
}

void GameManager::StartSinglePlayerGame(const std::string& level) {
  StartLoadLevel(level, 0);
  // The load happens at the end of the frame, so everything below runs before the level exists
  // and its level-loaded handling already sees IsPlaying.
  if (PlayersManager* players = Halvik::playersManager.get())
    players->UpdatePlayerInfo("0", 0, 0, UserName, Team, Halvik::GameKeyVersion, true);
  IsPlaying = true;
  PlayerID = "0";
  world().settings().setString("user_name", UserName);
}

void GameManager::StartLoadLevel(const std::string& level, int /*levelPrefix*/) {
  // Overwrites the level given to CreateGame(), so that onSceneLoaded() compares against the scene
  // really requested.
  PlayingLevel = level;
  engine::Log::info("Single player Load level " + level);
  world().scenes().loadScene(level);
}

engine::Routine GameManager::SceneLoadLevel(std::string level, int levelPrefix) {
  engine::Log::info("Network : Loading " + level);
  lastLevelPrefix = levelPrefix;
  world().scenes().loadScene(level);
  co_await engine::wait::nextFrame();
  co_await engine::wait::nextFrame();
  // The objects are listed after the waits, when the load requested above has been carried out, so
  // those of the new level are included.
  for (engine::GameObject* o : world().activeObjects()) o->sendMessage("OnNetworkLoadedLevel");
}

void GameManager::QuitGame() {
  if (PlayersManager* players = Halvik::playersManager.get()) players->ClearPlayers();
  const std::string landing = world().settings().getString("landingpage");
  if (loadedSceneName() == landing) return;
  world().scenes().loadScene(landing);
  // This object survives scene loads, so without the explicit removal it would live on in the
  // landing scene.
  world().destroy(gameObject());
}

void GameManager::Refresh() { IsRefreshing = true; }

// The state set before a load has to be there when onSceneLoaded() reads it.
void GameManager::awake() { world().dontDestroyOnLoad(gameObject()); }

void GameManager::start() {
  world().settings().setString("landingpage", loadedSceneName());
  UserName = world().settings().getString("user_name");
}

void GameManager::update() {
  IsRefreshing = false;
  CurrentLevel = loadedSceneName();
}

void GameManager::onSceneLoaded() {
  const std::string scene = loadedSceneName();
  engine::Log::info(scene + " was loaded");
  // With PlayingLevel "A", loading a scene "B" is only logged.
  if (!IsPlaying || scene != PlayingLevel) return;
  // A level that sets ManualSpawn as it wakes, as DeathMatchMod does, keeps the spawn for itself.
  if (PlayerManager* pm = Halvik::playerManager.get())
    if (!pm->ManualSpawn) pm->RequestSpawnPlayer();
  if (GameServer* server = Halvik::gameServer.get()) server->isActive = true;
  if (SceneSave* save = Halvik::sceneSave.get()) save->LevelLoaded();
  // Reached only for the game's own level, so menu scenes are not stored here.
  world().settings().setString("StartScene", PlayingLevel);
}

HALVIK_COMPONENT(GameManager) {
  type.field("UserName", &GameManager::UserName);
  type.field("Team", &GameManager::Team);
  type.field("UserID", &GameManager::UserID);
  type.field("CharacterKey", &GameManager::CharacterKey);
  type.field("OfflineMode", &GameManager::OfflineMode);
  type.field("PlayingLevel", &GameManager::PlayingLevel);
  type.field("CurrentLevel", &GameManager::CurrentLevel);
  type.field("IsRefreshing", &GameManager::IsRefreshing);
  type.field("IsPlaying", &GameManager::IsPlaying);
  type.field("lastLevelPrefix", &GameManager::lastLevelPrefix);
  type.field("PlayerID", &GameManager::PlayerID);
  type.op("RestartGame", &GameManager::RestartGame);
  type.op("StartGame", &GameManager::StartGame);
  type.op("StartSinglePlayerGame", &GameManager::StartSinglePlayerGame);
  type.op("QuitGame", &GameManager::QuitGame);
  type.op("Refresh", &GameManager::Refresh);
}
