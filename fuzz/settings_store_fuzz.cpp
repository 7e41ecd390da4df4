// libFuzzer target for the settings store file (<data>/settings.db): every input is the bytes of
// a store file found at start-up; an input holding the marker "-WAL-" is split there into the
// file and its -wal journal. The store is opened, read, changed and committed, then opened again.
// Besides crashes and sanitizer reports the target stops when a store that said it saves
// (a file path) loses a committed change, or when opening leaves anything but the store, its
// journal files and at most one damaged copy moved aside.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "FuzzPromise.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Log::setEcho(false);
    return true;
  }();
  (void)quiet;
  const fs::path dir = fuzz::workFolder("settings") / "data";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find("-WAL-");
  std::ofstream(dir / "settings.db", std::ios::binary) << bytes.substr(0, split);
  if (split != std::string_view::npos) std::ofstream(dir / "settings.db-wal", std::ios::binary) << bytes.substr(split + 5);

  bool saves = false;
  {
    auto store = SettingsStore::open(dir);
    saves = !store->filePath().empty();
    for (const char* key : {"UserId", "StartScene", "Volume", "x"}) {
      (void)store->getString(key);
      (void)store->getInt(key);
      (void)store->getFloat(key);
    }
    store->setString("UserId", "fuzz-player");
    store->setInt("Level", 3);
    store->deleteKey("x");
    store->commit();
    store->setFloat("Volume", 0.5f);
  }  // the destructor commits the rest
  auto again = SettingsStore::open(dir);
  if (saves) {
    fuzz::require(again->getString("UserId") == "fuzz-player", "a committed string survives");
    fuzz::require(again->getInt("Level") == 3, "a committed int survives");
    fuzz::require(again->getFloat("Volume") == 0.5f, "the last commit survives");
    fuzz::require(!again->hasKey("x"), "a committed delete survives");
  }
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n == "settings.db" || n == "settings.db-wal" || n == "settings.db-shm") continue;
    fuzz::require(n.rfind("settings.db.damaged-", 0) == 0, "only the store's own files are in the folder", n);
    if (n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos) ++aside;
  }
  fuzz::require(aside <= 1, "at most one damaged copy is moved aside");
  return 0;
}
