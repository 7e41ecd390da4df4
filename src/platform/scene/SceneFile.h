#pragma once
// Engine-internal: one scene or template file turned into a checked plan, and the plan turned
// into objects. The public face is platform/scene/SceneLoader.h.
//
// A load runs in four steps, so that nothing is created unless the whole file is right:
//   readFile      parse (JsonStrict), then read the objects: names, ids, tags, layers,
//                 transforms, component types, the hierarchy;
//   checkFields   decode every field into scratch components made outside the World (so asset
//                 types really read their files and component references meet real types), and
//                 resolve every reference;
//   createObjects make the objects and components in the World, in file order, no fields yet;
//   applyFields   decode the fields again into the real components, references now pointing at
//                 the created objects.
// Several files check and build together (the template library), so that they may refer to
// each other by template name.
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Vector.h"
#include "platform/scene/JsonStrict.h"

namespace engine {
class World;
class GameObject;
class Component;
}  // namespace engine

namespace engine::scenefile {

inline constexpr size_t kMaxErrorsPerFile = 100;  // the rest of a very broken file is noise

/// The names of the 32 layers: 0 Default, 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI,
/// and whatever the build list names.
struct LayerTable {
  std::array<std::string, 32> names;
  LayerTable();
  static bool builtIn(int layer);
  int find(std::string_view name) const;  // -1 when no layer has that name
  std::string list() const;               // "Default, TransparentFX, ..." for error lines
};

enum class FileKind { Scene, Template };

struct ComponentPlan {
  const TypeInfo* type = nullptr;  // null when the entry itself is broken
  const Json* node = nullptr;
  std::string pointer;             // "/objects/3/components/0"
  bool enabled = true;
  Component* instance = nullptr;   // the scratch copy while checking, the real one while building
};

struct ObjectPlan {
  const Json* node = nullptr;
  std::string pointer;  // "/objects/3/children/1"
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position;
  Vector3 euler;  // degrees
  Vector3 scale = Vector3::one();
  int parent = -1;
  std::vector<int> children;
  std::vector<ComponentPlan> components;
  GameObject* built = nullptr;
};

struct FilePlan {
  FileKind kind = FileKind::Scene;
  std::string label;  // how errors name the file: "assets/scenes/house.json"
  Json doc;
  std::vector<ObjectPlan> objects;  // file order: every object before its children
  std::vector<int> roots;
  StringMap<int> ids;
  std::vector<std::string> errors;  // "label: pointer: what"

  void error(std::string_view pointer, std::string_view what);
  /// True once the error list is full: reading on would only cost time.
  bool full() const { return errors.size() > kMaxErrorsPerFile; }
  /// A template file's template name (its object's name).
  const std::string& templateName() const;
};

/// What a file's values may refer to outside the file.
/// An asset already in memory, by the path content files write for it (an asset bundle's).
struct MemoryAsset {
  std::string kind;                   // the asset type's kAssetKind: "Mesh", "Material", ...
  std::shared_ptr<const void> asset;  // of that type
};

struct Context {
  World* world = nullptr;
  std::filesystem::path assetsRoot;  // canonical
  /// Every assets folder, canonical, in search order (assetsRoot first); empty = assetsRoot alone.
  std::vector<std::filesystem::path> assetRoots;
  /// When set, asset fields name entries of this table instead of files under assetsRoot (the
  /// templates of an asset bundle name the bundle's own meshes, materials and textures).
  const StringMap<MemoryAsset>* memoryAssets = nullptr;
  LayerTable layers;
  /// Template files read together with the one being checked (the library), by template name.
  StringMap<FilePlan*> pendingTemplates;
  /// Library templates that did not load: references to them resolve, unchecked (check runs only).
  std::set<std::string, std::less<>> brokenTemplates;
  /// Every template name the library declared, for "did you mean" hints.
  std::vector<std::string> templateNames;
};

/// Parses `text` and reads its objects; the plan's errors say what is wrong.
std::unique_ptr<FilePlan> readFile(FileKind kind, std::string label, std::string_view text, const Context& ctx);
/// Checks every field of every component of `files` without creating anything in the World.
void checkFields(const std::vector<FilePlan*>& files, const Context& ctx);
/// Creates a checked file's objects and components (fields still at their defaults).
void createObjects(FilePlan& file, World& world);
/// Sets the created components' fields. Errors here can only come from asset files that changed
/// since the check; they land in file.errors and leave the field at its default.
void applyFields(FilePlan& file, const Context& ctx);

/// The closest of `candidates` to `word` by edit distance, or "" when none is close.
std::string closestName(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace engine::scenefile
