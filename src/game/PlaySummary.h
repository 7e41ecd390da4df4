#pragma once
// The few lines a headless run ends with on standard error, so a run shows what happened in it:
// seconds of game time played, how often an agent noticed the player, chases begun, catches,
// items picked up, doors opened, and whether the finish was reached. Counted from the run's
// trace events ("seen", "chase", "catch", "pickup", "door", "finish"; docs/trace-format.md).
#include <string>

namespace engine {
class World;
}

std::string playSummary(engine::World& world);
