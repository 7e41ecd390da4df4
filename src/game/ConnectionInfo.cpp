/*
 * Carries the server's address and port between two input fields and the registered GameServer.
 * start() fills the fields and the two setters write edits back; without a registered server they
 * do nothing.
 */
#include "game/ConnectionInfo.h"

#include <charconv>

#include "game/GameServer.h"
#include "game/Halvik.h"

void ConnectionInfo::start() {
  GameServer* server = Halvik::gameServer.get();
  if (!server) return;
  // Filled without notifying, so showing the value does not count as an edit.
  if (engine::InputField* port = PortText.get()) port->setTextWithoutNotify(std::to_string(server->Port));
  if (engine::InputField* address = ServerIPText.get()) address->setTextWithoutNotify(server->IPServer);
}

void ConnectionInfo::SetServerIP(engine::InputField* num) {
  GameServer* server = Halvik::gameServer.get();
  if (server && num) server->IPServer = num->text;
}

void ConnectionInfo::SetPort(engine::InputField* num) {
  GameServer* server = Halvik::gameServer.get();
  if (!server || !num) return;
  // A whole 32-bit number, nothing before or after it.
  const std::string& text = num->text;
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // Parsing stops at the first character that does not fit, so "7777x" yields 7777 but fails the
  // end check; an overflowing number fails through error.
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) server->Port = port;
}

HALVIK_COMPONENT(ConnectionInfo) {
  type.field("PortText", &ConnectionInfo::PortText);
  type.field("ServerIPText", &ConnectionInfo::ServerIPText);
  type.op("SetServerIP", &ConnectionInfo::SetServerIP);
  type.op("SetPort", &ConnectionInfo::SetPort);
}
