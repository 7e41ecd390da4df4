// The desktop renderer's cost, in a GL 3.3 context (run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" build/bench/halvik_bench_render
// for Mesa's software renderer; without a display every benchmark skips with a message):
//  - BM_SubmitFrame: GlRenderer::drawFrame of a furnished house's frame (600 boxes, 8 materials,
//    13 lights, lines; culling, light choice, sorting, packing and uploading the draw data, state
//    changes, draw calls) against GlRenderer::replayPlainDraws, a plain loop of the same draw
//    calls in the same GL state (one program, per draw only its index and vertex array), in the
//    same iterations, on a small 64 x 64 target. Only the calls are timed; the GL's own work on
//    them is waited for (glFinish) outside the clock. `ratio` = submission / plain loop; the
//    goal is <= 1.2.
//  - BM_HouseFramesPerSecond: whole frames of the game's house (played through the menu as
//    --play does) in a 1280 x 720 window, present included; reports `fps` and the draws.
//    For information: under Xvfb this is software rendering.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "kit/PlayRoad.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/GlRenderer.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "support/Measure.h"

using namespace engine;

namespace {

std::unique_ptr<DesktopBackend> openWindow(int w, int h, bool hidden, std::string& error) {
  DesktopOptions o;
  o.width = w;
  o.height = h;
  o.hiddenWindow = hidden;
  o.vsync = false;
  return DesktopBackend::create(o, error);
}

MeshPtr unitCube() {
  std::vector<Vector3> v;
  std::vector<int> t;
  const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& f : n) {
    Vector3 a = std::abs(f.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 b = Vector3::cross(f, a);
    int base = static_cast<int>(v.size());
    for (auto [sa, sb] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      v.push_back(f * 0.5f + a * (0.5f * sa) + b * (0.5f * sb));
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return Mesh::create("cube", v, t);
}

/// A furnished two-storey-sized interior: walls, floors and furniture as boxes.
void furnish(World& world) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.3f, 3.0f), hue(0.2f, 1.0f);
  auto cube = unitCube();
  std::vector<MaterialPtr> materials;
  const char* shaders[] = {"Standard", "Mobile/Diffuse", "Unlit/Color", "Transparent/Diffuse"};
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<Material>("m" + std::to_string(i), Color(hue(rng), hue(rng), hue(rng), i == 7 ? 0.5f : 1.0f),
                                        Shader::find(shaders[i % 4]));
    materials.push_back(m);
  }
  for (int i = 0; i < 600; ++i) {
    GameObject& o = world.createObject("Box" + std::to_string(i));
    o.transform().setPosition({pos(rng), size(rng) * 0.5f, pos(rng)});
    o.transform().setLocalScale({size(rng), size(rng), size(rng)});
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = cube;
    r.setSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
  }
  for (int i = 0; i < 12; ++i) {
    GameObject& o = world.createObject("Lamp" + std::to_string(i));
    o.transform().setPosition({pos(rng), 2.5f, pos(rng)});
    auto& l = o.addComponent<Light>();
    l.type = i % 3 == 0 ? LightType::Spot : LightType::Point;
    l.range = 8;
  }
  world.createObject("Sun").addComponent<Light>().type = LightType::Directional;
  for (int i = 0; i < 4; ++i) {
    auto& line = world.createObject("Beam" + std::to_string(i)).addComponent<LineRenderer>();
    line.setPositions({{pos(rng), 1, pos(rng)}, {pos(rng), 1.5f, pos(rng)}});
  }
  GameObject& cam = world.createObject("Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 1.6f, -15});
  cam.addComponent<Camera>();
}

void BM_SubmitFrame(benchmark::State& state) {
  std::string error;
  auto window = openWindow(64, 64, true, error);
  if (!window) {
    state.SkipWithError(("needs a display with OpenGL 3.3: " + error).c_str());
    return;
  }
  Log::setEcho(false);
  World world;
  furnish(world);
  world.step(1.0f / 60.0f);
  const RenderFrame& frame = world.system<RenderSystem>().lastFrame();
  auto& renderer = static_cast<GlRenderer&>(window->renderDevice());
  renderer.setViewport(64, 64);
  for (int i = 0; i < 3; ++i) renderer.drawFrame(frame);  // uploads meshes, compiles nothing later
  renderer.finish();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    // The calls are timed, the GL's work on them is not: it is waited for outside the clock.
    ours += bench_support::seconds([&] { renderer.drawFrame(frame); });
    renderer.finish();
    plain += bench_support::seconds([&] { renderer.replayPlainDraws(); });
    renderer.finish();
  }
  bench_support::reportRatio(state, ours, plain, static_cast<double>(state.iterations()));
  state.counters["draws"] = renderer.stats().drawn;
  state.counters["culled"] = renderer.stats().culled;
  Log::setEcho(true);
}
BENCHMARK(BM_SubmitFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_HouseFramesPerSecond(benchmark::State& state) {
  std::string error;
  auto window = openWindow(1280, 720, false, error);
  if (!window) {
    state.SkipWithError(("needs a display with OpenGL 3.3: " + error).c_str());
    return;
  }
  Log::setEcho(false);
  World world;
  DesktopBackend* desktop = window.get();
  world.setBackend(std::move(window));
  desktop->attach(world);
  std::vector<std::string> errors;
  if (!loadContent(world, std::string(HALVIK_SOURCE_DIR) + "/assets", errors) ||
      !world.scenes().loadSceneNow(world.scenes().buildList().front())) {
    state.SkipWithError("the game's content does not load");
    return;
  }
  beginPlayRoad(world, "house");
  for (int i = 0; i < 120; ++i) world.step(1.0f / 60.0f);  // through the menu into the house
  int frames = 0;
  double t = 0;
  for (auto _ : state) {
    t += bench_support::seconds([&] { world.step(1.0f / 60.0f); });
    ++frames;
  }
  const auto& renderer = static_cast<GlRenderer&>(desktop->renderDevice());
  state.counters["fps"] = t > 0 ? frames / t : 0;
  state.counters["draws"] = renderer.stats().drawn;
  state.counters["camera"] = world.system<RenderSystem>().lastFrame().camera.camera ? 1 : 0;
  Log::setEcho(true);
}
BENCHMARK(BM_HouseFramesPerSecond)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
