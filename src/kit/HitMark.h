#pragma once
// HitMark: the hit receiver placed on hurtable objects or their body parts. It turns an "OnHit"
// (an explosion's DamagePackage) into a hit on its damage manager, scaled by how much this part
// counts (a head can take more than an arm). When the local player dealt the hit, the crosshair
// of the local character's first-person equipment shows its hit marker.
//
// Engine moments: start (finds the damage manager on its object or above when none is set).
// Messages: answers "OnHit" (DamagePackage).
// Routines: none.
#include "damage/DamagePackage.h"
#include "damage/DamageManager.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class HitMark : public engine::Component {
 public:
  engine::Ref<DamageManager> DamageManage;  // default: the first DamageManager on this object or above
  float DamageMult = 1.0f;                  // damage multiplier of this part; default 1

  /// ApplyDamage of the package's damage times DamageMult, cut toward zero, with the package's
  /// direction, ID and team.
  void OnHit(DamagePackage pack);

  void start() override;
};
