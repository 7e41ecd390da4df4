#pragma once
// GameServer: the host settings of a local-network co-operative game. The game carries no
// network transport: hosting only sets flags, and nothing ever connects. What the single-player
// road needs of it is isActive, which the game manager raises once the level has loaded and which
// the kit's players list checks before refreshing its records. The address and port are shown
// and edited by the network form (ConnectionInfo).
//
// Engine moments: none. Messages: none. Routines: none.
#include <string>

#include "platform/core/Component.h"

class GameServer : public engine::Component {
 public:
  std::string ServerName = "HV_coop";     // name of the hosted game
  int Port = 25000;                       // server port
  int MaxPlayer = 32;                     // player limit
  std::string IPServer = "127.0.0.1";     // server address; logged by a connection attempt
  std::string FacilitatorIP;              // default ""
  std::string MasterServerIP;             // default ""
  int MasterServerPort = 23466;
  int FacilitatorPort = 50005;
  bool LanOnly = false;   // default false: local network only (the menu's master-server switch)
  bool UseNat = false;    // default false: cleared whenever a server starts LAN-only
  bool isActive = false;  // default false: true once the game's level has loaded

  /// Not active yet; no NAT for a LAN-only server.
  void StartServer();
  /// The device's IPv4 address in dotted text: of several, the last one listed; "" for none.
  /// Blocks on the system's name lookup.
  std::string GetLocalIPAddress() const;
  /// A player connected to this server: nothing happens (there is no transport).
  void OnPlayerConnected() {}
};
