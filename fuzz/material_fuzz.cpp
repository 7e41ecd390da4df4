// libFuzzer target for material files (materials/*.json): every input is a material file's
// bytes, read from disk as a scene's material field reads it, so "texture" goes through the
// real path checks (relative, no "..", no link out of the folder) of a folder that holds one
// link leading outside. A refused material must say why on one clean line naming the file.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzPromise.h"
#include "platform/render/Material.h"

using namespace engine;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const fs::path dir = fuzz::workFolder("material");
    fs::create_directories(dir / "materials");
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", dir / "materials" / "link");
    return (dir / "materials" / "fuzz.json").string();
  }();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  std::shared_ptr<const Material> m = Material::read(path, error);
  if (!m) fuzz::requireGoodError(error, "fuzz.json: ");
  return 0;
}
