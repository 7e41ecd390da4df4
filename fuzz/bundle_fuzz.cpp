// libFuzzer target for the streamed bundle: every input is one bundle, unscrambled. The first
// byte chooses whether the target reseals the header's checksum over the rest (odd: yes), so that
// mutations get past the checksum and reach the entry reader, the asset readers and the
// template checks; with an even first byte the bytes are taken as they are. A bundle that builds
// is instantiated template by template and unloaded again.
// Besides crashes and sanitizer reports, the target stops on broken promises: a bundle that
// fails must say why in one line of valid UTF-8 that names the file, and must create nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzPromise.h"

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/services/Log.h"

using namespace engine;

namespace {

World& world() {
  static World* w = [] {
    Log::setEcho(false);
    auto* made = new World();
    Physics::setLayerName(*made, 8, "Player");
    Physics::setLayerName(*made, 10, "Level");
    made->createTemplate("Library");
    return made;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (data[0] & 1) bundle::sealChecksum(bytes);
  World& w = world();
  const size_t before = w.objectCount();
  std::string why;
  auto b = AssetBundle::loadFromMemory(w, bytes, "fuzz.data", why);
  if (!b) {
    fuzz::requireGoodError(why, "fuzz.data");
    fuzz::require(why.rfind("fuzz.data", 0) == 0, "the error starts with the file's name", why);
    fuzz::require(w.objectCount() == before, "a failing bundle creates nothing", why);
    return 0;
  }
  std::vector<GameObject*> made;
  for (GameObject* t : b->loadAllTemplates()) made.push_back(&w.instantiate(*t));
  b->unload();
  for (GameObject* o : made) w.destroy(*o);
  w.step(0.02f);
  return 0;
}
