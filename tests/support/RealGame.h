#pragma once
// The game as `halvik --play LEVEL` starts it, for tests of the real content: the project's
// assets, build index 0 (the menu), then the menu's single-play road to LEVEL.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace testing_support {

/// Loads the project's content and the first scene and starts the play road to `level`. False,
/// with the loader's errors, when the content does not load.
bool launchRealPlay(engine::World& world, const std::string& level, std::vector<std::string>& errors);

}  // namespace testing_support
