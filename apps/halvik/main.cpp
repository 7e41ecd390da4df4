// halvik: the game's executable. The engine's runner does the work; this file tells it where the
// content is and how the game's menu starts a single-player road.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NeighbourOverlay.h"
#include "game/PlaySummary.h"
#include "kit/MouseLock.h"
#include "kit/PlayRoad.h"
#include "platform/core/World.h"
#include "platform/diagnostics/DebugOverlay.h"
#include "platform/runner/Runner.h"
#include "platform/scene/SceneLoader.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  engine::RunHooks hooks;
  hooks.defaultAssetsDir = HALVIK_ASSETS_DIR;
  hooks.loadContent = [](engine::World& world, const std::vector<std::filesystem::path>& folders,
                         std::vector<std::string>& errors) { return engine::loadContent(world, folders, errors); };
  hooks.checkAssets = [](const std::vector<std::filesystem::path>& folders, const std::filesystem::path& file) {
    return engine::checkAssets(folders, file);
  };
  hooks.beginPlay = beginPlayRoad;
  hooks.pointerLocked = [] { return MouseLock::mouseLocked; };
  hooks.prepareWorld = [](engine::World& world) {
    world.system<engine::DebugOverlay>().addProvider(std::make_shared<NeighbourOverlay>());
  };
  hooks.summary = playSummary;
  return engine::runGame(args, hooks);
}
