#pragma once
// UseHit: lets the player's Use press hit the object it sits on — a board nailed across a
// doorway to tear at, a box to break open. Each press (at most one per Cooldown) hands the
// object an "OnHit" package of Damage, which the object's HitMark turns into damage on its
// damage manager; with a WoodFind on the same object the hit does nothing while the items it
// names still lie in the house (the crowbar has not been found yet).
//
// Engine moments: per-frame (the cooldown clock).
// Messages: answers "Pickup" (the character); sends "OnHit" (DamagePackage) to its own object,
// no receiver required. Routines: none.
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class CharacterSystem;

class UseHit : public engine::Component {
 public:
  int32_t Damage = 100;             // hit points each press takes, before the HitMark's multiplier
  float Cooldown = 0.5f;            // seconds between two hits at least
  engine::AudioClipPtr SoundHit;    // played at the object on each hit; default none
  float sec = 1e9f;                 // seconds since the last hit

  /// One hit, unless the last one was less than Cooldown ago.
  void Pickup(CharacterSystem* character);

  void update() override;
};
