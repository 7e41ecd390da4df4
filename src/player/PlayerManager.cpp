/*
 * Spawns characters and tracks which one is the local player's. The request methods all end in
 * InstantiatePlayerObject, which picks a template and a spawner, passes on the identity, calls the
 * player save and, for the game manager's own PlayerID, sets playingCharacter. That reference
 * steers the rest: while it is empty during play, update searches the scene for a character to
 * adopt and onGUI spawns a new one unless DisabledSpawn is set; while it is filled, update runs
 * the save timer.
 */
#include "player/PlayerManager.h"

#include <vector>

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterManager.h"
#include "kit/MouseLock.h"
#include "kit/PlayerSave.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/Gui.h"
#include "player/PlayerSpawner.h"
#include "ui/StyleManager.h"

void PlayerManager::RequestSpawnPlayer() { spawnAt(-1); }

// A negative or out-of-range spawner means a random one, so -1 is the plain request. Identity,
// preset and team are read from the managers at the moment of the call; without both managers
// nothing is spawned.
void PlayerManager::spawnAt(int spawner) {
  GameManager* gm = Halvik::gameManager.get();
  CharacterManager* characters = Halvik::characterManager.get();
  if (!gm || !characters) return;
  InstantiatePlayerObject(gm->PlayerID, gm->UserID, gm->UserName, gm->CharacterKey, characters->CharacterIndex,
                          gm->Team, spawner);
}

void PlayerManager::RequestSpawnWithTeam(const std::string& team) {
  engine::Log::info("Request Spawn with team :" + team);
  // Stored before spawnAt, which reads the team back from the game manager. It stays there, so
  // later automatic respawns use the same team.
  if (GameManager* gm = Halvik::gameManager.get()) gm->Team = team;
  spawnAt(-1);
}

void PlayerManager::RequestSpawnWithTeamSpawner(const std::string& team, int spawner) {
  engine::Log::info("Request spawn with team spawner :" + team + " at " + std::to_string(spawner));
  if (GameManager* gm = Halvik::gameManager.get()) gm->Team = team;
  spawnAt(spawner);
}

// Takes the whole identity from the caller and leaves the game manager's Team as it is. The new
// character becomes playingCharacter only if playerID equals the game manager's PlayerID.
void PlayerManager::RequestSpawn(const std::string& playerID, const std::string& userID, const std::string& userName,
                                 const std::string& characterKey, int index, const std::string& team, int spawner) {
  InstantiatePlayerObject(playerID, userID, userName, characterKey, index, team, spawner);
}

bool PlayerManager::InstantiatePlayerObject(const std::string& playerID, const std::string& userID,
                                            const std::string& userName, const std::string& characterKey, int index,
                                            const std::string& team, int spawner) {
  CharacterManager* characters = Halvik::characterManager.get();
  if (!characters || index < 0 || index >= static_cast<int>(characters->CharacterPresets.size())) return false;
  engine::GameObject* prefab = characters->CharacterPresets[static_cast<size_t>(index)].CharacterPrefab.get();
  std::vector<PlayerSpawner*> spawners = world().findObjectsOfType<PlayerSpawner>();
  const int count = static_cast<int>(spawners.size());
  // With three spawners, 0 to 2 are kept, while -1 or 3 is replaced by a random index. With none,
  // the check below returns before the index is used.
  if (spawner < 0 || spawner >= count) spawner = engine::Random::range(0, count);
  // A template without a character would be spawned again at every interface pass, never
  // becoming the playing character: it counts as no template.
  if (!prefab || !prefab->getComponent<CharacterSystem>() || count == 0) return false;

  engine::GameObject& object = spawners[static_cast<size_t>(spawner)]->Spawn(*prefab);
  CharacterSystem& character = *object.getComponent<CharacterSystem>();
  character.ReceivePlayerInfo(playerID, team, characterKey, userName, userID);
  if (PlayerSave* save = Halvik::playerSave.get()) {
    save->InstantiateCharacter(character,
                               PlayerSave::SaveKey(userID, world().scenes().activeScene().name, characterKey, userName));
  }
  if (GameManager* gm = Halvik::gameManager.get())
    if (playerID == gm->PlayerID) {
      playingCharacter = &character;
      spawnFixedTime = world().time().fixedTime;
    }
  engine::Log::info("Instantiate character : " + character.CharacterKey);
  MouseLock::mouseLocked = true;
  return true;
}

void PlayerManager::Reset() {
  ManualSpawn = false;
  DisabledSpawn = false;
  SavePlayer = savePlayerTemp;
}

void PlayerManager::RemovePlayerCharacter(const std::string& /*id*/) {}

void PlayerManager::findPlayerCharacter() {
  for (CharacterSystem* c : world().findObjectsOfType<CharacterSystem>())
    if (c->IsMine) {
      playingCharacter = c;
      return;
    }
}

void PlayerManager::OnPlaying() {
  if (!playingCharacter) {
    findPlayerCharacter();
    return;
  }
  PlayerSave* save = Halvik::playerSave.get();
  if (!save) return;
  const double now = world().time().time;
  // With timeTemp at 10 and SaveInterval at 5, frames before 15 s return here; one at 15.02 s
  // moves timeTemp to 15.02, so the next check passes from 20.02 s. The time moves on even when
  // SavePlayer is false.
  if (now < static_cast<double>(timeTemp) + SaveInterval) return;
  timeTemp = static_cast<float>(now);
  if (SavePlayer) save->SavePlayer(*playingCharacter);
}

void PlayerManager::awake() {
  // Taken here as well as at start: a game restarted before this manager's first frame must
  // get the scene's value back from Reset, not the false a copy not yet taken would give.
  savePlayerTemp = SavePlayer;
}

void PlayerManager::start() {
  savePlayerTemp = SavePlayer;
  if (!skin)
    if (StyleManager* styles = Halvik::styleManager.get()) skin = styles->GetSkin(0);
}

void PlayerManager::update() {
  GameManager* gm = Halvik::gameManager.get();
  if (gm && gm->IsPlaying) OnPlaying();
}

void PlayerManager::onGUI() {
  // Applied before the returns below, so the skin is set even while spawning is disabled.
  if (skin) world().gui().setSkin(skin);
  if (DisabledSpawn) return;
  GameManager* gm = Halvik::gameManager.get();
  // A successful spawn sets playingCharacter, which ends the respawning on later passes; a failed
  // one leaves it empty and is tried again on the next pass.
  if (!gm || !gm->IsPlaying || playingCharacter) return;
  engine::GameObject* black = BlackIns.get();
  if (black) black->setActive(false);
  RequestSpawnPlayer();
  if (black) black->setActive(true);
}

HALVIK_COMPONENT(PlayerManager) {
  type.field("playingCharacter", &PlayerManager::playingCharacter);
  type.field("SaveInterval", &PlayerManager::SaveInterval);
  type.field("SavePlayer", &PlayerManager::SavePlayer);
  type.field("ManualSpawn", &PlayerManager::ManualSpawn);
  type.field("DisabledSpawn", &PlayerManager::DisabledSpawn);
  type.field("timeTemp", &PlayerManager::timeTemp);
  type.field("savePlayerTemp", &PlayerManager::savePlayerTemp);
  type.field("BlackIns", &PlayerManager::BlackIns);
  type.field("skin", &PlayerManager::skin);
  type.op("RequestSpawnPlayer", &PlayerManager::RequestSpawnPlayer);
  type.op("RequestSpawnWithTeam", &PlayerManager::RequestSpawnWithTeam);
  type.op("Reset", &PlayerManager::Reset);
  type.op("RemovePlayerCharacter", &PlayerManager::RemovePlayerCharacter);
}
