// Per-frame hook dispatch and named-message dispatch, each against the plain C++ it replaces.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "support/RatioReporter.h"

using namespace engine;

namespace {

struct Ticker : Component {
  int ticks = 0;
  void update() override { ++ticks; }
  void Poke() { ++ticks; }
};

struct Idle : Component {};

HALVIK_COMPONENT(Ticker) { type.op("Poke", &Ticker::Poke); }

// Baseline: the same objects driven by a plain loop of virtual calls.
void BM_PlainVirtualLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  std::vector<Component*> all;
  for (int i = 0; i < n; ++i) all.push_back(&world.createObject().addComponent<Ticker>());
  for (auto _ : state) {
    for (Component* c : all) c->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The engine's update step alone (a frame minus the other steps' fixed cost).
void BM_UpdateDispatch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < n; ++i) world.createObject().addComponent<Ticker>();
  // Components without a per-frame hook must cost nothing per frame.
  for (int i = 0; i < n; ++i) world.createObject().addComponent<Idle>();
  world.step(0.0f);
  for (auto _ : state) {
    world.step(0.0f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_EmptyFrame(benchmark::State& state) {
  World world;
  world.step(0.0f);
  for (auto _ : state) world.step(0.0f);
}

// Baseline of a message: a call the compiler cannot inline (through a function pointer it
// must load each time), as a hand-written table of handlers would make.
void pokeTicker(Ticker& t) { t.Poke(); }
void (*volatile gPoke)(Ticker&) = pokeTicker;

void BM_IndirectCall(benchmark::State& state) {
  World world;
  auto& t = world.createObject().addComponent<Ticker>();
  for (auto _ : state) {
    gPoke(t);
    benchmark::ClobberMemory();
  }
}

void BM_SendMessageByName(benchmark::State& state) {
  World world;
  GameObject& go = world.createObject();
  go.addComponent<Ticker>();
  go.addComponent<Idle>();
  for (auto _ : state) go.sendMessage("Poke");
}

}  // namespace

BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);
BENCHMARK(BM_UpdateDispatch)->Arg(10000);
BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_IndirectCall);
BENCHMARK(BM_SendMessageByName);

int main(int argc, char** argv) {
  Log::setEcho(false);
  benchmark::Initialize(&argc, argv);
  bench_support::RatioReporter reporter;
  // A frame's own fixed cost (empty frame) is taken out so the ratio is the dispatch alone.
  reporter.addRatio("update dispatch, 10,000 components (aim <= 1.5)", "BM_UpdateDispatch/10000",
                    "BM_PlainVirtualLoop/10000", "BM_EmptyFrame");
  reporter.addRatio("message by name vs indirect call", "BM_SendMessageByName", "BM_IndirectCall");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
