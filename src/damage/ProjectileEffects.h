#pragma once
// What projectile templates carry besides their damage:
//   BoundFX        plays one of `Sounds`, picked at random, on its object's audio source at every
//                  collision of its object (a grenade bouncing off the floor); silent without
//                  sounds.
//   StickerEffect  a marker with no fields and no behaviour; WeaponEffect is one too, derived
//                  from it. Templates carry them so that effects can be told apart.
//
// Engine moments: start and collision enter (BoundFX). Messages: none. Routines: none.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

class BoundFX : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> Audiosource;  // found on this object at start
  std::vector<engine::AudioClipPtr> Sounds;      // empty by default

  void start() override;
  void onCollisionEnter(const engine::Collision& collision) override;
};

class StickerEffect : public engine::Component {};

class WeaponEffect : public StickerEffect {};
