// What the house's own behaviour costs per frame: the neighbour's chase music, catch trigger and
// door breaker, the two rest zones (pose switchers, television zone), the lamp near the player
// and the ceiling fan, in the house with its one neighbour.
//
// Two copies of the real house (assets/scenes/house.json, reached down the menu's single-play
// road, the player out of every sight line so the neighbour patrols and rests) step side by side,
// 1/60 s a frame, alternating 10 frames each inside one iteration so machine noise hits both
// alike. In the baseline copy those components are removed before measuring (Components), or
// the components and the trigger volumes they sit on (ComponentsAndVolumes). Counters: with_ms
// and without_ms per frame, added = with / without - 1 (the target is at most 0.05).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Halvik.h"
#include "house/CatchTriggers.h"
#include "house/ChaseWatchers.h"
#include "house/PoseSwitch.h"
#include "house/SceneEffects.h"
#include "kit/PlayRoad.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "player/PlayerManager.h"
#include "support/Measure.h"
#include "support/RealHouse.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<engine::World> house() {
  auto w = std::make_unique<engine::World>();
  if (!bench_support::startHouseWithPlayerOutOfSight(*w, kDt)) return nullptr;
  return w;
}

template <class T>
void removeAll(engine::World& w) {
  for (T* c : w.findObjectsOfType<T>(true)) w.destroy(*c);
}

/// Removes the house's components from a World; with `volumes`, also the trigger colliders they
/// sit on (the neighbour's catch volume and body, the two rest zones).
void withoutHouseBehaviour(engine::World& w, bool volumes) {
  removeAll<ActiveMusic>(w);
  removeAll<attacpl>(w);
  removeAll<AiDoorKill>(w);
  removeAll<Neighborswitch>(w);  // the bed's switcher too
  removeAll<TvZoneFixed>(w);
  removeAll<LightDistanceControl>(w);
  removeAll<Rotation>(w);
  if (volumes)
    for (const char* name : {"CatchZone", "NeighborBody(Clone)", "TvRest", "BedRest"})
      if (engine::GameObject* o = w.find(name))
        if (auto* c = o->getComponent<engine::Collider>()) w.destroy(*c);
  w.step(kDt);
}

void HouseBehaviour(benchmark::State& state, bool volumes) {
  engine::Log::setEcho(false);
  // Each World fills the static registry as its scene wakes; the measured one is the last made,
  // so make the baseline first and strip it, then the full house.
  std::unique_ptr<engine::World> bare = house();
  if (!bare) return state.SkipWithError("the house did not load");
  withoutHouseBehaviour(*bare, volumes);
  std::unique_ptr<engine::World> full = house();
  if (!full) return state.SkipWithError("the house did not load");
  for (int f = 0; f < 120; ++f) {
    bare->step(kDt);
    full->step(kDt);
  }
  constexpr int kFrames = 10;
  double with = 0, without = 0;
  for (auto _ : state) {
    const double a = bench_support::seconds([&] {
      for (int f = 0; f < kFrames; ++f) full->step(kDt);
    });
    const double b = bench_support::seconds([&] {
      for (int f = 0; f < kFrames; ++f) bare->step(kDt);
    });
    with += a;
    without += b;
    state.SetIterationTime(a);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["with_ms"] = with / frames * 1e3;
  state.counters["without_ms"] = without / frames * 1e3;
  state.counters["added"] = without > 0 ? with / without - 1.0 : 0;
}
void Components(benchmark::State& state) { HouseBehaviour(state, false); }
void ComponentsAndVolumes(benchmark::State& state) { HouseBehaviour(state, true); }
BENCHMARK(Components)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK(ComponentsAndVolumes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
