// libFuzzer target for navigation cache files (<data>/navmesh/<key>.bin): every input is the
// Detour tile data inside a cache file. The target wraps it in a header with the right key and
// checksum, so inputs reach the structural checks and Detour itself (ordinary damage stops at
// the checksum); an input whose first byte is 'H' is written as a whole file instead, to reach
// the header checks. The bake must take the file or bake afresh with a warning, and a mesh
// from the cache must answer every kind of query.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzPromise.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshImpl.h"

using namespace engine;

namespace {

const NavGeometry& level() {
  static const NavGeometry g = [] {
    NavGeometry l;
    l.addBox({0, -0.1f, 0}, {12, 0.2f, 8}, {}, NavArea::Walkable);
    l.addBox({2, 1, 0}, {1, 2, 3}, {}, NavArea::NotWalkable);
    return l;
  }();
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = fuzz::workFolder("navcache");
  const uint64_t key = NavMesh::cacheKey(level(), {});
  char name[40];
  std::snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(key));
  const std::string file = (folder / name).string();
  std::string why;
  if (size > 0 && data[0] == 'H') {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    fuzz::require(f != nullptr, "the cache file can be written");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else if (!navdetail::writeCacheFile(file, key, data, size, why)) {
    fuzz::require(false, "the cache file can be written", why);
  }

  const NavBakeResult r = NavMesh::bake(level(), {}, folder.string());
  fuzz::require(r.ok && r.mesh && !r.mesh->empty(), "the level bakes, from the cache or afresh", r.error);
  if (!r.fromCache) {
    fuzz::require(r.warnings.size() == 1, "a cache file that is not used is named in one warning");
    fuzz::require(r.warnings[0].find(file) != std::string::npos, "the warning names the file", r.warnings[0]);
    return 0;
  }
  // The tile passed the checks: every query Detour offers must be safe on it.
  const Vector3 probes[] = {{0, 0, 0}, {-5, 0.5f, -3}, {5, 0, 3}, {50, 0, 50}, {0, 100, 0}, {-1e4f, 0, 1e4f}};
  for (Vector3 p : probes) {
    NavHit hit;
    if (r.mesh->samplePosition(p, 20, hit))
      fuzz::require(std::isfinite(hit.position.x) && std::isfinite(hit.position.y) && std::isfinite(hit.position.z),
                    "a sampled point is finite");
    for (Vector3 q : probes) {
      NavPath path;
      r.mesh->calculatePath(p, q, path);
    }
  }
  uint32_t state = 7;
  Vector3 random;
  for (int i = 0; i < 4; ++i)
    r.mesh->randomPoint([&] { return float((state = state * 1664525u + 1013904223u) >> 8) / 16777216.0f; }, random);
  (void)r.mesh->debugLines();
  return 0;
}
