/*
 * Runs three steps in a fixed order: content, first scene in the build list, play road. The first
 * failure ends it, and only loading content receives `errors`.
 */
#include "support/RealGame.h"

#include <filesystem>

#include "kit/PlayRoad.h"
#include "platform/scene/SceneLoader.h"

namespace testing_support {

bool launchRealPlay(engine::World& world, const std::string& level, std::vector<std::string>& errors) {
  if (!engine::loadContent(world, std::filesystem::path(HALVIK_SOURCE_DIR) / "assets", errors)) return false;
  if (!world.scenes().loadSceneNow(world.scenes().buildList().at(0))) return false;
  beginPlayRoad(world, level);
  return true;
}

}  // namespace testing_support
