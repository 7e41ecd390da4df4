#pragma once
// One hit, as a damage source hands it to whatever it struck: explosions send it with the named
// message "OnHit" (answered by the kit's HitMark), and DamageManager::DirectDamage applies one
// directly. A plain value, copied wherever it goes.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/math/Vector.h"

struct DamagePackage {
  engine::Vector3 Position;   // world point of the hit, metres
  engine::Vector3 Direction;  // direction of the hit; its length is the strength (becomes directionHit)
  engine::Vector3 Normal;     // surface normal at the hit point, for hit effects
  int32_t Damage = 0;         // hit points to take
  std::string ID;             // ID of the attacker (owner of the damage source)
  std::string Team;           // team of the attacker; "" for no team
};

/// Hit points from a float damage figure, cut toward zero. Figures beyond the int32 range
/// saturate and NaN counts as no damage, so a wild multiplier can never wrap a hit into a heal.
inline int32_t damageFromFloat(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
