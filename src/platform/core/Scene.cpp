/*
 * Turns scene names into loaded scenes. A request through loadScene is only checked and parked in
 * `pending_`; runPendingLoad later passes it to loadSceneNow, which prepares the scene, then
 * unloads the old one and builds the new one inside a batch. Sources are asked in list order and
 * the first that has the name supplies the scene.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <map>

#include "platform/core/World.h"
#include "platform/services/Log.h"

namespace engine {

namespace {

class CodeScene : public PreparedScene {
 public:
  explicit CodeScene(std::function<void(World&)> b) : builder_(std::move(b)) {}
  void build(World& w) override { builder_(w); }

 private:
  std::function<void(World&)> builder_;
};

/// Scenes made by C++ builder functions (tests, generated levels).
class CodeSceneSource : public SceneSource {
 public:
  bool has(const std::string& name) const override { return builders_.count(name) != 0; }
  std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
      error = "no scene named \"" + name + "\"";
      return nullptr;
    }
    // The prepared scene holds its own copy of the builder, so registering the name again while it
    // builds does not replace the function being run.
    return std::make_unique<CodeScene>(it->second);
  }
  std::map<std::string, std::function<void(World&)>> builders_;
};

}  // namespace

int SceneManager::buildIndexOf(const std::string& name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void SceneManager::registerScene(const std::string& name, std::function<void(World&)> builder) {
  CodeSceneSource* code = nullptr;
  for (auto& s : sources_)
    if ((code = dynamic_cast<CodeSceneSource*>(s.get()))) break;
  if (!code) {
    auto owned = std::make_unique<CodeSceneSource>();
    code = owned.get();
    // Placed at the front, so a scene made by code wins over another source's scene of the same
    // name.
    sources_.insert(sources_.begin(), std::move(owned));
  }
  code->builders_[name] = std::move(builder);
}

void SceneManager::addSource(std::unique_ptr<SceneSource> source) { sources_.push_back(std::move(source)); }

SceneSource* SceneManager::sourceFor(const std::string& name) const {
  for (auto& s : sources_)
    if (s->has(name)) return s.get();
  return nullptr;
}

bool SceneManager::knows(const std::string& name) const { return sourceFor(name) != nullptr; }

namespace {

// A name as it appears in a log line: control bytes escaped, as the scene loader writes them.
std::string shown(const std::string& name) {
  const std::string q = Log::quoted(name);
  // Cuts the first and last character of the quoted form; the messages put their own single quotes
  // around the name.
  return q.substr(1, q.size() - 2);
}

}  // namespace

void SceneManager::loadScene(const std::string& name) {
  // Names from content and the settings store (a NextScene field, a stored "StartScene")
  // resolve inside the scenes folder: "house.json" is the scene "house". Only the command line
  // may name a scene file elsewhere (loadSceneNow at start-up, or a file it allowed).
  std::string resolved = name;
  constexpr std::string_view kJson = ".json";
  // The length test must come first, or the unsigned subtraction would wrap for names under five
  // characters. "house.json" has 10, so the first 5 are kept: "house". An allowed path skips this
  // block and stays whole.
  if (name.size() >= kJson.size() && name.compare(name.size() - kJson.size(), kJson.size(), kJson) == 0 &&
      std::find(allowedFiles_.begin(), allowedFiles_.end(), name) == allowedFiles_.end()) {
    resolved = name.substr(0, name.size() - kJson.size());
    // ".json" alone leaves an empty name, and "levels/house.json" still holds a slash; both are
    // refused here.
    if (resolved.empty() || resolved.find_first_of("/\\") != std::string::npos || resolved == "." || resolved == "..") {
      const std::string err = "Scene '" + shown(name) + "' couldn't be loaded because a scene is named by the game, not by a file path";
      Log::error(err);
      failed_.push_back({name, err});
      return;
    }
  }
  if (!knows(resolved)) {
    const std::string err = "Scene '" + shown(name) +
                            "' couldn't be loaded because it is not in the build list and no scene file has that name";
    Log::error(err);
    failed_.push_back({name, err});
    return;
  }
  // Reached only by an accepted name, so a refused request leaves an earlier pending one in place.
  pending_ = resolved;
}

void SceneManager::loadScene(int buildIndex) {
  // With three scenes, 0 to 2 pass and 3 is refused.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because the build list has " + std::to_string(buildList_.size()) +
               " scenes");
    return;
  }
  loadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

bool SceneManager::loadSceneNow(const std::string& name, std::string* error) {
  SceneSource* src = sourceFor(name);
  std::string err;
  std::unique_ptr<PreparedScene> prepared;
  if (!src)
    err = "Scene '" + shown(name) + "' couldn't be loaded because it is not in the build list and no scene file has that name";
  else
    prepared = src->prepare(name, err);
  if (!prepared) {
    if (error) *error = err;
    Log::error(err);
    failed_.push_back({name, err});
    return false;
  }
  loading_ = true;
  world_.unloadScene();
  world_.beginBatch();
  prepared->build(world_);
  // Set before the batch ends and the load is announced, so code run by those calls finds the new
  // scene in activeScene(). The index is looked up by display name, so a scene opened by file path
  // can still match the build list.
  active_.name = src->sceneName(name);
  active_.buildIndex = buildIndexOf(active_.name);
  active_.file = src->fileOf(name);
  world_.endBatch();
  world_.notifySceneLoaded();
  loading_ = false;
  return true;
}

void SceneManager::runPendingLoad() {
  if (pending_.empty()) return;
  std::string name;
  // Emptied before loading, so a request made while the new scene builds is kept for the next
  // call, and a failed load is not retried.
  name.swap(pending_);
  loadSceneNow(name, nullptr);
}

}  // namespace engine
