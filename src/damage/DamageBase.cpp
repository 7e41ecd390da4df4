/*
 * Registers the damage owner's ID and team under their field names.
 */
#include "damage/DamageBase.h"

HALVIK_COMPONENT(DamageBase) {
  type.field("OwnerID", &DamageBase::OwnerID);
  type.field("OwnerTeam", &DamageBase::OwnerTeam);
}
