#pragma once
// The fixture of the brain's tests: a fresh World with a small level under construction.
#include <gtest/gtest.h>

#include <optional>

#include "AiLevel.h"
#include "support/TestWorld.h"

namespace ai_test {

class AiTest : public testing_support::WorldTest {
 protected:
  AiTest() : level(world()) {}

  /// Steps frames until `done()` holds or `limit` seconds of game time have passed; returns
  /// the game time at which it held (nullopt if it never did).
  template <class F>
  std::optional<double> runUntil(F&& done, double limit) {
    const double end = world().time().time + limit;
    while (world().time().time < end) {
      frames(1);
      if (done()) return world().time().time;
    }
    return std::nullopt;
  }
  double now() const { return const_cast<AiTest*>(this)->world().time().time; }

  AiLevel level;
};

}  // namespace ai_test
