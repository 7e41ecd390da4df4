/*
 * Turns "Pickup" into an "OnHit" message on the same object, limited by a clock that update
 * advances and each hit resets.
 */
#include "items/UseHit.h"

#include "damage/DamagePackage.h"
#include "kit/CharacterSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Value.h"
#include "platform/core/World.h"

void UseHit::Pickup(CharacterSystem* character) {
  // The clock starts at 1e9, so the first press counts. With a Cooldown of 0.5, a press after 0.4
  // seconds is dropped without restarting the wait.
  if (sec < Cooldown) return;
  sec = 0;
  DamagePackage pack;
  pack.Position = transform().position();
  pack.Damage = Damage;
  // Points from the character towards this object; without a character the package keeps its
  // initial direction.
  if (character) pack.Direction = (transform().position() - character->transform().position()).normalized();
  if (SoundHit) world().system<engine::AudioSystem>().playClipAtPoint(SoundHit, transform().position());
  gameObject().sendMessage("OnHit", engine::Value::record(pack), false);
}

void UseHit::update() { sec += world().time().deltaTime; }

HALVIK_COMPONENT(UseHit) {
  type.field("Damage", &UseHit::Damage);
  type.field("Cooldown", &UseHit::Cooldown);
  type.field("SoundHit", &UseHit::SoundHit);
  type.op("Pickup", &UseHit::Pickup);
}
