#include "kit/HitMark.h"

#include "platform/core/GameObject.h"

void HitMark::start() {
  if (!DamageManage) DamageManage = gameObject().getComponentInParent<DamageManager>();
}

void HitMark::OnHit(DamagePackage pack) {
  // A hit can arrive before this component's first frame (an explosion in the frame it spawned).
  if (!DamageManage) DamageManage = gameObject().getComponentInParent<DamageManager>();
  DamageManager* target = DamageManage.get();
  if (!target) return;
  const float scaled = static_cast<float>(pack.Damage) * DamageMult;
  target->ApplyDamage(damageFromFloat(scaled), pack.Direction, pack.ID, pack.Team);
}

HALVIK_COMPONENT(HitMark) {
  type.field("DamageManage", &HitMark::DamageManage);
  type.field("DamageMult", &HitMark::DamageMult);
  type.op("OnHit", &HitMark::OnHit);
}
