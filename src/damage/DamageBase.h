#pragma once
// DamageBase: the owner's identity carried by a damage source (projectiles and explosions derive
// from it) so that the hits it makes name who caused them. No behaviour of its own, no engine
// moments, no messages, no routines.
#include <string>

#include "platform/core/Component.h"

class DamageBase : public engine::Component {
 public:
  std::string OwnerID;    // default "": ID of whoever caused the damage source
  std::string OwnerTeam;  // default "": team of that owner; "" for no team
};
