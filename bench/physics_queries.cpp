// Cost of the physics layer against the library's own calls on the same world: closest-hit
// rays and sphere overlaps in a level of 1,000 boxes, and a step with 1,000 trigger volumes
// and 100 moving bodies. Each benchmark reports `ratio` = our time / raw time (aim: <= 1.2).
#include <benchmark/benchmark.h>

#include "support/Measure.h"
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::PhysicsWorld;
using engine::ShapeDesc;
using engine::Vector3;

// Fills levels with random boxes from fixed seeds and puts the same work to PhysicsWorld and to
// the Bullet world beneath it, timing each side apart. Both queries leave the level as it is, so
// ClosestRay and SphereOverlap let the two sides share one world. Stepping moves the bodies, so
// StepWithTriggers builds two equal worlds for each iteration and takes the engine's own callbacks
// out of the second. This count is the number of queries per side in one iteration.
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
    // The count is a power of two because the loops pick a ray with i & 1023: call 1024 comes back
    // to ray 0. Change the count and the mask together. Scaling y by 0.1 keeps most rays close to
    // level, so they run among the boxes.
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

// The library's broad-phase box query plus the same exact sphere-box test ours makes, so both
// sides give the same answers (the counters say how many bodies each found).
void SphereOverlap(benchmark::State& state) {
  Level level(false);
  btDiscreteDynamicsWorld& raw = level.world.bulletWorld();
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  };
  constexpr float kRadius = 2.0f;
  double ours = 0, base = 0;
  size_t oursFound = 0, rawFound = 0;
  for (auto _ : state) {
    ours += seconds([&] {
      std::vector<engine::BodyId> found;
      for (int i = 0; i < kCalls; ++i) {
        // The same vector goes into each call, and its size is added up as this call's answer
        // alone, so the count relies on overlapSphere replacing the old contents.
        level.world.overlapSphere(level.origins[i & 1023], kRadius, found, engine::LayerMask::everything());
        oursFound += found.size();
        benchmark::DoNotOptimize(found.data());
      }
    });
    base += seconds([&] {
      Collect cb;
      std::vector<const btCollisionObject*> touching;
      const btVector3 extent(kRadius, kRadius, kRadius);
      for (int i = 0; i < kCalls; ++i) {
        const Vector3 o = level.origins[i & 1023];
        const btVector3 c(o.x, o.y, o.z);
        cb.found.clear();
        touching.clear();
        raw.getBroadphase()->aabbTest(c - extent, c + extent, cb);
        for (const btCollisionObject* obj : cb.found) {
          const btVector3 local = obj->getWorldTransform().invXform(c);
          // The cast holds only because Level makes nothing but boxes; another shape in the level
          // would need its own test here.
          const btVector3 half = static_cast<const btBoxShape*>(obj->getCollisionShape())->getHalfExtentsWithMargin();
          // Clamping the centre, in the box's own space, gives the nearest point of the box. With
          // a half size of 1.5, a centre at x = 3 clamps to 1.5, and 1.5 squared is 2.25, within
          // 4, so it touches; at x = 4 the result is 6.25 and it does not. A centre inside the box
          // clamps to itself, at distance 0.
          const btVector3 closest(std::clamp(local.x(), -half.x(), half.x()), std::clamp(local.y(), -half.y(), half.y()),
                                  std::clamp(local.z(), -half.z(), half.z()));
          if ((closest - local).length2() <= kRadius * kRadius) touching.push_back(obj);
        }
        std::sort(touching.begin(), touching.end());
        rawFound += touching.size();
        benchmark::DoNotOptimize(touching.data());
      }
    });
  }
  state.counters["ours_found"] = double(oursFound) / double(state.iterations());
  state.counters["raw_found"] = double(rawFound) / double(state.iterations());
  reportRatio(state, ours, base, int(state.iterations()) * kCalls);
}
BENCHMARK(SphereOverlap)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 trigger volumes and 100 bodies falling and rolling through them: our step (with its
// drag and its reports) against the library's step. Each side steps its own, identical world
// from the same start, so both face the same contacts; the library's side runs without the
// engine's layer filter and trigger-pair bounds check, and applies the same drag by hand.
struct TriggerLevel : Level {
  // The base part places the 1,000 trigger boxes first, then the floor and spheres follow. Both
  // seeds are fixed, so two instances start out identical.
  TriggerLevel() : Level(true) {
    BodyDesc floor;
    floor.shape = ShapeDesc::box({120, 1, 120});
    floor.position = {0, -0.5f, 0};
    world.createBody(floor);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> spot(-45, 45), speed(-5, 5);
    for (int i = 0; i < 100; ++i) {
      BodyDesc d;
      d.shape = ShapeDesc::sphere(0.4f);
      d.motion = engine::Motion::Dynamic;
      d.position = {spot(rng), 2, spot(rng)};
      spheres.push_back(world.createBody(d));
      world.setVelocity(spheres.back(), {speed(rng), 0, speed(rng)});
    }
  }
  std::vector<engine::BodyId> spheres;
};

void StepWithTriggers(benchmark::State& state) {
  constexpr int kSteps = 200;
  constexpr float kDt = 0.02f;
  double ours = 0, base = 0;
  size_t events = 0, oursPairs = 0, rawPairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Built anew each iteration, since 200 steps of 0.02 s move the bodies through 4 s of
    // simulated time and the next run must start from the same state.
    auto mine = std::make_unique<TriggerLevel>();
    auto theirs = std::make_unique<TriggerLevel>();
    btDiscreteDynamicsWorld& raw = theirs->world.bulletWorld();
    // Without a callback, Bullet falls back to its own group and mask test for pairs.
    raw.getPairCache()->setOverlapFilterCallback(nullptr);
    static_cast<btCollisionDispatcher*>(raw.getDispatcher())->setNearCallback(btCollisionDispatcher::defaultNearCallback);
    // Bullet's dispatcher skips a pair when neither object is active, so overlapping static boxes
    // that sleep add no contact work.
    for (int i = 0; i < raw.getNumCollisionObjects(); ++i)  // asleep, as the library leaves static bodies
      if (btCollisionObject* o = raw.getCollisionObjectArray()[i]; o->isStaticObject()) o->setActivationState(ISLAND_SLEEPING);
    std::vector<std::pair<btRigidBody*, std::pair<float, float>>> drags;
    auto& moving = raw.getNonStaticRigidBodies();
    // Drag is looked up here, ahead of the timed part, so the raw side pays only for applying it.
    // The spheres are all made with the same settings, so the pairing of body and id does not
    // affect the values.
    for (int i = 0; i < moving.size(); ++i) {
      const engine::BodyId id = theirs->spheres[static_cast<size_t>(i) % theirs->spheres.size()];
      drags.push_back({moving[i], {theirs->world.drag(id), theirs->world.angularDrag(id)}});
    }
    state.ResumeTiming();
    ours += seconds([&] {
      for (int i = 0; i < kSteps; ++i) {
        mine->world.step(kDt);
        events += mine->world.events().size();
        oursPairs += size_t(mine->world.bulletWorld().getDispatcher()->getNumManifolds());
      }
    });
    base += seconds([&] {
      for (int i = 0; i < kSteps; ++i) {
        for (auto& [rb, drag] : drags) {
          // Dividing by 1 + drag * dt slows a body without ever turning it round when drag is not
          // negative. A drag of 0.5 gives 1 / 1.01, about 0.990 of the speed per step.
          rb->setLinearVelocity(rb->getLinearVelocity() * (1.0f / (1.0f + drag.first * kDt)));
          rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + drag.second * kDt)));
        }
        // With zero substeps allowed, Bullet takes one step of exactly kDt and keeps no leftover
        // time, so each call is one full step.
        raw.stepSimulation(kDt, 0, kDt);
        rawPairs += size_t(raw.getDispatcher()->getNumManifolds());
      }
    });
    state.PauseTiming();
    mine.reset();
    theirs.reset();
    state.ResumeTiming();
  }
  const double steps = double(state.iterations()) * kSteps;
  state.counters["events_per_step"] = double(events) / steps;
  state.counters["ours_pairs_per_step"] = double(oursPairs) / steps;
  state.counters["raw_pairs_per_step"] = double(rawPairs) / steps;
  reportRatio(state, ours, base, int(state.iterations()) * kSteps);
}
BENCHMARK(StepWithTriggers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
