#pragma once
// Explosion: area damage. Once, when it starts, it finds every collider within `Radius`, checks
// by one ray per collider whether a blocker (an object whose tag is in `BlockerTag`) stands
// nearer than the target among the ten nearest hits, pushes the target's rigid body away and
// hands the target's object a DamagePackage whose damage falls off linearly from `Damage` at the
// centre to 0 at `Radius` (measured to the target's pivot). An object with several colliders in
// range is treated once per collider. Then it lives on `Duration` seconds for its effects.
// An explosion of radius 0 (or less) reaches nothing.
//
// Engine moments: start. Messages sent: "OnHit" (DamagePackage) to each target's object (not
// upwards), no receiver required. Routines: none (delayed destruction).
#include <cstdint>
#include <string>
#include <vector>

#include "damage/DamageBase.h"

class Explosion : public DamageBase {
 public:
  /// Hits beyond the line of sight's extra reach past the target's pivot are not looked at.
  static constexpr float kSightReach = 0.2f;
  /// Only this many of the nearest hits are looked at for a blocker.
  static constexpr int kSightHits = 10;
  /// Upward modifier of the push, metres.
  static constexpr float kPushLift = 3.0f;

  float Duration = 3;                           // s the object lives after it starts
  float Force = 100;                            // push strength; length of the package's Direction
  float Radius = 30;                            // m
  int32_t Damage = 100;                         // at the centre
  std::vector<std::string> BlockerTag{"Scene"};  // tags that shield what lies behind them

  /// Whether the tag is one of BlockerTag (exact comparison).
  bool tagDestroyerCheck(const std::string& tag) const;

  void start() override;

 private:
  /// One hit of the line-of-sight ray.
  struct casthit {
    int32_t index = 0;  // position in the ray cast's result
    float distance = 0;  // from the centre to the hit point, m
    std::string name;   // the hit collider's name
  };
  void explode();
};
