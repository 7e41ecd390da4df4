// The streamed bundle, each figure a ratio against a baseline timed in the same iterations:
//   BM_Unscramble64MiB  counter "ratio" = unscrambling 64 MiB in place / memcpy of the same
//                       64 MiB into another buffer (target: <= 1.0, i.e. at least memcpy's speed)
//   BM_LoadShippedBundle counter "ratio" = what SecureLoader does with the shipped file
//                       (unscramble, check, build, place every model, unload) / parsing the
//                       same payload unscrambled with the raw parsers (nlohmann::json for the
//                       template and material entries, the OBJ reader for the meshes)
//                       (target: <= 2.0). Copying the scrambled bytes back and destroying the
//                       models between iterations is not timed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "loading/SecureLoader.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/bundle/Scramble.h"
#include "platform/core/World.h"
#include "platform/navigation/ObjMesh.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "support/Measure.h"

using namespace engine;

namespace {

void BM_Unscramble64MiB(benchmark::State& state) {
  const size_t n = size_t{64} << 20;
  std::vector<uint8_t> a(n), b(n);
  for (size_t i = 0; i < n; ++i) a[i] = static_cast<uint8_t>(i * 131u);
  std::memcpy(b.data(), a.data(), n);  // both buffers touched once before timing
  double ours = 0, raw = 0, calls = 0;
  for (auto _ : state) {
    raw += bench_support::seconds([&] {
      std::memcpy(b.data(), a.data(), n);
      benchmark::ClobberMemory();
    });
    ours += bench_support::seconds([&] {
      xorScramble(a.data(), n, 0x5D);
      benchmark::ClobberMemory();
    });
    calls += 1;
  }
  bench_support::reportRatio(state, ours, raw, calls);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

std::vector<uint8_t> readShipped() {
  std::ifstream in(std::filesystem::path(HALVIK_SOURCE_DIR) / "assets" / "streaming" / SecureLoader::kFileName,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string t = std::move(s).str();
  return std::vector<uint8_t>(t.begin(), t.end());
}

void BM_LoadShippedBundle(benchmark::State& state) {
  const std::vector<uint8_t> shipped = readShipped();
  World world;
  std::vector<std::string> errors;
  if (shipped.empty() || !loadContent(world, std::filesystem::path(HALVIK_SOURCE_DIR) / "assets", errors)) {
    state.SkipWithError("the shipped bundle or the project's content cannot be read");
    return;
  }
  // The payload unscrambled, entry by entry, for the baseline.
  std::vector<uint8_t> plain = shipped;
  xorScramble(plain.data(), plain.size(), SecureLoader::kDefaultKey);
  std::vector<bundle::EntryView> entries;
  std::string why;
  if (!bundle::read(plain, entries, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<uint8_t> bytes;
  double ours = 0, raw = 0, calls = 0;
  size_t models = 0;
  for (auto _ : state) {
    raw += bench_support::seconds([&] {
      for (const auto& e : entries) {
        if (e.kind == bundle::EntryKind::Mesh) {
          ObjMesh m;
          std::string err;
          benchmark::DoNotOptimize(parseObj(e.data, e.name, m, err));
        } else if (e.kind != bundle::EntryKind::Texture) {
          auto j = nlohmann::json::parse(e.data.begin(), e.data.end(), nullptr, false);
          benchmark::DoNotOptimize(j);
        }
      }
    });
    bytes = shipped;  // not timed: the loader gets fresh scrambled bytes each time
    std::vector<GameObject*> made;
    ours += bench_support::seconds([&] {
      xorScramble(bytes.data(), bytes.size(), SecureLoader::kDefaultKey);
      auto b = AssetBundle::loadFromMemory(world, bytes, "davorezivid.data", why);
      if (!b) return;
      for (GameObject* t : b->loadAllTemplates()) made.push_back(&world.instantiate(*t));
      b->unload();
    });
    if (made.empty()) {
      state.SkipWithError(why.c_str());
      return;
    }
    models = made.size();
    for (GameObject* o : made) world.destroy(*o);
    world.step(0.02f);
    calls += 1;
  }
  bench_support::reportRatio(state, ours, raw, calls);
  state.counters["models"] = static_cast<double>(models);
  state.counters["bytes"] = static_cast<double>(shipped.size());
}

}  // namespace

BENCHMARK(BM_Unscramble64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadShippedBundle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  Log::setEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
