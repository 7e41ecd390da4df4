/*
 * Builds a single line of text from the game clock and the trace counts; without a trace system
 * each count is 0 and the finish reads "not reached".
 */
#include "game/PlaySummary.h"

#include <cstdio>

#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"

namespace {

std::string counted(int64_t n, const char* one, const char* many) {
  // Only 1 takes the singular: "1 chase", but "0 chases".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string playSummary(engine::World& world) {
  const engine::TraceSystem* t = world.findSystem<engine::TraceSystem>();
  auto n = [&](const char* kind) { return t ? t->count(kind) : 0; };
  char seconds[32];
  // Keeps one decimal, so 12.34 gives "12.3"; the size argument prevents an overrun.
  std::snprintf(seconds, sizeof seconds, "%.1f", world.time().time);
  return std::string("halvik: played ") + seconds + " s: seen " + counted(n("seen"), "time", "times") + ", " +
         counted(n("chase"), "chase", "chases") + ", " + counted(n("catch"), "catch", "catches") + ", " +
         counted(n("pickup"), "item picked up", "items picked up") + ", " +
         counted(n("door"), "door opened", "doors opened") + ", finish " +
         (n("finish") > 0 ? "reached" : "not reached");
}
