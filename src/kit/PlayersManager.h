#pragma once
// PlayersManager: the kit's list of the players in the game, one PlayerData record per player
// ID, kept by the game manager (the local player is always ID "0") and read by the score widgets.
// A record counts as connected only while it says so and its GameKey equals the registry's
// GameKeyVersion, so a record written by another build never shows as present.
//
// Engine moments: none. Messages: none. Routines: none.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "player/PlayerData.h"

class PlayersManager : public engine::Component {
 public:
  std::vector<PlayerData> PlayerList;  // in the order the players were added

  void ClearPlayers();
  /// Adds the record of a new player: no score, no deaths, no name or team, connected, GameKey "".
  /// An ID already listed keeps its one record.
  PlayerData& AddPlayer(const std::string& id);
  /// Overwrites a player's score, deaths, name, team and game key, stamps ConnectedTime with the
  /// game time and sets IsConnected; a player not listed yet is added first.
  void UpdatePlayerInfo(const std::string& id, int score, int dead, const std::string& name, const std::string& team,
                        const std::string& gameKey, bool isconnected);
  /// The record of a player, or nullptr. Valid until the list changes.
  PlayerData* GetPlayerData(const std::string& id);
  /// The connected rule: the record says so and carries this build's GameKeyVersion.
  static bool IsConnected(const PlayerData& player);
  int ConnectedCount() const;
};
