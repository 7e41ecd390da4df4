// The interaction ray's "GetInfo" in a room of 200 interactable things (keys and tools on the
// floor, doors and drawers with their labels): every frame the character's Checking sends the
// message to everything its 3 m ray meets. Baseline: the raw all-hits ray cast of the same 3 m
// on the same physics world, plus one plain virtual call per hit. Reports `ratio` = ours / raw
// (aim: <= 1.2).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <random>
#include <vector>

#include "items/DoorOpener.h"
#include "items/ItemData.h"
#include "kit/CharacterSystem.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/Measure.h"

namespace {

using bench_support::reportRatio;

using engine::GameObject;
using engine::Vector3;

constexpr int kInteractables = 200;
constexpr int kRays = 1024;
constexpr int kFrames = 20000;
constexpr float kReach = 3.0f;

// What the baseline calls once per hit: the cheapest honest stand-in for "tell it".
struct Receiver {
  virtual ~Receiver() = default;
  virtual void GetInfo() = 0;
};
struct Label : Receiver {
  bool shown = false;
  void GetInfo() override { shown = true; }
};

// A 10 x 10 m room with 200 things in rows half a metre apart, at waist and floor height, so a
// 3 m ray along a row meets several of them; half are items, half door controllers.
struct Room {
  engine::World world;
  CharacterSystem* character = nullptr;
  std::vector<Vector3> origins, directions;
  std::vector<Label> labels;

  Room() {
    world.beginBatch();
    GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().size = {10, 1, 10};
    for (int i = 0; i < kInteractables; ++i) {
      GameObject& o = world.createObject("Thing" + std::to_string(i));
      const float x = -4.5f + 0.45f * static_cast<float>(i % 20);
      const float z = -4.5f + 0.9f * static_cast<float>(i / 20);
      o.transform().setPosition({x, (i % 2) ? 1.0f : 0.1f, z});
      o.addComponent<engine::BoxCollider>().size = {0.2f, 0.2f, 0.2f};
      if (i % 2)
        o.addComponent<DoorOpener>().ActiveText = "Door";
      else
        o.addComponent<ItemData>().ItemName = "Key";
    }
    GameObject& c = world.createObject("Character");
    c.transform().setPosition({0, 0, -20});  // far from the room: its own body is not in the ray
    character = &c.addComponent<CharacterSystem>();
    world.endBatch();
    world.step(1.0f / 60.0f);
    engine::Physics::syncTransforms(world);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spot(-4.5f, 4.5f), row(0, 9), yaw(-0.3f, 0.3f), height(0, 1);
    for (int i = 0; i < kRays; ++i) {
      const float z = -4.5f + 0.9f * static_cast<float>(static_cast<int>(row(rng)));
      const float y = height(rng) < 0.5f ? 0.1f : 1.0f;
      origins.push_back({spot(rng), y, z});
      const float a = yaw(rng);
      directions.push_back(Vector3(std::cos(a) * (i % 2 ? 1.0f : -1.0f), 0, std::sin(a) * 0.2f).normalized());
    }
    labels.resize(kInteractables);
  }
};

void GetInfoAlongTheInteractionRay(benchmark::State& state) {
  Room room;
  btDiscreteDynamicsWorld& raw = room.world.system<engine::PhysicsSystem>().physics().bulletWorld();
  double ours = 0, base = 0;
  long hitsOurs = 0, hitsRaw = 0;
  // Short alternating rounds, so the load of a shared machine falls on both sides alike.
  constexpr int kRound = 500;
  for (auto _ : state) {
    for (int start = 0; start < kFrames; start += kRound) {
    ours += bench_support::cpuSeconds([&] {
      for (int i = start; i < start + kRound; ++i)
        room.character->Checking(room.origins[i & (kRays - 1)], room.directions[i & (kRays - 1)]);
    });
    base += bench_support::cpuSeconds([&] {
      for (int i = start; i < start + kRound; ++i) {
        const Vector3 o = room.origins[i & (kRays - 1)], d = room.directions[i & (kRays - 1)];
        const btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * kReach;
        btCollisionWorld::AllHitsRayResultCallback cb(from, to);
        raw.rayTest(from, to, cb);
        for (int h = 0; h < cb.m_collisionObjects.size(); ++h) {
          Receiver& r = room.labels[static_cast<size_t>(cb.m_collisionObjects[h]->getUserIndex() & 127)];
          r.GetInfo();
        }
        hitsRaw += cb.m_collisionObjects.size();
      }
    });
    }
  }
  // How many things one frame's ray reaches, for the reader: the cost grows with it.
  for (int i = 0; i < kRays; ++i)
    hitsOurs += static_cast<long>(room.character->InteractionTargets(room.origins[i], room.directions[i]).size());
  reportRatio(state, ours, base, static_cast<double>(state.iterations()) * kFrames);
  state.counters["hits_per_ray"] = static_cast<double>(hitsOurs) / kRays;
  benchmark::DoNotOptimize(hitsRaw);
}
BENCHMARK(GetInfoAlongTheInteractionRay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
