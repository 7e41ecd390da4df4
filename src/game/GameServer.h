#pragma once
// GameServer: the host settings of a network game. Every game of this build is played on the
// device, so only the flags the game manager touches are here: a multiplayer CreateGame starts
// the server (not active yet, no NAT when LAN-only), and the game manager's level-loaded
// handling marks it active. Address, port and the client side come with the network game.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class GameServer : public engine::Component {
 public:
  bool LanOnly = false;   // default false: local network only
  bool UseNat = false;    // default false: cleared whenever a server starts LAN-only
  bool isActive = false;  // default false: true once the game's level has loaded

  void StartServer();
};
