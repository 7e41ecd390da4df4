#pragma once
// GameClient: the client side of a local-network game. The game carries no transport, so a
// connection attempt only shows a connecting state (the kit's menu shows its preloader while
// isConnecting) until ConnectionTimeOut has passed. The handlers for having connected, having
// been disconnected and the server's callback are in place with their effects, but nothing in
// the game calls them.
//
// Engine moments: per-frame (ends an attempt that timed out). Messages: none. Routines: none.
// Log lines: "Connecting to : <address>", "Connected to server!", "Disconnected from server!",
// "Callback from server !!".
#include <string>

#include "platform/core/Component.h"

class GameClient : public engine::Component {
 public:
  float ConnectionTimeOut = 10.0f;  // seconds an attempt counts as running
  bool isConnecting = false;        // true while an attempt runs
  float Delay = 0.0f;               // not read by the game
  float timeConnecting = 0.0f;      // game time the attempt started, s

  /// Button: clears the players list and starts an attempt that ends by itself.
  void AttemptConnectToServer();
  /// The client has connected: the local player's record is refreshed.
  void OnConnectedToServer();
  /// The client was disconnected: back to the landing scene unless already there.
  void OnDisconnectedFromServer();
  /// The server's answer to a joining client: with a matching game key and a game in play, the
  /// server's level is loaded; another build's host is ignored.
  void PlayerConnectedCallback(const std::string& playerID, const std::string& playingLevel, int levelprefix,
                               const std::string& gameKey, bool isPlaying);

  void update() override;
};
