/*
 * Plays a random sound at collisions through the audio source that start() looks up, and registers
 * two marker types.
 */
#include "damage/ProjectileEffects.h"

#include "platform/core/GameObject.h"
#include "platform/services/Random.h"

void BoundFX::start() { Audiosource = gameObject().getComponent<engine::AudioSource>(); }

void BoundFX::onCollisionEnter(const engine::Collision& /*collision*/) {
  // The pick below indexes Sounds, so an empty list has to return first.
  if (Sounds.empty() || !Audiosource) return;
  const int pick = engine::Random::range(0, static_cast<int>(Sounds.size()));
  Audiosource->playOneShot(Sounds[static_cast<size_t>(pick)]);
}

HALVIK_COMPONENT(BoundFX) {
  type.field("Audiosource", &BoundFX::Audiosource);
  type.field("Sounds", &BoundFX::Sounds);
}

HALVIK_COMPONENT(StickerEffect) {}

HALVIK_COMPONENT(WeaponEffect) { type.inherits<StickerEffect>(); }
