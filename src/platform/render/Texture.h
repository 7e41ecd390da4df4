#pragma once
// A picture used by materials, the immediate-mode interface and the retained interface (images,
// raw images). Headless, a texture is its name and pixel size: reading a file reads only the
// image header (PNG, JPEG, BMP, TGA, GIF, PSD, HDR, PIC, PNM), and the desktop backend decodes
// the pixels from `path()` when it first draws it.
// Scene files: a path relative to assets/ ("textures/marker.png").
// Engine moments: none (plain data). Messages: none. Routines: none.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Asset.h"

namespace engine {

class Texture {
 public:
  static constexpr const char* kAssetKind = "Texture";

  /// A texture made in code (no file): `name`, `width` x `height` pixels.
  static std::shared_ptr<Texture> create(std::string name, int width, int height);
  /// Reads the image header of the file, cached by path (see Asset.h). Null with `error` saying
  /// "<path>: <problem>" when the file is not a readable image.
  static std::shared_ptr<const Texture> load(const std::string& path, std::string& error) {
    return loadAsset<Texture>(path, error);
  }
  static std::shared_ptr<const Texture> fromSceneText(const std::string& path, std::string& error) {
    return load(path, error);
  }
  /// Reads the file without the cache.
  static std::shared_ptr<const Texture> read(const std::string& path, std::string& error);

  /// A texture from an encoded picture held in memory (an asset bundle's PNG): reads the
  /// header for the size and keeps the bytes, which the desktop backend decodes instead of a
  /// file. Null with `error` saying "<label>: <problem>" when the bytes are not a readable image.
  static std::shared_ptr<const Texture> fromEncoded(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                                    const std::string& label, std::string& error);

  const std::string& name() const { return name_; }  // file name without extension
  const std::string& path() const { return path_; }  // "" for textures made in code
  int width() const { return width_; }               // pixels
  int height() const { return height_; }             // pixels
  /// The encoded picture of a texture made from memory; null for file and code textures.
  const std::shared_ptr<const std::vector<unsigned char>>& encoded() const { return encoded_; }

 private:
  std::string name_, path_;
  int width_ = 0, height_ = 0;
  std::shared_ptr<const std::vector<unsigned char>> encoded_;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
