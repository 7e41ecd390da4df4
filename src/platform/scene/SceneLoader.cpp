/*
 * Turns JSON scene and template files under one or more assets folders into objects in a World.
 * The constructor reads the build lists once and fixes folder order, labels and layer names in a
 * context that later parses share. A scene goes from name to path to text to checked plan, and
 * touches the World only when build() runs on the prepared result; templates take the same steps
 * as one group and are created together. loadContent() applies this to a live World in the order
 * build list, templates, scene source, while checkAssets() runs the checks against a scratch
 * World.
 */
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/scene/AssetPath.h"
#include "platform/scene/SceneFile.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace engine {

namespace fs = std::filesystem;
using scenefile::FileKind;
using scenefile::FilePlan;
using scenefile::Json;

namespace {

// The length must exceed 5, so a bare ".json" is not taken as a path; it is then judged as a scene
// name and refused for its leading dot. Case matters: "a.JSON" counts as a name.
bool endsWithJson(std::string_view s) { return s.size() > 5 && s.substr(s.size() - 5) == ".json"; }

/// A scene name that can only name a file directly inside assets/scenes/.
bool validSceneName(std::string_view n) {
  // Refusing a leading dot rules out "." and ".." too. As the character set below has no slash, an
  // accepted name cannot step into another folder.
  if (n.empty() || n.size() > 128 || n.front() == '.') return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ' ';
  });
}

// On failure `why` gets a bare reason without the file's name, which the callers put in front.
// `out` counts only when the result is true.
bool readText(const fs::path& p, std::string& out, std::string& why) {
  std::error_code ec;
  auto st = fs::status(p, ec);
  if (ec || !fs::exists(st)) {
    why = "no such file";
    return false;
  }
  if (fs::is_directory(st)) {
    why = "a folder, not a file";
    return false;
  }
  // The size is tested before the file is opened, so an oversized file is never pulled into
  // memory. The shift by 20 in the message turns bytes into MiB: 3145728 >> 20 gives 3.
  auto size = fs::file_size(p, ec);
  if (!ec && size > scenefile::kMaxFileBytes) {
    why = "the file has " + std::to_string(size) + " bytes, more than the " +
          std::to_string(scenefile::kMaxFileBytes >> 20) + " MiB a scene file may have";
    return false;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    why = "the file cannot be opened";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = std::move(buffer).str();
  if (in.bad()) {
    why = "the file cannot be read";
    return false;
  }
  return true;
}

// A checked scene waiting to be built. It owns its plan and holds its own copy of the context, so
// it does not refer back to the source that prepared it.
class JsonPreparedScene : public PreparedScene {
 public:
  JsonPreparedScene(std::unique_ptr<FilePlan> plan, scenefile::Context ctx) : plan_(std::move(plan)), ctx_(std::move(ctx)) {}
  void build(World& world) override {
    // A batch of its own, so that nothing wakes before every field is set even when build()
    // is called outside the SceneManager.
    world.beginBatch();
    // All objects of the plan are created before the first field is applied, and both steps need
    // the open batch.
    scenefile::createObjects(*plan_, world);
    scenefile::applyFields(*plan_, ctx_);
    world.endBatch();
    // prepareText() hands over only plans without errors, so what is listed here was added during
    // the build. build() returns nothing, which leaves the log as the way to report it.
    for (auto& e : plan_->errors) Log::error(e);
  }

 private:
  std::unique_ptr<FilePlan> plan_;
  scenefile::Context ctx_;
};

}  // namespace

// State behind JsonSceneSource. `given`, `labels` and the context's assetRoots hold one entry per
// folder in the same order, missing folders included, so one index serves all three.
struct JsonSceneSource::Impl {
  World& world;
  std::vector<fs::path> given;      // the folders as the caller named them, in search order
  std::vector<std::string> labels;  // per folder: how error lines name it ("assets")
  std::vector<std::string> buildList;
  std::vector<std::string> buildErrors;
  std::array<std::string, 32> layerNames;
  scenefile::Context ctx;
  std::vector<std::string> failedTemplates;  // names declared by a library that did not load

  Impl(World& w, std::vector<fs::path> r) : world(w), given(std::move(r)) {}

  const std::vector<fs::path>& roots() const { return ctx.assetRoots; }

  // Gives a file the name used in error lines: with a root /work/assets labelled "assets",
  // /work/assets/scenes/a.json becomes "assets/scenes/a.json". Links are resolved first and the
  // first root containing the result wins; a file outside all roots keeps its path as given.
  std::string labelOf(const fs::path& file) const {
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(file, ec);
    if (!ec)
      for (size_t i = 0; i < roots().size(); ++i)
        if (isInside(roots()[i], canon))
          return (fs::path(labels[i]) / canon.lexically_relative(roots()[i])).generic_string();
    return file.generic_string();
  }
  /// The folder that holds `canonicalFile`, or null.
  const fs::path* rootOf(const fs::path& canonicalFile) const {
    for (const fs::path& r : roots())
      if (isInside(r, canonicalFile)) return &r;
    return nullptr;
  }

  void readBuildList();
  void readBuildFile(size_t root, bool takeScenes);
  size_t listedRoot = 0;  // the folder whose build list is in force
};

// Runs once, from the constructor, and must come before any other use of the source, since
// roots(), the labels and the layer table are filled here. Problems go to buildErrors because a
// constructor has no result to return.
void JsonSceneSource::Impl::readBuildList() {
  std::error_code ec;
  ctx.world = &world;
  bool missing = false;
  for (const fs::path& g : given) {
    fs::path canon = fs::weakly_canonical(fs::absolute(g, ec), ec);
    std::string label = canon.filename().string();
    // A path without a last component, such as the root directory, has an empty filename(), so it
    // gets a stand-by label.
    if (label.empty()) label = "assets";
    // The loop carries on after a missing folder, so one run reports all that are missing. The
    // folder is still recorded below, which keeps the indexes aligned and lets checkAssets()
    // notice it.
    if (!fs::is_directory(canon, ec)) {
      buildErrors.push_back(g.string() + ": the assets folder does not exist");
      missing = true;
    }
    ctx.assetRoots.push_back(canon);
    labels.push_back(label);
  }
  if (!ctx.assetRoots.empty()) ctx.assetsRoot = ctx.assetRoots.front();
  // With a folder missing no build list is read, which avoids follow-on errors; only the names the
  // layer table starts with are published.
  if (missing || ctx.assetRoots.empty()) {
    layerNames = ctx.layers.names;
    return;
  }
  // The scenes of the first folder that has a build list (a level folder with its own list
  // plays that list); layer names from every folder's list, the project's first, so a level
  // folder may name more layers but not rename one.
  size_t listed = roots().size() - 1;
  for (size_t i = 0; i < roots().size(); ++i)
    if (fs::is_regular_file(roots()[i] / "scenes" / "build.json", ec)) {
      listed = i;
      break;
    }
  listedRoot = listed;
  // Counts down from the last index to 0; testing before decrementing keeps the unsigned index
  // from wrapping inside the body. With {level, project} and a list in both, project (1) is read
  // for its layers only, then level (0) for scenes and layers. The listed folder is read even if
  // its file is absent, to produce the error.
  for (size_t i = roots().size(); i-- > 0;)
    if (i == listed || fs::is_regular_file(roots()[i] / "scenes" / "build.json", ec)) readBuildFile(i, i == listed);
  layerNames = ctx.layers.names;
}

// Reads one folder's list and adds its layer names to the shared table, which still holds those of
// files read earlier. `takeScenes` decides only whether the scene list is kept: its entries are
// checked either way. The FilePlan serves just to collect errors with their JSON pointers, and
// they are copied to buildErrors at the end.
void JsonSceneSource::Impl::readBuildFile(size_t root, bool takeScenes) {
  FilePlan f;
  f.label = labels[root] + "/scenes/build.json";
  std::string text, why;
  if (!readText(roots()[root] / "scenes" / "build.json", text, why)) {
    buildErrors.push_back(f.label + ": " + why + " (the ordered list of scenes: {\"scenes\": [\"first\", ...]})");
    return;
  }
  Json doc;
  if (!scenefile::parseStrict(text, doc, why)) {
    buildErrors.push_back(f.label + ": " + why);
    return;
  }
  if (!doc.is_object()) {
    f.error("", "expected {\"scenes\": [...], \"layers\": {...}}");
  } else {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "scenes" && it.key() != "layers")
        f.error("/" + scenefile::pointerToken(it.key()),
                "unknown key \"" + scenefile::safeText(it.key()) + "\" (the build list has \"scenes\" and \"layers\")");
    auto scenes = doc.find("scenes");
    if (scenes == doc.end()) {
      f.error("", "missing \"scenes\" (the scene names in build order)");
    } else if (!scenes->is_array()) {
      f.error("/scenes", "expected an array of scene names");
    } else {
      // Good entries are collected even when others fail. ["a", "b", "a"] reports /scenes/2 as
      // listed twice and still yields a, b; loadContent() refuses to go on because buildErrors is
      // not empty.
      std::vector<std::string> list;
      for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        std::string ptr = "/scenes/" + std::to_string(i);
        if (!s.is_string() || !validSceneName(s.get_ref<const std::string&>())) {
          f.error(ptr, "expected a scene name (letters, digits, _ - . and spaces, not starting with .), found " +
                           scenefile::safeText(s.dump()));
        } else if (std::find(list.begin(), list.end(), s.get<std::string>()) != list.end()) {
          f.error(ptr, "the scene \"" + s.get<std::string>() + "\" is listed twice");
        } else {
          list.push_back(s.get<std::string>());
        }
      }
      if (takeScenes) buildList = std::move(list);
    }
    auto layers = doc.find("layers");
    if (layers != doc.end()) {
      if (!layers->is_object()) {
        f.error("/layers", "expected an object of layer names {\"8\": \"Player\", ...}");
      } else {
        // Tells names given by this file from names an earlier file left in the shared table.
        std::array<bool, 32> namedHere{};
        for (auto it = layers->begin(); it != layers->end(); ++it) {
          std::string ptr = "/layers/" + scenefile::pointerToken(it.key());
          const std::string& k = it.key();
          // Accepts one spelling per number: "8" and "31" pass, while "08", "-1" and "100" do not.
          // The limit of two characters also keeps std::stoi within range. "32" passes this test
          // and is caught by the range check after it.
          bool digits = !k.empty() && k.size() <= 2 && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                        !(k.size() == 2 && k[0] == '0');
          int layer = digits ? std::stoi(k) : -1;
          if (layer < 0 || layer > 31) {
            f.error(ptr, "expected a layer number \"0\"..\"31\" as the key");
            continue;
          }
          const std::string& current = ctx.layers.names[static_cast<size_t>(layer)];
          // The order of these cases matters. Built-in layers are refused first, even for an
          // identical name; the type is checked before later branches take a string reference,
          // since get_ref throws on another type; and a layer named by another file is settled
          // before the search for duplicates, which would otherwise find that very layer.
          if (scenefile::LayerTable::builtIn(layer)) {
            f.error(ptr, "layer " + k + " is built in (" + current + ") and keeps its name");
          } else if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty()) {
            f.error(ptr, "expected a layer name (a non-empty string)");
          } else if (!current.empty() && !namedHere[static_cast<size_t>(layer)]) {
            // Named by another folder's build list: the same name again is fine.
            if (current != it.value().get_ref<const std::string&>())
              f.error(ptr, "layer " + k + " is already named \"" + scenefile::safeText(current) +
                               "\" by another assets folder's build list");
          } else if (int other = ctx.layers.find(it.value().get_ref<const std::string&>()); other >= 0) {
            f.error(ptr, "the name \"" + scenefile::safeText(it.value().get<std::string>()) +
                             "\" is already layer " + std::to_string(other) + "'s");
          } else {
            ctx.layers.names[static_cast<size_t>(layer)] = it.value().get<std::string>();
            namedHere[static_cast<size_t>(layer)] = true;
          }
        }
      }
    }
  }
  for (auto& e : f.errors) buildErrors.push_back(e);
}

JsonSceneSource::JsonSceneSource(World& world, fs::path assetsRoot)
    : JsonSceneSource(world, std::vector<fs::path>{std::move(assetsRoot)}) {}

JsonSceneSource::JsonSceneSource(World& world, std::vector<fs::path> assetFolders)
    : impl_(std::make_unique<Impl>(world, std::move(assetFolders))) {
  impl_->readBuildList();
}

JsonSceneSource::~JsonSceneSource() = default;

const std::vector<std::string>& JsonSceneSource::buildList() const { return impl_->buildList; }
const std::vector<std::string>& JsonSceneSource::buildListErrors() const { return impl_->buildErrors; }
const std::array<std::string, 32>& JsonSceneSource::layerNames() const { return impl_->layerNames; }

// Does not validate a plain name, so callers that touch the disk with one run validSceneName()
// first. The first folder holding the file wins; if none does, the returned path does not exist
// and serves for error messages.
fs::path JsonSceneSource::sceneFile(const std::string& name) const {
  if (endsWithJson(name)) return fs::path(name);
  std::error_code ec;
  for (const fs::path& r : impl_->roots())
    if (fs::is_regular_file(r / "scenes" / (name + ".json"), ec)) return r / "scenes" / (name + ".json");
  // Nowhere: name it where the build list that lists it lives.
  return impl_->roots().empty() ? fs::path("scenes") / (name + ".json")
                                : impl_->roots()[impl_->listedRoot] / "scenes" / (name + ".json");
}

// True means this source answers for the name, not that the scene will load. Paths and build-list
// entries are accepted without looking at the disk, so a missing file is reported by prepare()
// with its reason.
bool JsonSceneSource::has(const std::string& name) const {
  if (endsWithJson(name)) return true;
  if (std::find(impl_->buildList.begin(), impl_->buildList.end(), name) != impl_->buildList.end()) return true;
  std::error_code ec;
  return validSceneName(name) && fs::is_regular_file(sceneFile(name), ec);
}

std::string JsonSceneSource::sceneName(const std::string& name) const {
  return endsWithJson(name) ? fs::path(name).stem().string() : name;
}

std::string JsonSceneSource::fileOf(const std::string& name) const {
  return endsWithJson(name) ? scenefile::safeText(name) : impl_->labelOf(sceneFile(name));
}

std::vector<std::string> JsonSceneSource::sceneFilesOnDisk() const {
  std::vector<std::string> out;
  for (const fs::path& root : impl_->roots()) {
    std::error_code ec;
    // A folder without scenes/ sets `ec` at once and the loop is skipped, so it simply adds
    // nothing.
    for (auto it = fs::directory_iterator(root / "scenes", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() == ".json" && p.filename() != "build.json" && it->is_regular_file(ec))
        out.push_back(p.stem().string());
    }
  }
  // std::unique drops only neighbouring duplicates, hence the sort. A scene present in two folders
  // appears once, and sceneFile() picks which file it means.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::unique_ptr<PreparedScene> JsonSceneSource::prepare(const std::string& name, std::vector<std::string>& errors) {
  const bool isPath = endsWithJson(name);
  if (!isPath && !validSceneName(name)) {
    errors.push_back("scene name \"" + scenefile::safeText(name) +
                     "\" is not a file name (letters, digits, _ - . and spaces; a path must end in .json)");
    return nullptr;
  }
  fs::path file = sceneFile(name);
  std::string label = isPath ? scenefile::safeText(name) : impl_->labelOf(file);
  // Only plain names are held to the assets folder; a .json path is taken as the caller gave it.
  // If canonical() fails, as for a missing file, control falls through and readText() supplies the
  // reason.
  if (!isPath) {
    std::error_code ec;
    fs::path canon = fs::canonical(file, ec);
    // Undoes what sceneFile() appended: from root/scenes/a.json, two parent_path() calls lead back
    // to root.
    const fs::path& root = file.parent_path().parent_path();  // the folder sceneFile() found it in
    if (!ec && !isInside(root, canon)) {
      errors.push_back(label + ": leaves the assets folder through a symbolic link");
      return nullptr;
    }
  }
  std::string text, why;
  if (!readText(file, text, why)) {
    errors.push_back(label + ": " + why);
    return nullptr;
  }
  return prepareText(text, label, errors);
}

// checkFields() runs even when parsing has already found errors, so the caller gets both kinds in
// one pass. Nothing is created in the World here.
std::unique_ptr<PreparedScene> JsonSceneSource::prepareText(std::string_view text, const std::string& label,
                                                            std::vector<std::string>& errors) {
  auto plan = scenefile::readFile(FileKind::Scene, label, text, impl_->ctx);
  scenefile::checkFields({plan.get()}, impl_->ctx);
  if (!plan->errors.empty()) {
    errors.insert(errors.end(), plan->errors.begin(), plan->errors.end());
    return nullptr;
  }
  return std::make_unique<JsonPreparedScene>(std::move(plan), impl_->ctx);
}

std::unique_ptr<PreparedScene> JsonSceneSource::prepare(const std::string& name, std::string& error) {
  std::vector<std::string> errors;
  auto scene = prepare(name, errors);
  if (scene) return scene;
  // A lone error is returned as it is. A refused name always ends here with exactly one error, so
  // the summary below never calls sceneFile() with an invalid name.
  if (errors.size() == 1) {
    error = errors.front();
  } else {
    for (auto& e : errors) Log::error(e);
    error = "Scene '" + scenefile::safeText(name) + "' was not loaded: " + std::to_string(errors.size()) +
            " errors in " + (endsWithJson(name) ? scenefile::safeText(name) : impl_->labelOf(sceneFile(name))) +
            " (listed above)";
  }
  return nullptr;
}

bool JsonSceneSource::loadTemplates(std::vector<std::string>& errors) {
  Impl& im = *impl_;
  std::error_code ec;
  // Every folder's templates/, in search order; a template name an earlier folder has already
  // declared shadows the later file (a level folder's own "Neighbor" replaces the project's).
  struct TemplateFile {
    fs::path path;
    size_t root;
  };
  std::vector<TemplateFile> files;
  for (size_t r = 0; r < im.roots().size(); ++r) {
    const fs::path dir = im.roots()[r] / "templates";
    if (!fs::is_directory(dir, ec)) continue;  // a folder without templates
    std::vector<fs::path> here;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".json" && it->is_regular_file(ec)) here.push_back(it->path());
    if (ec) errors.push_back(im.labelOf(dir) + ": cannot list the folder: " + ec.message());
    // Directory iteration has no defined order. Sorting makes the load order repeatable, and with
    // it which of two files declaring the same name gets the error.
    std::sort(here.begin(), here.end());
    for (fs::path& p : here) files.push_back({std::move(p), r});
  }

  std::vector<std::unique_ptr<FilePlan>> plans;
  std::vector<std::string> declared;
  std::map<std::string, size_t, std::less<>> declaredIn;  // template name -> folder
  // checkAssets() may pass a list that already holds build-list errors; only growth from this
  // point on makes the load fail.
  size_t before = errors.size();
  for (const auto& [p, r] : files) {
    std::string label = im.labelOf(p);
    fs::path canon = fs::canonical(p, ec);
    if (ec || !isInside(im.roots()[r], canon)) {
      errors.push_back(label + ": leaves the assets folder through a symbolic link");
      continue;
    }
    std::string text, why;
    if (!readText(p, text, why)) {
      errors.push_back(label + ": " + why);
      continue;
    }
    auto plan = scenefile::readFile(FileKind::Template, label, text, im.ctx);
    const std::string& name = plan->templateName();
    // A file that yields no name or no objects declares nothing, but its plan is still kept below
    // so that its errors are reported.
    if (!plan->objects.empty() && !name.empty()) {
      // A strictly lower folder index means shadowing: if folder 0 declared "Neighbor", the file
      // in folder 1 is dropped together with any errors it has. Within one folder the indexes are
      // equal, so the second file goes on and is reported as a duplicate.
      if (auto earlier = declaredIn.find(name); earlier != declaredIn.end() && earlier->second < r) continue;
      declaredIn.emplace(name, r);
      auto known = im.ctx.pendingTemplates.find(name);
      if (known != im.ctx.pendingTemplates.end())
        plan->error("/template/name", "a template named \"" + scenefile::safeText(name) + "\" is already defined in " +
                                          known->second->label);
      else if (im.world.findTemplate(name))
        plan->error("/template/name", "a template named \"" + scenefile::safeText(name) + "\" is already loaded");
      else
        im.ctx.pendingTemplates.emplace(name, plan.get());
      declared.push_back(name);
    }
    plans.push_back(std::move(plan));
  }
  // Set before checkFields(), which therefore sees the names from all files, whatever order they
  // were read in.
  im.ctx.templateNames = declared;

  std::vector<FilePlan*> all;
  for (auto& p : plans) all.push_back(p.get());
  scenefile::checkFields(all, im.ctx);
  for (auto& p : plans) errors.insert(errors.end(), p->errors.begin(), p->errors.end());

  // Nothing has been created in the World yet, so giving up here needs no undo. The declared names
  // are kept for checkAssets(), which marks them as broken.
  if (errors.size() != before) {
    im.ctx.pendingTemplates.clear();
    im.failedTemplates = declared;
    return false;
  }
  // One batch spans all templates, and the objects of every plan exist before fields are applied
  // to the first one.
  im.world.beginBatch();
  for (auto& p : plans) scenefile::createObjects(*p, im.world);
  for (auto& p : plans) scenefile::applyFields(*p, im.ctx);
  im.world.endBatch();
  im.ctx.pendingTemplates.clear();
  // The plans were free of errors before creation, so these arose while building. The templates
  // are in the World by now, so the errors are logged and the load still counts as done.
  for (auto& p : plans)
    for (auto& e : p->errors) Log::error(e);
  return true;
}

bool loadContent(World& world, const fs::path& assetsRoot, std::vector<std::string>& errors) {
  return loadContent(world, std::vector<fs::path>{assetsRoot}, errors);
}

// Each step returns early on failure, and the source is registered only after the templates have
// loaded; until then the local pointer owns it and destroys it on return.
bool loadContent(World& world, const std::vector<fs::path>& assetFolders, std::vector<std::string>& errors) {
  auto source = std::make_unique<JsonSceneSource>(world, assetFolders);
  if (!source->buildListErrors().empty()) {
    errors.insert(errors.end(), source->buildListErrors().begin(), source->buildListErrors().end());
    return false;
  }
  if (!source->loadTemplates(errors)) return false;
  // Queries name layers the way the scene files do ("Player", "Enemy", ...).
  const auto& names = source->layerNames();
  // Only layers still unnamed in the physics table are filled in, so a name set there beforehand
  // stays.
  for (int layer = 0; layer < 32; ++layer)
    if (!names[static_cast<size_t>(layer)].empty() && Physics::layerToName(world, layer).empty())
      Physics::setLayerName(world, layer, names[static_cast<size_t>(layer)]);
  // Must precede addSource(), which takes the source away and leaves the local pointer null.
  world.scenes().setBuildList(source->buildList());
  world.scenes().addSource(std::move(source));
  // Streamed content sits next to the rest, unless the application was told otherwise.
  // (the first folder that has one; the project's when none has).
  if (world.application().streamingAssetsPath().empty() && !assetFolders.empty()) {
    // Starts with the last folder, whether or not it has streaming/. With {level, project},
    // level/streaming is taken if it exists, otherwise project/streaming.
    fs::path streaming = assetFolders.back() / "streaming";
    std::error_code ec;
    for (const fs::path& f : assetFolders)
      if (fs::is_directory(f / "streaming", ec)) {
        streaming = f / "streaming";
        break;
      }
    world.application().setStreamingAssetsPath(streaming);
  }
  return true;
}

std::vector<std::string> checkAssets(const fs::path& assetsRoot) {
  return checkAssets(std::vector<fs::path>{assetsRoot}, {});
}

std::vector<std::string> checkAssets(const std::vector<fs::path>& assetFolders, const fs::path& sceneFile) {
  // Declared before the source, which keeps a reference to it, so that it is destroyed after it.
  World scratch;
  JsonSceneSource source(scratch, assetFolders);
  std::vector<std::string> errors = source.buildListErrors();
  // A missing folder is already in the error list, and going on would only add errors that follow
  // from it.
  for (const fs::path& root : source.impl_->roots())
    if (!fs::is_directory(root)) return errors;
  if (!source.loadTemplates(errors)) {
    // Scenes may still name those templates; what is wrong inside them is listed already.
    for (auto& n : source.impl_->failedTemplates) source.impl_->ctx.brokenTemplates.insert(n);
  }
  if (!sceneFile.empty()) {
    // The prepared scene is discarded at once: preparing performs the checks, and build() is never
    // called.
    source.prepare(sceneFile.string(), errors);  // one outside level, with the library it uses
    return errors;
  }
  // Build-list scenes come first, in their order, then the others found on disk. A listed scene
  // without a file is thus still prepared and reported, and one failing scene does not stop the
  // rest.
  std::vector<std::string> scenes = source.buildList();
  for (auto& s : source.sceneFilesOnDisk())
    if (std::find(scenes.begin(), scenes.end(), s) == scenes.end()) scenes.push_back(s);
  for (auto& s : scenes) source.prepare(s, errors);
  return errors;
}

}  // namespace engine
