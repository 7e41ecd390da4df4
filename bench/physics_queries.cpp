// Cost of the physics layer against the library's own calls on the same world: closest-hit
// rays and sphere overlaps in a level of 1,000 boxes, and a step with 1,000 trigger volumes
// and 100 moving bodies. Each benchmark reports `ratio` = our time / raw time (aim: <= 1.2).
#include <benchmark/benchmark.h>

#include "support/Measure.h"
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <random>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::PhysicsWorld;
using engine::ShapeDesc;
using engine::Vector3;

constexpr int kCalls = 100000;

struct Level {
  PhysicsWorld world;
  std::vector<Vector3> origins, directions;

  explicit Level(bool triggers) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spot(-50, 50), height(0, 3), size(0.5f, 3), unit(-1, 1);
    for (int i = 0; i < 1000; ++i) {
      BodyDesc d;
      d.shape = ShapeDesc::box({size(rng), size(rng), size(rng)});
      d.position = {spot(rng), height(rng), spot(rng)};
      d.trigger = triggers;
      world.createBody(d);
    }
    for (int i = 0; i < 1024; ++i) {
      origins.push_back({spot(rng), 1, spot(rng)});
      directions.push_back(Vector3(unit(rng), unit(rng) * 0.1f, unit(rng)).normalized());
    }
  }
};

using bench_support::seconds;

using bench_support::reportRatio;

void ClosestRay(benchmark::State& state) {
  Level level(false);
  btDiscreteDynamicsWorld& raw = level.world.bulletWorld();
  double ours = 0, base = 0;
  for (auto _ : state) {
    ours += seconds([&] {
      engine::RayHit hit;
      for (int i = 0; i < kCalls; ++i) {
        bool found = level.world.raycast(level.origins[i & 1023], level.directions[i & 1023], hit, 20.0f);
        benchmark::DoNotOptimize(found);
      }
    });
    base += seconds([&] {
      for (int i = 0; i < kCalls; ++i) {
        Vector3 o = level.origins[i & 1023], d = level.directions[i & 1023];
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * 20.0f;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        raw.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
      }
    });
  }
  reportRatio(state, ours, base, int(state.iterations()) * kCalls);
}
BENCHMARK(ClosestRay)->Unit(benchmark::kMillisecond)->Iterations(3);

void SphereOverlap(benchmark::State& state) {
  Level level(false);
  btDiscreteDynamicsWorld& raw = level.world.bulletWorld();
  btSphereShape sphere(2.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  struct Count : btCollisionWorld::ContactResultCallback {
    int n = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      ++n;
      return 0;
    }
  };
  double ours = 0, base = 0;
  for (auto _ : state) {
    ours += seconds([&] {
      std::vector<engine::BodyId> found;
      for (int i = 0; i < kCalls; ++i) {
        level.world.overlapSphere(level.origins[i & 1023], 2.0f, found, engine::LayerMask::everything());
        benchmark::DoNotOptimize(found.data());
      }
    });
    base += seconds([&] {
      for (int i = 0; i < kCalls; ++i) {
        Vector3 o = level.origins[i & 1023];
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)));
        Count cb;
        raw.contactTest(&probe, cb);
        benchmark::DoNotOptimize(cb.n);
      }
    });
  }
  reportRatio(state, ours, base, int(state.iterations()) * kCalls);
}
BENCHMARK(SphereOverlap)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 trigger volumes and 100 bodies falling and rolling through them; our step (with its
// reports) against the library's step of the same world.
void StepWithTriggers(benchmark::State& state) {
  Level level(true);
  BodyDesc floor;
  floor.shape = ShapeDesc::box({120, 1, 120});
  floor.position = {0, -0.5f, 0};
  level.world.createBody(floor);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> spot(-45, 45), speed(-5, 5);
  for (int i = 0; i < 100; ++i) {
    BodyDesc d;
    d.shape = ShapeDesc::sphere(0.4f);
    d.motion = engine::Motion::Dynamic;
    d.position = {spot(rng), 2, spot(rng)};
    engine::BodyId id = level.world.createBody(d);
    level.world.setVelocity(id, {speed(rng), 0, speed(rng)});
  }
  btDiscreteDynamicsWorld& raw = level.world.bulletWorld();
  constexpr int kSteps = 200;
  double ours = 0, base = 0;
  size_t events = 0;
  for (auto _ : state) {
    ours += seconds([&] {
      for (int i = 0; i < kSteps; ++i) {
        level.world.step(0.02f);
        events += level.world.events().size();
      }
    });
    base += seconds([&] {
      for (int i = 0; i < kSteps; ++i) raw.stepSimulation(0.02f, 0, 0.02f);
    });
  }
  state.counters["events_per_step"] = double(events) / (double(state.iterations()) * kSteps);
  reportRatio(state, ours, base, int(state.iterations()) * kSteps);
}
BENCHMARK(StepWithTriggers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
