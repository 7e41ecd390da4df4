#pragma once
// Assets that components hold in their fields: textures, meshes, materials (platform/render),
// audio clips (platform/audio) and shaders. A field of type `std::shared_ptr<const T>` for such
// a T is written in a scene file as a path relative to assets/ ("sounds/bang.wav"); the scene
// loader checks that the path stays inside assets/ and exists, then hands the resolved absolute
// path to the type, which reads the file. Shaders are written by name ("Mobile/Diffuse").
//
// An asset type T provides
//   static constexpr const char* kAssetKind = "Texture";     // the FieldTraits customKind
//   static std::shared_ptr<const T> fromSceneText(const std::string& text, std::string& error);
// File assets implement fromSceneText with loadAsset<T>, which keeps one copy per file: the same
// unchanged file is read once, a file changed on disk (size or modification time) is read again,
// and a file that fails to read is never cached (every attempt reports the error again).
//
// Engine moments: none (plain data, main thread). Messages: none. Routines: none.
#include <concepts>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Reflection.h"

namespace engine {

template <class T>
concept AssetType = requires(const std::string& text, std::string& error) {
  { T::kAssetKind } -> std::convertible_to<const char*>;
  { T::fromSceneText(text, error) } -> std::same_as<std::shared_ptr<const T>>;
};

namespace detail {
using AssetReader = std::function<std::shared_ptr<const void>(const std::string& path, std::string& error)>;
std::shared_ptr<const void> loadCachedAsset(const char* kind, const std::string& path, std::string& error,
                                            const AssetReader& read);
}  // namespace detail

/// Reads the file at `path` with `T::read(path, error)` unless an unchanged copy is cached.
/// Null (and `error` naming the file and the problem) when the file cannot be read.
template <class T>
std::shared_ptr<const T> loadAsset(const std::string& path, std::string& error) {
  auto p = detail::loadCachedAsset(T::kAssetKind, path, error,
                                   [](const std::string& file, std::string& err) -> std::shared_ptr<const void> {
                                     return T::read(file, err);
                                   });
  return std::static_pointer_cast<const T>(p);
}

/// Forgets every cached asset (holders keep theirs); the next load reads the files again.
void clearAssetCache();
/// Number of files currently cached (for tests).
size_t assetCacheSize();

/// The name an asset takes from its file: the file name without its extension.
std::string assetNameFromPath(const std::string& path);

template <AssetType T>
struct FieldTraits<std::shared_ptr<const T>, void> {
  static const TypeDesc& desc() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = FieldKind::Custom;
      t.name = T::kAssetKind;
      t.customKind = T::kAssetKind;
      t.parseText = [](void* field, const std::string& text, std::string& error) {
        std::shared_ptr<const T> asset = T::fromSceneText(text, error);
        if (!asset) return false;
        *static_cast<std::shared_ptr<const T>*>(field) = std::move(asset);
        return true;
      };
      t.assignAsset = [](void* field, std::shared_ptr<const void> asset) {
        *static_cast<std::shared_ptr<const T>*>(field) = std::static_pointer_cast<const T>(std::move(asset));
      };
      return t;
    }();
    return d;
  }
};

}  // namespace engine
