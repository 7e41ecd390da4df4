#include "platform/services/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// PCG32 (XSH RR). The stream constant is fixed so that only the seed picks the sequence.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 54;

struct Pcg32 {
  uint64_t state = 0;
  uint64_t inc = (kStream << 1u) | 1u;

  uint32_t next() {
    uint64_t old = state;
    state = old * kMultiplier + inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
  }
  void reseed(uint64_t seed) {
    state = 0;
    inc = (kStream << 1u) | 1u;
    next();
    state += seed;
    next();
  }
};

Pcg32 makeDefault() {
  Pcg32 g;
  g.reseed(0);
  return g;
}

Pcg32 gen = makeDefault();

// Uniform in [0, span) for 1 <= span <= 2^32, by rejecting the short top bucket so that
// every value is equally likely.
uint32_t bounded(uint64_t span) {
  if (span >= (uint64_t{1} << 32)) return gen.next();
  auto s = static_cast<uint32_t>(span);
  uint32_t threshold = (0u - s) % s;
  for (;;) {
    uint32_t r = gen.next();
    if (r >= threshold) return r % s;
  }
}

// A coordinate in [-1, 1]. Products and sums are kept in separate statements so that no
// compiler fuses them into platform-dependent multiply-adds.
float signedUnit() { return Random::range(-1.0f, 1.0f); }

}  // namespace

void Random::seed(uint64_t s) { gen.reseed(s); }

uint32_t Random::next32() { return gen.next(); }

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + bounded(span));
}

float Random::value() {
  constexpr uint32_t kSteps = 1u << 24;  // every step is exact in a float
  return static_cast<float>(bounded(uint64_t{kSteps} + 1)) / static_cast<float>(kSteps);
}

float Random::range(float minInclusive, float maxInclusive) {
  float t = value();
  // Weighted sum rather than min + (max - min) * t: exact at both ends and no overflow for
  // bounds of opposite sign near the float limits.
  float a = minInclusive * (1.0f - t);
  float b = maxInclusive * t;
  float r = a + b;
  float lo = std::min(minInclusive, maxInclusive);
  float hi = std::max(minInclusive, maxInclusive);
  return std::clamp(r, lo, hi);
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    float x = signedUnit();
    float y = signedUnit();
    float z = signedUnit();
    float xx = x * x;
    float yy = y * y;
    float zz = z * z;
    float s = xx + yy;
    s += zz;
    if (s <= 1.0f) return {x, y, z};
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p = insideUnitSphere();
    float xx = p.x * p.x;
    float yy = p.y * p.y;
    float zz = p.z * p.z;
    float s = xx + yy;
    s += zz;
    // Points very near the centre would lose precision when scaled up; drawing again keeps
    // the directions uniform.
    if (s < 1e-4f) continue;
    float len = std::sqrt(s);
    return {p.x / len, p.y / len, p.z / len};
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    float x = signedUnit();
    float y = signedUnit();
    float xx = x * x;
    float yy = y * y;
    float s = xx + yy;
    if (s <= 1.0f) return {x, y};
  }
}

}  // namespace engine
