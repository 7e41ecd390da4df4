#pragma once
// Runs the game from the command line: sets up the World, the scenes and the scripted input,
// starts the first scene and steps frames until the given game time has passed or the game quits.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runner/CommandLine.h"

namespace engine {

class World;

struct RunHooks {
  std::filesystem::path defaultAssetsDir;  // used when --assets is not given
  /// Called after the first scene has loaded when --play LEVEL was given.
  std::function<void(World&, const std::string& level)> beginPlay;
  /// Loads every scene and template of the assets folders (or, with a file, that one scene and
  /// the templates); returns the error lines.
  std::function<std::vector<std::string>(const std::vector<std::filesystem::path>& assetFolders,
                                         const std::filesystem::path& sceneFile)>
      checkAssets;
  /// Adds the scene sources and templates of the assets folders (searched in order) to a
  /// World; false + error lines when the templates or the build list are broken.
  std::function<bool(World&, const std::vector<std::filesystem::path>& assetFolders, std::vector<std::string>& errors)>
      loadContent;
  /// The game's pointer-lock flag: while it answers true a window keeps the mouse captured.
  std::function<bool()> pointerLocked;
  /// Called once the World exists (before the first scene): the game adds its debug-overlay
  /// providers and the like.
  std::function<void(World&)> prepareWorld;
  /// The end-of-run summary of a headless run (one or a few lines for standard error), made
  /// from the counts of the run's trace events (TraceSystem::count).
  std::function<std::string(World&)> summary;
};

/// Returns the process exit code: 0 success, 1 content or runtime error, 2 bad arguments.
int runGame(const std::vector<std::string>& args, const RunHooks& hooks);

}  // namespace engine
