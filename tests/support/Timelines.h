#pragma once
// Scripted input for tests that drive a running World: a timeline written with times counted from
// "now", played by the same player `halvik --input` uses.
#include <string>

#include "platform/core/World.h"

namespace testing_support {

/// Schedules `timeline` (the --input format) with every event time counted from the current game
/// time. Answers the parser's error, or "" when the timeline was accepted.
std::string playTimelineFromNow(engine::World& world, const std::string& timeline);

}  // namespace testing_support
