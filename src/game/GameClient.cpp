/*
 * Keeps a connection attempt as a flag with a start time, and applies what connecting,
 * disconnecting and the host's answer mean for the game's state. AttemptConnectToServer() opens an
 * attempt; update() closes it by time, the connect and disconnect handlers directly. The managers
 * and the server come from the Halvik registry, and a step whose object is not registered is left
 * out.
 */
#include "game/GameClient.h"

#include "game/GameManager.h"
#include "game/GameServer.h"
#include "game/Halvik.h"
#include "kit/PlayersManager.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

void GameClient::update() {
  // An attempt begun at 20 s with a time-out of 10 ends on the first frame later than 30 s.
  if (isConnecting && world().time().time > timeConnecting + ConnectionTimeOut) isConnecting = false;
}

void GameClient::AttemptConnectToServer() {
  if (PlayersManager* players = Halvik::playersManager.get()) players->ClearPlayers();
  isConnecting = true;
  timeConnecting = static_cast<float>(world().time().time);
  if (GameServer* server = Halvik::gameServer.get()) engine::Log::info("Connecting to : " + server->IPServer);
}

void GameClient::OnConnectedToServer() {
  engine::Log::info("Connected to server!");
  if (PlayersManager* players = Halvik::playersManager.get()) {
    GameManager* gm = Halvik::gameManager.get();
    // Without a game manager the record is still updated, with an empty name and team.
    players->UpdatePlayerInfo("0", 0, 0, gm ? gm->UserName : std::string(), gm ? gm->Team : std::string(),
                              Halvik::GameKeyVersion, true);
  }
  isConnecting = false;
}

void GameClient::OnDisconnectedFromServer() {
  if (GameManager* gm = Halvik::gameManager.get()) gm->IsPlaying = false;
  const std::string landing = world().settings().getString("landingpage");
  // In the landing scene nothing is loaded and this object stays; from elsewhere it is removed
  // along with the change of scene.
  if (world().scenes().activeScene().name != landing) {
    world().scenes().loadScene(landing);
    world().destroy(gameObject());
  }
  isConnecting = false;
  engine::Log::info("Disconnected from server!");
}

void GameClient::PlayerConnectedCallback(const std::string& playerID, const std::string& playingLevel, int levelprefix,
                                         const std::string& gameKey, bool isPlaying) {
  engine::Log::info("Callback from server !!");
  GameManager* gm = Halvik::gameManager.get();
  if (!gm) return;
  // Set before the load is requested, because GameManager::onSceneLoaded() does its work only
  // while IsPlaying is true.
  gm->IsPlaying = isPlaying;
  gm->PlayerID = playerID;
  if (isPlaying && gameKey == Halvik::GameKeyVersion) gm->StartLoadLevel(playingLevel, levelprefix);
}

HALVIK_COMPONENT(GameClient) {
  type.field("ConnectionTimeOut", &GameClient::ConnectionTimeOut);
  type.field("isConnecting", &GameClient::isConnecting);
  type.field("Delay", &GameClient::Delay);
  type.field("timeConnecting", &GameClient::timeConnecting);
  type.op("AttemptConnectToServer", &GameClient::AttemptConnectToServer);
}
