#pragma once
// An asset bundle built from bytes in memory: object templates together with the meshes,
// materials and textures they draw with (the container is described in BundleFormat.h and
// docs/bundle-format.md). Building checks everything first, the same strict way scene files
// are checked, and creates nothing unless all of it is right. The bundle's templates then sit
// in the World's template library until unload(), which removes them; what was instantiated
// from them stays, and keeps the meshes and materials it uses.
//
// Templates name the bundle's own assets by their entry names ("meshes/sofa.obj"); a bundle is
// self-contained, so a template naming a file outside it is an error. Shaders are named as
// everywhere. A template may refer to another template of the bundle or of the library.
//
// Engine moments: none of its own (main thread). Messages: none. Routines: none.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;

class AssetBundle {
 public:
  /// Builds a bundle from unscrambled bytes. Null, with `error` naming `label` and the place
  /// ("davorezivid.data: byte 24: ..." for the container, "davorezivid.data/templates/Sofa.json:
  /// /template/components/0/mesh: ..." for what an entry holds), when anything is wrong; nothing
  /// is created then. A template name the library already has is an error too.
  static std::unique_ptr<AssetBundle> loadFromMemory(World& world, std::span<const uint8_t> bytes,
                                                     const std::string& label, std::string& error);
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  /// The template names, in the order the bundle lists them.
  const std::vector<std::string>& templateNames() const { return names_; }
  /// Every object template of the bundle, in bundle order (prototypes: instantiate them).
  /// Empty once unloaded.
  std::vector<GameObject*> loadAllTemplates() const;
  /// Removes the bundle's templates from the library; instances made from them stay. Runs at
  /// destruction too; a second call does nothing.
  void unload();
  bool loaded() const { return loaded_; }

 private:
  AssetBundle(World& world, std::vector<std::string> names) : world_(world), names_(std::move(names)) {}
  World& world_;
  std::vector<std::string> names_;
  bool loaded_ = true;
};

}  // namespace engine
