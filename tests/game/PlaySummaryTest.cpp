// The line a headless run ends with: seconds played and the counted events, in words.
#include "game/PlaySummary.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "support/TestWorld.h"

namespace {

using PlaySummaryTest = testing_support::WorldTest;

// The untouched world comes first, to fix the wording for zero: plural nouns and "finish not
// reached". The second half then uses counts of one, two and three, so that singular and plural
// both appear.
TEST_F(PlaySummaryTest, SaysWhatHappenedInWordsWithOneAndManyAndNothing) {
  EXPECT_EQ(playSummary(world()),
            "halvik: played 0.0 s: seen 0 times, 0 chases, 0 catches, 0 items picked up, 0 doors opened, finish not reached");
  engine::TraceSystem& trace = world().system<engine::TraceSystem>();
  // Counts raised directly by tally and those raised through traceEvent end up in the same
  // summary.
  trace.tally("seen");
  trace.tally("chase");
  engine::traceEvent(world(), "catch", {{"by", "Neighbor"}});
  engine::traceEvent(world(), "catch", {{"by", "Neighbor"}});
  engine::traceEvent(world(), "pickup", {{"item", "Key"}});
  for (int i = 0; i < 3; ++i) engine::traceEvent(world(), "door", {{"door", "Door1"}});
  engine::traceEvent(world(), "finish");
  // At 60 frames a second, 90 frames make the 1.5 s expected below.
  frames(90);
  EXPECT_EQ(playSummary(world()),
            "halvik: played 1.5 s: seen 1 time, 1 chase, 2 catches, 1 item picked up, 3 doors opened, finish reached");
}

}  // namespace
