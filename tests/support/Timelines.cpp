/*
 * Rewrites each timed line to absolute game time and hands the parsed events to the player, which
 * is left untouched on a parse error.
 */
#include "support/Timelines.h"

#include <cstdio>
#include <sstream>

#include "platform/runner/InputScript.h"

namespace testing_support {

std::string playTimelineFromNow(engine::World& world, const std::string& timeline) {
  std::string text;
  const double now = world.time().time;
  std::istringstream in(timeline);
  for (std::string line; std::getline(in, line);) {
    double t = 0;
    int used = 0;
    // Lines without a leading number are dropped. %n is not counted in the result.
    if (std::sscanf(line.c_str(), "%lf%n", &t, &used) != 1) continue;
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", now + t);
    // At time 2.5, a line starting "0.5" starts "3.0000".
    text += at + line.substr(static_cast<size_t>(used)) + "\n";
  }
  engine::InputScriptResult script = engine::parseInputScript(text, "timeline");
  if (script.error.empty()) world.system<engine::InputScriptPlayer>().setEvents(std::move(script.events));
  return script.error;
}

}  // namespace testing_support
