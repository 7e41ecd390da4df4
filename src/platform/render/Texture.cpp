/*
 * Builds textures from a file, from encoded bytes in memory or from a bare name and size, asking
 * stb only for the dimensions. Both readers go through create() and then record where the pixels
 * can be found later: the path for a file, the byte buffer for memory.
 */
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

// The null, empty and length tests come before the stb call, so data() is not reached through a
// null pointer and the cast to int cannot overflow.
std::shared_ptr<const Texture> Texture::fromEncoded(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                                   const std::string& label, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // stb takes an int length; a picture of 2 GiB or more is not a texture anyone ships.
  if (!bytes || bytes->empty() || bytes->size() > 0x7fffffffu ||
      !stbi_info_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels)) {
    const char* why = bytes && !bytes->empty() ? stbi_failure_reason() : "no bytes";
    error = label + ": not a readable image (" + (why ? why : "unknown format") + ")";
    return nullptr;
  }
  auto t = create(assetNameFromPath(label), w, h);
  // The buffer is shared rather than copied and lives at least as long as the texture.
  t->encoded_ = std::move(bytes);
  return t;
}

}  // namespace engine
