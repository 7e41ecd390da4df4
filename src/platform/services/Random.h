#pragma once
// The game's one random generator, seeded once per run (`--seed`) so that a run can be
// replayed. It is PCG32 (64-bit state, 32-bit output) with every derived value built from
// integer arithmetic, rejection sampling and square roots only, so a seed gives the same
// numbers on every compiler, standard library and processor.
//
// Until seed() is called the generator is in the state seed(0) gives.
// Not thread-safe: the engine calls it from the game thread only.
#include <cstdint>

#include "platform/math/Vector.h"

namespace engine {

class Random {
 public:
  static void seed(uint64_t seed);

  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when
  /// maxExclusive <= minInclusive. Unbiased over the whole int range.
  static int range(int minInclusive, int maxExclusive);
  /// Uniform float between the two bounds, both included (in either order).
  static float range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1], both ends included (steps of 2^-24).
  static float value();
  /// Uniform point in the unit ball (length <= 1).
  static Vector3 insideUnitSphere();
  /// Uniform direction (length 1 within float rounding).
  static Vector3 onUnitSphere();
  /// Uniform point in the unit disc (length <= 1).
  static Vector2 insideUnitCircle();

  /// The next raw 32-bit output of the generator.
  static uint32_t next32();
};

}  // namespace engine
