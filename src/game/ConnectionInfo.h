#pragma once
// ConnectionInfo: the network form of the menu, two text fields for the server's address and
// port. When it starts it shows the game server's settings; the fields' change events store what
// the player types. Any address text is taken as it is; a port that is not a whole number leaves
// the port as it was.
//
// Engine moments: start (fills the fields). Messages: none. Routines: none.
// Operations bound to the fields: SetServerIP (the address field), SetPort (the port field).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Controls.h"

class ConnectionInfo : public engine::Component {
 public:
  engine::Ref<engine::InputField> PortText;      // the port field; default none
  engine::Ref<engine::InputField> ServerIPText;  // the address field; default none

  void SetServerIP(engine::InputField* num);
  void SetPort(engine::InputField* num);

  void start() override;
};
