// libFuzzer target for interface skin files (ui/*.skin.json): every input is a skin file's
// bytes, read from disk as the scene loader reads it. A refused file must say why on one clean
// line naming the file.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "FuzzPromise.h"
#include "platform/services/Log.h"
#include "platform/ui/GuiSkinFile.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (fuzz::workFolder("skin") / "fuzz.skin.json").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  std::shared_ptr<GuiSkin> skin = loadGuiSkin(path, error);
  if (!skin) fuzz::requireGoodError(error, "fuzz.skin.json: ");
  return 0;  // the skin is dropped here, so the next input is read afresh
}
