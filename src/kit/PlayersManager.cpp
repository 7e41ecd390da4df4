/*
 * Keeps the players in a plain vector searched from the front by ID. AddPlayer looks before it
 * appends, and UpdatePlayerInfo goes through it, so neither makes a second record for an ID.
 */
#include "kit/PlayersManager.h"

#include <algorithm>

#include "game/Halvik.h"
#include "platform/core/World.h"

void PlayersManager::ClearPlayers() { PlayerList.clear(); }

PlayerData& PlayersManager::AddPlayer(const std::string& id) {
  if (PlayerData* existing = GetPlayerData(id)) return *existing;
  // Growing the vector may move every record, so pointers and references obtained earlier must not
  // be used after a new player is added.
  PlayerData& p = PlayerList.emplace_back();
  p.ID = id;
  p.IsConnected = true;
  return p;
}

void PlayersManager::UpdatePlayerInfo(const std::string& id, int score, int dead, const std::string& name,
                                      const std::string& team, const std::string& gameKey, bool isconnected) {
  PlayerData& p = AddPlayer(id);
  p.Score = score;
  p.Dead = dead;
  p.Name = name;
  p.Team = team;
  p.GameKey = gameKey;
  p.ConnectedTime = static_cast<float>(world().time().time);
  p.IsConnected = isconnected;
}

PlayerData* PlayersManager::GetPlayerData(const std::string& id) {
  for (PlayerData& p : PlayerList)
    if (p.ID == id) return &p;
  return nullptr;
}

// Static, so that ConnectedCount can pass it straight to count_if as the predicate.
bool PlayersManager::IsConnected(const PlayerData& player) {
  return player.IsConnected && player.GameKey == Halvik::GameKeyVersion;
}

int PlayersManager::ConnectedCount() const {
  return static_cast<int>(std::count_if(PlayerList.begin(), PlayerList.end(), &PlayersManager::IsConnected));
}

HALVIK_COMPONENT(PlayersManager) {
  type.op("ClearPlayers", &PlayersManager::ClearPlayers);
}
