#include "game/GameServer.h"

#include "platform/services/Application.h"

void GameServer::StartServer() {
  isActive = false;
  if (LanOnly) UseNat = false;
}

std::string GameServer::GetLocalIPAddress() const {
  // getaddrinfo does not hand out a SOCK_STREAM duplicate per protocol here, so "the last one
  // listed" is the last distinct address of the device's own name.
  const std::vector<std::string> addresses =
      engine::Application::ipv4AddressesOf(engine::Application::hostName());
  return addresses.empty() ? std::string() : addresses.back();
}

HALVIK_COMPONENT(GameServer) {
  type.field("ServerName", &GameServer::ServerName);
  type.field("Port", &GameServer::Port);
  type.field("MaxPlayer", &GameServer::MaxPlayer);
  type.field("IPServer", &GameServer::IPServer);
  type.field("FacilitatorIP", &GameServer::FacilitatorIP);
  type.field("MasterServerIP", &GameServer::MasterServerIP);
  type.field("MasterServerPort", &GameServer::MasterServerPort);
  type.field("FacilitatorPort", &GameServer::FacilitatorPort);
  type.field("LanOnly", &GameServer::LanOnly);
  type.field("UseNat", &GameServer::UseNat);
  type.field("isActive", &GameServer::isActive);
  type.op("StartServer", &GameServer::StartServer);
}
