#pragma once
// PlayerManager: creates the local player's character in a level and keeps track of it. When the
// game manager reports that the level has loaded, or whenever a game is played and no character
// exists, it instantiates the selected preset's template at a random ground point of one of the
// level's spawners, hands the character its identity, asks the kit's player save to restore it,
// and remembers it as playingCharacter. While the game is played it saves that character every
// SaveInterval seconds; when the character is destroyed (caught, killed) a new one is spawned at
// the next interface pass unless DisabledSpawn is set.
//
// Engine moments: wake and start (keep SavePlayer for Reset; take the style manager's skin 0),
// per-frame (adopt a lost character, the save timer), interface pass (apply the skin; respawn).
// Messages: none. Routines: none.
//
// Save key handed to the player save: user ID, "_", loaded scene, "_", character key, "_", user
// name (U1_Main_K_N).
#include <memory>
#include <string>

#include "kit/CharacterSystem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/GuiSkinFile.h"

class PlayerManager : public engine::Component {
 public:
  std::shared_ptr<engine::GuiSkin> skin;        // default: the style manager's skin 0
  engine::Ref<CharacterSystem> playingCharacter;  // the local player's character, or none
  float SaveInterval = 5.0f;                    // seconds between two saves
  bool SavePlayer = true;                       // whether the periodic save writes anything
  bool ManualSpawn = false;                     // true: the level-loaded handling does not spawn
  bool DisabledSpawn = false;                   // true: the interface pass does not respawn
  float timeTemp = 0.0f;                        // game time of the last save check that passed, s
  bool savePlayerTemp = false;                  // SavePlayer as the scene set it; Reset restores it
  engine::Ref<engine::GameObject> BlackIns;     // switched off and on around every automatic spawn
  double spawnFixedTime = -1;                   // physics time of the playing character's spawn, s

  /// Spawns with the game manager's identity and the character manager's selected preset at a
  /// random spawner.
  void RequestSpawnPlayer();
  /// Logs "Request Spawn with team :<team>", sets the game manager's Team, spawns at random.
  void RequestSpawnWithTeam(const std::string& team);
  /// Logs "Request spawn with team spawner :<team> at <spawner>", sets the game manager's Team,
  /// spawns at that spawner.
  void RequestSpawnWithTeamSpawner(const std::string& team, int spawner);
  void RequestSpawn(const std::string& playerID, const std::string& userID, const std::string& userName,
                    const std::string& characterKey, int index, const std::string& team, int spawner);
  /// ManualSpawn and DisabledSpawn off, SavePlayer back to the scene's value.
  void Reset();
  void RemovePlayerCharacter(const std::string& id);

  void awake() override;
  void start() override;
  void update() override;
  void onGUI() override;

 private:
  bool InstantiatePlayerObject(const std::string& playerID, const std::string& userID, const std::string& userName,
                               const std::string& characterKey, int index, const std::string& team, int spawner);
  void findPlayerCharacter();
  void OnPlaying();
  void spawnAt(int spawner);
};
