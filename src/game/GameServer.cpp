#include "game/GameServer.h"

void GameServer::StartServer() {
  isActive = false;
  if (LanOnly) UseNat = false;
}

HALVIK_COMPONENT(GameServer) {
  type.field("LanOnly", &GameServer::LanOnly);
  type.field("UseNat", &GameServer::UseNat);
  type.field("isActive", &GameServer::isActive);
  type.op("StartServer", &GameServer::StartServer);
}
