#pragma once
// PlayerData: one record of the kit's players list (PlayersManager): who is in the game, with
// score and deaths for the score widgets and the compatibility tag that decides whether the
// record counts as connected.
#include <cstdint>
#include <string>

struct PlayerData {
  std::string ID;            // player ID inside the game ("0" for the local player)
  int32_t Score = 0;         // kills
  std::string Team;          // team name; "" for no team
  int32_t Dead = 0;          // deaths
  std::string Name;          // user name
  bool IsConnected = false;  // whether the player counts as present
  std::string GameKey;       // default "": compared with the registry's GameKeyVersion
  float ConnectedTime = 0;   // seconds of game time of the last update
  float Delay = 0;           // not used by the game's operations
};
