#pragma once
// Scenes: an ordered build list (index 0 is the first scene) and the sources that can make a
// scene by name. A source first prepares a scene (parsing and checking everything it needs) and
// only then builds it, so a broken scene fails before anything of the current scene is touched.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

/// A checked scene, ready to create its objects.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
  /// Creates the scene's objects (the World wakes them afterwards, in creation order).
  virtual void build(World& world) = 0;
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// Whether this source knows the scene (a name of the build list, or a file path).
  virtual bool has(const std::string& name) const = 0;
  /// Checks the scene; on failure returns nullptr and sets `error` (file and place).
  virtual std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) = 0;
  /// The scene's display name once loaded (a file path gives its stem).
  virtual std::string sceneName(const std::string& name) const { return name; }
  /// The file the scene comes from, for messages about the level ("" for scenes made by code).
  virtual std::string fileOf(const std::string& /*name*/) const { return {}; }
};

struct SceneInfo {
  std::string name;     // "" before the first load
  int buildIndex = -1;  // position in the build list, -1 when not in it
  std::string file;     // the scene's file, "" for scenes made by code
};

/// A load that did not happen: the name asked for and the loader's one-line reason.
struct SceneLoadFailure {
  std::string name;
  std::string error;
};

class SceneManager {
 public:
  explicit SceneManager(World& w) : world_(w) {}

  void setBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  int buildIndexOf(const std::string& name) const;

  /// Registers a scene made by code.
  void registerScene(const std::string& name, std::function<void(World&)> builder);
  void addSource(std::unique_ptr<SceneSource> source);

  /// Requests a load; it happens at the end of the current frame. A later request in the same
  /// frame replaces an earlier one. The name comes from the game (content, the settings store):
  /// "house.json" means the scene "house"; a file path is refused with an error unless the
  /// command line allowed it.
  void loadScene(const std::string& name);
  /// Lets the game load this scene file by its path (the command line named it: --play FILE).
  void allowSceneFile(const std::string& path) { allowedFiles_.push_back(path); }
  void loadScene(int buildIndex);
  /// Loads at once (outside a frame: start-up, tests). Returns false and fills `error` when the
  /// scene cannot be prepared; the current scene is then left as it was.
  bool loadSceneNow(const std::string& name, std::string* error = nullptr);

  const SceneInfo& activeScene() const { return active_; }
  bool hasPendingLoad() const { return !pending_.empty(); }
  bool isLoading() const { return loading_; }
  bool knows(const std::string& name) const;
  /// Loads refused so far (unknown name, or a scene that does not prepare), oldest first; the
  /// command line turns them into its exit code.
  const std::vector<SceneLoadFailure>& failedLoads() const { return failed_; }

 private:
  friend class World;
  SceneSource* sourceFor(const std::string& name) const;
  void runPendingLoad();

  World& world_;
  std::vector<std::string> buildList_;
  std::vector<std::unique_ptr<SceneSource>> sources_;
  SceneInfo active_;
  std::string pending_;
  bool loading_ = false;
  std::vector<SceneLoadFailure> failed_;
  std::vector<std::string> allowedFiles_;
};

}  // namespace engine
