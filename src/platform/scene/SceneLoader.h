#pragma once
// Scenes and templates from JSON files under an assets folder (format: docs/scene-format.md).
//
//   assets/scenes/build.json      the ordered build list and the project's layer names
//   assets/scenes/<name>.json     a scene, loaded by name
//   assets/templates/**/*.json    the template library, one template per file, found by name
//
// Loading is strict and all-or-nothing: every error of a file (not only the first) is reported
// as "FILE: JSON-POINTER: WHAT", and a file with any error creates nothing; a scene that fails
// leaves the World in the scene it had. The check step builds every component in a scratch
// copy outside the World first (asset types read their files then), so when build() runs,
// nothing is left that can fail.
//
// Engine moments: none of its own. SceneManager::loadScene* calls prepare() and then build()
// inside its batch, so the new objects wake in file order after all of them exist.
// Log: prepare(name, error) logs nothing itself; with several errors it logs each one and
// returns a one-line summary for the SceneManager to log.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"

namespace engine {

class World;
std::vector<std::string> checkAssets(const std::filesystem::path& assetsRoot);
std::vector<std::string> checkAssets(const std::vector<std::filesystem::path>& assetFolders,
                                     const std::filesystem::path& sceneFile);

/// The scene source of an assets folder: knows the build-list scenes by name, any other
/// assets/scenes/<name>.json by name, and any path ending in ".json" (the --scene FILE.json of
/// the command line) under the same rules. Asset paths in every file are relative to the
/// assets folder.
class JsonSceneSource : public SceneSource {
 public:
  /// Reads `assetsRoot`/scenes/build.json; what is wrong with it is in buildListErrors().
  JsonSceneSource(World& world, std::filesystem::path assetsRoot);
  /// Several assets folders searched in order (the command line's --assets folders, the
  /// project's last): a scene, template or asset path is taken from the first folder that has
  /// it, under that folder's confinement rules; the build list is the first folder's that has
  /// scenes/build.json.
  JsonSceneSource(World& world, std::vector<std::filesystem::path> assetFolders);
  ~JsonSceneSource() override;
  JsonSceneSource(const JsonSceneSource&) = delete;
  JsonSceneSource& operator=(const JsonSceneSource&) = delete;

  /// Scene names in build order (index 0 first).
  const std::vector<std::string>& buildList() const;
  /// Problems of the folder or of build.json ("assets/scenes/build.json: /scenes/2: ...").
  const std::vector<std::string>& buildListErrors() const;
  /// The 32 layer names: the five built in plus the build list's "layers"; "" = unnamed.
  /// The physics layer table should be given the same names.
  const std::array<std::string, 32>& layerNames() const;

  /// Loads every template file under assets/templates/ into the World's template library. All
  /// or nothing: with any error in any file, no template is created and `errors` gets every
  /// error. Templates already in the World stay; a file naming one of them is an error.
  bool loadTemplates(std::vector<std::string>& errors);

  // SceneSource
  bool has(const std::string& name) const override;
  std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override;
  /// A path gives its file name without ".json".
  std::string sceneName(const std::string& name) const override;
  /// "assets/scenes/house.json" for a name, the path as given for a .json path.
  std::string fileOf(const std::string& name) const override;

  /// Checks a scene (a name or a .json path), appending every error to `errors`; nullptr when
  /// there is any.
  std::unique_ptr<PreparedScene> prepare(const std::string& name, std::vector<std::string>& errors);
  /// The same for scene text that does not come from a file (tests, the fuzzer); `label`
  /// names it in errors.
  std::unique_ptr<PreparedScene> prepareText(std::string_view text, const std::string& label,
                                             std::vector<std::string>& errors);
  /// The file a scene name stands for (a .json path is taken as it is).
  std::filesystem::path sceneFile(const std::string& name) const;
  /// Every *.json in assets/scenes/ except build.json, as scene names, sorted.
  std::vector<std::string> sceneFilesOnDisk() const;

 private:
  friend std::vector<std::string> checkAssets(const std::vector<std::filesystem::path>& assetFolders,
                                              const std::filesystem::path& sceneFile);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// What the game does at start-up: reads the build list, loads the template library and
/// registers a JsonSceneSource on the World's scene manager (build list included); the
/// application's streaming-assets folder becomes `assetsRoot`/streaming unless it was set. False, with
/// every error in `errors`, when build.json or any template is broken; the World is then left
/// without the source.
bool loadContent(World& world, const std::filesystem::path& assetsRoot, std::vector<std::string>& errors);
bool loadContent(World& world, const std::vector<std::filesystem::path>& assetFolders, std::vector<std::string>& errors);

/// The --check-assets command: the build list, every template, and every scene of the build
/// list and of assets/scenes/, checked in a scratch World. Returns every error (empty = good).
std::vector<std::string> checkAssets(const std::filesystem::path& assetsRoot);
/// The same over several folders; with `sceneFile`, the library and that one scene file only
/// (`--check-assets FILE.json`, a level kept outside the assets folders).
std::vector<std::string> checkAssets(const std::vector<std::filesystem::path>& assetFolders,
                                     const std::filesystem::path& sceneFile);

}  // namespace engine
