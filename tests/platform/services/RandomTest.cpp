/*
 * Checks the static generator engine::Random for its exact sequence, its ranges and the spread of
 * its points. The generator's state is shared by all callers, so each test seeds it before
 * drawing, and what follows depends on that seed and on the order of calls. The remaining checks
 * run over many draws and repeat exactly from run to run because the seeds are fixed.
 */
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using engine::Random;
using engine::Vector2;
using engine::Vector3;

TEST(Random, IsThePublishedPcg32SequenceSoEverySeedReplaysTheSameEverywhere) {
  // Reference output of PCG32 for state 42, stream 54 (the pcg-c demo's first line).
  Random::seed(42);
  const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(Random::next32(), e);
}

TEST(Random, TheSameSeedGivesTheSameDrawsOfEveryKind) {
  // Seeds afresh on every call and mixes all kinds of draw, so any state that seeding fails to
  // reset, in whichever kind, makes two runs with one seed differ. Integers below 1000 are exact
  // as float, so the cast hides no difference.
  auto draw = [](uint64_t seed) {
    Random::seed(seed);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Random::range(0, 1000)));
      out.push_back(Random::range(-5.0f, 5.0f));
      out.push_back(Random::value());
      Vector3 s = Random::insideUnitSphere();
      Vector3 d = Random::onUnitSphere();
      Vector2 c = Random::insideUnitCircle();
      out.insert(out.end(), {s.x, s.y, s.z, d.x, d.y, d.z, c.x, c.y});
    }
    return out;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(Random, IntegerRangesAreHalfOpenAndReturnMinWhenEmpty) {
  Random::seed(1);
  struct Case { int min, max, lo, hi; };  // every draw must land in [lo, hi]
  const Case cases[] = {
      {0, 1, 0, 0},         {5, 5, 5, 5},     {5, 3, 5, 5},
      {-3, 3, -3, 2},       {INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 1},
      {INT_MAX - 2, INT_MAX, INT_MAX - 2, INT_MAX - 1},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = Random::range(c.min, c.max);
      ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
      ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // Small ranges are covered completely: both ends are reachable.
    if (static_cast<long long>(c.hi) - c.lo < 10) {
      // The guard above subtracts in long long because INT_MAX - 1 minus INT_MIN overflows int.
      // For {-3, 3} this expects 2 - (-3) + 1 = 6 distinct values.
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << c.min << ".." << c.max;
    }
  }
}

TEST(Random, FloatRangesIncludeBothBoundsInEitherOrder) {
  Random::seed(2);
  struct Case { float a, b; };
  // {-3.4e38f, 3.4e38f} is wider than the largest float, so a plain b - a would become infinity;
  // {3, 1} has its bounds reversed.
  const Case cases[] = {{0, 1}, {-1, 1}, {2.5f, 2.5f}, {3, 1}, {-3.4e38f, 3.4e38f}, {0.1f, 0.1f}};
  for (const Case& c : cases) {
    float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      float v = Random::range(c.a, c.b);
      ASSERT_TRUE(v >= lo && v <= hi) << v << " for " << c.a << ".." << c.b;
    }
  }
  for (int i = 0; i < 2000; ++i) {
    float v = Random::value();
    ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
  }
}

TEST(Random, SpherePointsStayInsideAndDirectionsHaveUnitLengthAndSpreadEvenly) {
  Random::seed(3);
  // With 20000 points the share within half the radius has a standard deviation of about 0.0023,
  // and the mean direction a typical length of about 0.007. The tolerances 0.01 and 0.03 below are
  // roughly four times that noise, so a smaller n would need wider ones.
  const int n = 20000;
  int innerHalf = 0;
  Vector3 sum;
  for (int i = 0; i < n; ++i) {
    Vector3 p = Random::insideUnitSphere();
    ASSERT_LE(p.sqrMagnitude(), 1.0f);
    if (p.magnitude() <= 0.5f) ++innerHalf;
    Vector3 d = Random::onUnitSphere();
    ASSERT_NEAR(d.magnitude(), 1.0f, 1e-5f);
    sum += d;
    ASSERT_LE(Random::insideUnitCircle().magnitude(), 1.0f);
  }
  // Uniform in volume: an eighth of the points lie within half the radius.
  EXPECT_NEAR(innerHalf / static_cast<double>(n), 0.125, 0.01);
  // Directions have no preferred side.
  EXPECT_LT((sum / n).magnitude(), 0.03f);
}
