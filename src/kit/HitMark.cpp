#include "kit/HitMark.h"

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterSystem.h"
#include "platform/core/GameObject.h"
#include "player/PlayerManager.h"
#include "ui/Crosshair.h"

namespace {

// The local player's shot landed: flash the hit marker on the crosshair of the first-person
// equipment the local character holds.
void markLocalHit(const std::string& attackerID) {
  GameManager* game = Halvik::gameManager.get();
  PlayerManager* players = Halvik::playerManager.get();
  if (!game || !players || attackerID != game->PlayerID) return;
  CharacterSystem* character = players->playingCharacter.get();
  if (!character) return;
  if (Crosshair* crosshair = character->gameObject().getComponentInChildren<Crosshair>()) crosshair->Hit();
}

}  // namespace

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
  markLocalHit(pack.ID);
}

HALVIK_COMPONENT(HitMark) {
  type.field("DamageManage", &HitMark::DamageManage);
  type.field("DamageMult", &HitMark::DamageMult);
  type.op("OnHit", &HitMark::OnHit);
}
