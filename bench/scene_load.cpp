// Loading a scene file of 10,000 objects (1,000 roots with 9 children each, one component on
// every object, references by id between roots) against parsing the same JSON text alone.
// The counter "load_vs_parse" of BM_LoadScene10k is the ratio of the two, measured in the same
// iterations: what the strict checks, the scratch pass and the object creation cost on top of
// reading the JSON. Unloading the scene between iterations is not timed (its CPU time shows in
// the CPU column, not in Time). BM_ParseJsonText gives the parse alone as a plain figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

using namespace engine;

namespace {

class BenchCrate : public Component {
 public:
  float mass = 1;  // kg
  int count = 0;
  Vector3 offset;
  Color tint = Color::white();
  Ref<GameObject> link;
};

}  // namespace

HALVIK_COMPONENT(BenchCrate) {
  type.field("mass", &BenchCrate::mass);
  type.field("count", &BenchCrate::count);
  type.field("offset", &BenchCrate::offset);
  type.field("tint", &BenchCrate::tint);
  type.field("link", &BenchCrate::link);
}

namespace {

constexpr int kRoots = 1000;
constexpr int kChildrenPerRoot = 9;

std::string bigScene() {
  std::string s = "{\"objects\": [\n";
  for (int i = 0; i < kRoots; ++i) {
    std::string n = std::to_string(i);
    s += i ? ",\n" : "";
    s += R"({"name": "Crate )" + n + R"(", "id": "c)" + n + R"(", "layer": 0, "transform": {"position": [)" + n +
         R"(, 0, 2.5], "rotation": [0, 45, 0]}, "components": [{"type": "BenchCrate", "mass": 1.5, "count": )" + n +
         R"(, "offset": [0.5, 1, 0], "tint": "#80ff00", "link": )" +
         (i ? R"({"ref": "c)" + std::to_string(i - 1) + "\"}" : std::string("null")) + R"(}], "children": [)";
    for (int j = 0; j < kChildrenPerRoot; ++j)
      s += std::string(j ? ", " : "") + R"({"name": "Part )" + std::to_string(j) +
           R"(", "transform": {"position": [0, )" + std::to_string(j) +
           R"(, 0]}, "components": [{"type": "BenchCrate", "mass": 0.25, "tint": [1, 0.5, 0.25, 1]}]})";
    s += "]}";
  }
  return s + "\n]}\n";
}

struct Fixture {
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("halvik-bench-scene-load-" + std::to_string(::getpid()));
  std::string text = bigScene();
  Fixture() {
    std::filesystem::create_directories(root / "assets" / "scenes");
    std::ofstream(root / "assets" / "scenes" / "build.json") << R"({"scenes": ["big"]})";
    std::ofstream(root / "assets" / "scenes" / "big.json", std::ios::binary) << text;
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ParseJsonText(benchmark::State& state) {
  const std::string& text = fixture().text;
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadScene10k(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& text = fixture().text;
  World world;
  std::vector<std::string> errors;
  if (!loadContent(world, fixture().root / "assets", errors)) {
    state.SkipWithError(errors.empty() ? "content did not load" : errors.front().c_str());
    return;
  }
  world.scenes().registerScene("empty", [](World&) {});
  double parseSeconds = 0, loadSeconds = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    {
      auto doc = nlohmann::json::parse(text);
      benchmark::DoNotOptimize(doc);
    }
    auto b = Clock::now();
    bool ok = world.scenes().loadSceneNow("big");
    auto c = Clock::now();
    if (!ok || !world.find("Crate " + std::to_string(kRoots - 1))) {
      state.SkipWithError("the scene did not load");
      return;
    }
    world.scenes().loadSceneNow("empty");  // not timed
    parseSeconds += std::chrono::duration<double>(b - a).count();
    loadSeconds += std::chrono::duration<double>(c - b).count();
    state.SetIterationTime(std::chrono::duration<double>(c - b).count());
  }
  state.counters["objects"] = kRoots * (1 + kChildrenPerRoot);
  state.counters["load_vs_parse"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_ParseJsonText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene10k)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  Log::setEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
