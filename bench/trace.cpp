// What the trace (--trace, a sample every 0.1 s of game time) adds to a frame of the house with
// its one neighbour, and what one sample costs per agent.
//
// FrameCost: the real house (assets/scenes/house.json, reached down the menu's single-play
// road, the player out of every sight line so the neighbour patrols) steps 1/60 s a frame,
// 30 frames (half a second: five samples) traced to a file and 30 frames with the trace paused
// (as without diagnostics) in each iteration, the order alternating, so machine noise and the
// game's own variation hit both alike; phases are timed in the thread's CPU time. Counters: with_ms and without_ms per frame, added =
// with / without - 1 (the target is at most 0.02); five repetitions, the median is the figure.
//
// SampleCostPerAgent: one house with the neighbour copied until it has `agents` of them; each
// iteration writes one sample. Counters: us_per_sample and us_per_agent (the sample's time
// divided by the agents; compare the 1 and 10 agent rows for the cost of one more agent).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Halvik.h"
#include "kit/PlayRoad.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/physics/CharacterController.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "player/PlayerManager.h"
#include "support/Measure.h"
#include "support/RealHouse.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

using bench_support::cpuSeconds;

std::filesystem::path traceFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

std::unique_ptr<engine::World> house(bool traced, const char* file) {
  auto w = std::make_unique<engine::World>();
  if (traced && !w->system<engine::TraceSystem>().open(traceFile(file).string(), 0.1, {{"seed", 1}}, nullptr))
    return nullptr;
  if (!bench_support::startHouseWithPlayerOutOfSight(*w, kDt)) return nullptr;
  return w;
}

void FrameCost(benchmark::State& state) {
  engine::Log::setEcho(false);
  std::unique_ptr<engine::World> w = house(true, "halvik-bench-trace-frame.jsonl");
  if (!w) return state.SkipWithError("the house did not load");
  engine::TraceSystem& trace = w->system<engine::TraceSystem>();
  for (int f = 0; f < 120; ++f) w->step(kDt);
  constexpr int kFrames = 30;
  auto phase = [&](bool traced) {
    trace.setPaused(!traced);
    return cpuSeconds([&] {
      for (int f = 0; f < kFrames; ++f) w->step(kDt);
    });
  };
  double with = 0, without = 0;
  bool tracedFirst = true;
  for (auto _ : state) {
    // The same World, traced and not, in turns; which goes first alternates too.
    const double a = tracedFirst ? phase(true) : 0;
    const double b = phase(false);
    const double a2 = tracedFirst ? a : phase(true);
    with += a2;
    without += b;
    state.SetIterationTime(a2);
    tracedFirst = !tracedFirst;
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["with_ms"] = with / frames * 1e3;
  state.counters["without_ms"] = without / frames * 1e3;
  state.counters["added"] = without > 0 ? with / without - 1.0 : 0;
  trace.close();
  std::filesystem::remove(traceFile("halvik-bench-trace-frame.jsonl"));
}

void SampleCostPerAgent(benchmark::State& state) {
  engine::Log::setEcho(false);
  std::unique_ptr<engine::World> w = house(true, "halvik-bench-trace-sample.jsonl");
  if (!w) return state.SkipWithError("the house did not load");
  engine::GameObject* neighbour = w->find("Neighbor");
  if (!neighbour) return state.SkipWithError("the house has no Neighbor");
  const int agents = static_cast<int>(state.range(0));
  for (int i = 1; i < agents; ++i) w->instantiate(*neighbour, neighbour->transform().position(), neighbour->transform().rotation());
  for (int f = 0; f < 30; ++f) w->step(kDt);
  engine::TraceSystem& trace = w->system<engine::TraceSystem>();
  double total = 0;
  for (auto _ : state) {
    const double t = bench_support::seconds([&] { trace.writeSample(); });
    total += t;
    state.SetIterationTime(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_sample"] = total / n * 1e6;
  state.counters["us_per_agent"] = total / n / agents * 1e6;
  trace.close();
  std::filesystem::remove(traceFile("halvik-bench-trace-sample.jsonl"));
}

BENCHMARK(FrameCost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SampleCostPerAgent)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
