#pragma once
// GameManager: remembers who plays which level, starts a single-player game, loads the level and,
// once it has loaded, asks the player manager to spawn the local character. Its object survives
// scene loads, so one game manager lives from the first scene that holds it until QuitGame (or
// the finish trigger) removes it. Every game of this build is single-player; the multiplayer
// shape (player ID, team, offline flag, the network level-loaded routine) is kept for the
// network game.
//
// Engine moments: wake (marks its object to survive scene loads), start (writes "landingpage",
// reads "user_name"), per-frame (clears IsRefreshing, refreshes CurrentLevel), scene loaded (the
// level-loaded handling, after the new scene woke and before it starts).
// Messages: SceneLoadLevel sends "OnNetworkLoadedLevel" (no argument, no receiver required) to
// every active object two frames after its load request.
// Routines: SceneLoadLevel.
//
// Settings-store keys (all strings):
//   "landingpage"  written at start: the scene the game was launched into; QuitGame returns there.
//   "user_name"    written when a single-player game starts; read at start into UserName.
//   "StartScene"   written when the game's level has loaded (also by the main menu's level
//                  choice); the main menu starts there next time.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class GameManager : public engine::Component {
 public:
  std::string UserName;        // default "": the player's name
  std::string Team;            // default "": the local player's team
  std::string UserID;          // default "": the device's user ID, filled by the kit's player save
  std::string CharacterKey;    // default "": key of the selected saved character
  bool OfflineMode = false;    // true for a single-player game (set by CreateGame)
  std::string PlayingLevel;    // level scene of the current game
  std::string CurrentLevel;    // the loaded scene, refreshed every frame
  bool IsRefreshing = false;   // raised by Refresh until the next per-frame step
  bool IsPlaying = false;      // true while a game is played; spawning and saving need it
  int lastLevelPrefix = 0;     // level prefix of the last SceneLoadLevel
  std::string PlayerID;        // the local player's ID; "0" once a game has been created

  /// Prepares a new game without loading anything.
  void CreateGame(const std::string& startlevel, bool multiplayer);
  /// Resets the players list (one record, ID "0") and the player manager.
  void RestartGame();
  /// Starts the game prepared by CreateGame; only single-player games start here.
  void StartGame(const std::string& level);
  /// Requests the level's load and marks the game as playing before the level exists.
  void StartSinglePlayerGame(const std::string& level);
  /// Records the level and requests its load; the prefix is not used.
  void StartLoadLevel(const std::string& level, int levelPrefix);
  /// Loads the level, waits two frames, then sends "OnNetworkLoadedLevel" to every active object.
  engine::Routine SceneLoadLevel(std::string level, int levelPrefix);
  /// Ends the game and returns to the landing scene (removing this game manager); in the landing
  /// scene itself it only clears the players list.
  void QuitGame();
  void Refresh();

  void awake() override;
  void start() override;
  void update() override;
  void onSceneLoaded() override;

 private:
  std::string loadedSceneName() const;
};
