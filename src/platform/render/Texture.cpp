#include "platform/render/Texture.h"

#include <stb/stb_image.h>

namespace engine {

std::shared_ptr<Texture> Texture::create(std::string name, int width, int height) {
  auto t = std::make_shared<Texture>();
  t->name_ = std::move(name);
  t->width_ = width;
  t->height_ = height;
  return t;
}

std::shared_ptr<const Texture> Texture::read(const std::string& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(path.c_str(), &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    error = path + ": not a readable image (" + (why ? why : "unknown format") +
            "); textures must be PNG, JPEG, BMP, TGA, GIF, PSD, HDR, PIC or PNM files";
    return nullptr;
  }
  auto t = create(assetNameFromPath(path), w, h);
  t->path_ = path;
  return t;
}

}  // namespace engine
