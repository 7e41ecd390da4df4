// One frame of the local character's control -- the touch controller reading the named inputs,
// the first-person controller's look and motor move, and the interaction ray with its "GetInfo"
// -- against the raw work of that frame: the character controller's move by the same motion
// plus one all-hits ray cast of the same 3 m. Reports `ratio` = ours / raw (aim: <= 1.2).
#include <benchmark/benchmark.h>

#include "support/Measure.h"

#include <random>

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterMotor.h"
#include "kit/CharacterSystem.h"
#include "kit/FPSController.h"
#include "kit/MouseLock.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/FPSCamera.h"
#include "player/HalvikCNController.h"
#include "player/PlayerManager.h"

namespace {

using bench_support::reportRatio;
using bench_support::seconds;
using engine::GameObject;
using engine::Vector3;

constexpr int kFramesPerLeg = 120;  // frames walked one way before turning back

// A room of furniture-sized boxes around a floor, the local character with its rig, the player
// manager that plays it and the touch controller; "Vertical" held.
struct Room {
  engine::World world;
  CharacterSystem* character = nullptr;
  FPSController* fps = nullptr;
  HalvikCNController* controller = nullptr;
  engine::CharacterController* capsule = nullptr;

  Room() {
    world.beginBatch();
    GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<engine::BoxCollider>().size = {60, 1, 60};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spot(-25, 25), size(0.4f, 1.5f);
    for (int i = 0; i < 300; ++i) {
      GameObject& b = world.createObject("Furniture");
      b.transform().setPosition({spot(rng), 0.5f, spot(rng)});
      b.addComponent<engine::BoxCollider>().size = {size(rng), 1, size(rng)};
    }
    GameObject& gm = world.createObject("GameManager");
    gm.addComponent<GameManager>().PlayerID = "0";
    GameObject& managers = world.createObject("Halvik");
    managers.addComponent<HalvikManager>();
    managers.addComponent<PlayerManager>();
    GameObject& c = world.createObject("Character_Salary(Clone)");
    c.transform().setPosition({30.5f, 1.01f, 30.5f});  // a clear corner: walls of boxes nearby
    capsule = &c.addComponent<engine::CharacterController>();
    capsule->radius = 0.4f;
    c.addComponent<CharacterMotor>();
    c.addComponent<CharacterInventory>();
    character = &c.addComponent<CharacterSystem>();
    character->ID = "0";
    fps = &c.addComponent<FPSController>();
    GameObject& head = world.createObject("Head");
    head.transform().setParent(&c.transform(), false);
    head.transform().setLocalPosition({0, 0.7f, 0});
    head.addComponent<FPSCamera>();
    controller = &world.createObject("TouchController").addComponent<HalvikCNController>();
    world.endBatch();
    Halvik::gameManager = gm.getComponent<GameManager>();
    Halvik::playerManager = managers.getComponent<PlayerManager>();
    Halvik::playerManager->playingCharacter = character;
    c.transform().setPosition({0, 1.01f, 0});
    world.input().setAxis("Vertical", 1);
    world.input().setAxis("Mouse X touch", 0.01f);
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    MouseLock::mouseLocked = true;
  }

  void turn(float v) {
    world.input().setAxis("Vertical", v);
    world.input().latch(0);
  }
};

void ControlFrame(benchmark::State& state) {
  Room room;
  const float dt = room.world.time().deltaTime;
  engine::Transform& rig = room.fps->FPSCamera->transform();
  double ours = 0, raw = 0;
  for (auto _ : state) {
    for (float way : {1.0f, -1.0f}) {
      room.turn(way);
      ours += seconds([&] {
        for (int i = 0; i < kFramesPerLeg; ++i) {
          room.controller->update();
          room.fps->lateUpdate();
        }
      });
    }
    for (float way : {1.0f, -1.0f}) {
      const Vector3 motion = room.character->transform().forward() * (3.0f * way * dt) + Vector3(0, -0.3f, 0);
      raw += seconds([&] {
        for (int i = 0; i < kFramesPerLeg; ++i) {
          uint8_t flags = room.capsule->move(motion);
          auto hits = engine::Physics::raycastAll(room.world, rig.position(), rig.forward(),
                                                  CharacterSystem::kInteractDistance);
          benchmark::DoNotOptimize(flags);
          benchmark::DoNotOptimize(hits.data());
        }
      });
    }
  }
  reportRatio(state, ours, raw, static_cast<double>(state.iterations()) * 2 * kFramesPerLeg);
}
BENCHMARK(ControlFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
