#pragma once
// A small first-person world: a floor, the local player's character built as the template
// builds it (controller capsule, motor, character, first-person controller, camera rig), and
// helpers to put walls, steps and interaction targets around it.
#include <functional>
#include <string>
#include <vector>

#include "game/SpineWorld.h"
#include "kit/CharacterMotor.h"
#include "kit/CharacterView.h"
#include "kit/FPSController.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "player/FPSCamera.h"

namespace first_person {

/// Answers "GetInfo" and "Pickup" by counting them (the character's name is kept).
class InteractionProbe : public engine::Component {
 public:
  int infos = 0;
  int pickups = 0;
  std::string pickedBy;
  void GetInfo() { ++infos; }
  void Pickup(CharacterSystem* c) {
    ++pickups;
    pickedBy = c ? c->gameObject().name() : "";
  }
};

}  // namespace first_person

// Registered in every test program that includes this header (registering again is harmless).
HALVIK_COMPONENT_AS(first_person::InteractionProbe, InteractionProbe) {
  type.op("GetInfo", &first_person::InteractionProbe::GetInfo);
  type.op("Pickup", &first_person::InteractionProbe::Pickup);
}

namespace first_person {

class FirstPersonTest : public spine::SpineTest {
 protected:
  static constexpr int kLevelLayer = 10;
  static constexpr int kPlayerLayer = 8;

  FirstPersonTest() { MouseLock::mouseLocked = true; }

  /// The character standing on a floor at height 0, at (x, 0, z) facing +Z; the local player's
  /// unless `mine` is false. `extra` adds components before they all wake.
  engine::GameObject& character(engine::Vector3 feet = {0, 0, 0}, bool mine = true,
                                const std::function<void(engine::GameObject&)>& extra = {}) {
    engine::GameObject& c = make("Character_Salary(Clone)", [&](engine::GameObject& o) {
      o.setLayer(kPlayerLayer);
      o.transform().setPosition(feet + engine::Vector3(0, 1, 0));
      auto& cc = o.addComponent<engine::CharacterController>();
      cc.radius = 0.4f;
      cc.height = 2.0f;
      o.addComponent<CharacterMotor>();
      o.addComponent<CharacterSystem>().WallLayers = engine::LayerMask::layer(kLevelLayer);
      o.addComponent<FPSController>();
      o.addComponent<CharacterView>();
      engine::GameObject& head = world().createObject("Head");
      head.transform().setParent(&o.transform(), false);
      head.transform().setLocalPosition({0, 0.7f, 0});
      head.addComponent<FPSCamera>();
      if (extra) extra(o);
    });
    if (mine) {
      c.getComponent<CharacterSystem>()->ID = "0";
      c.getComponent<CharacterSystem>()->IsMine = true;
      ensureGameManager();
    }
    return c;
  }

  /// A game manager whose local player ID is "0", so characters with ID "0" are IsMine.
  void ensureGameManager() {
    if (!Halvik::gameManager) make("GameManager", [](engine::GameObject& o) { o.addComponent<GameManager>(); });
    if (!Halvik::gameManager) Halvik::gameManager = world().findObjectOfType<GameManager>();
    Halvik::gameManager->PlayerID = "0";
  }

  /// A static box on the level layer (walls, steps), centre and size in metres.
  engine::GameObject& box(engine::Vector3 centre, engine::Vector3 size, const std::string& name = "Box",
                          int layer = kLevelLayer) {
    return make(name, [&](engine::GameObject& o) {
      o.setLayer(layer);
      o.transform().setPosition(centre);
      o.addComponent<engine::BoxCollider>().size = size;
    });
  }

  /// A small object that counts the interaction messages it gets.
  InteractionProbe& probe(engine::Vector3 centre, const std::string& name = "Probe", bool trigger = false) {
    engine::GameObject& o = make(name, [&](engine::GameObject& g) {
      g.transform().setPosition(centre);
      auto& b = g.addComponent<engine::BoxCollider>();
      b.size = {0.3f, 0.3f, 0.3f};
      b.isTrigger = trigger;
      g.addComponent<InteractionProbe>();
    });
    return *o.getComponent<InteractionProbe>();
  }

  static CharacterMotor& motorOf(engine::GameObject& c) { return *c.getComponent<CharacterMotor>(); }
  static FPSController& controllerOf(engine::GameObject& c) { return *c.getComponent<FPSController>(); }
  static engine::Vector3 feetOf(engine::GameObject& c) {
    return c.transform().position() - engine::Vector3(0, 1, 0);
  }

  /// Holds a move (character axes) on the controller for `n` frames.
  void walk(engine::GameObject& c, engine::Vector3 direction, int n, float boost = 1.0f) {
    for (int i = 0; i < n; ++i) {
      controllerOf(c).Move(direction);
      if (boost != 1.0f) controllerOf(c).Boost(boost);
      frames(1);
    }
  }
  /// Gives a look input for `n` frames.
  void look(engine::GameObject& c, engine::Vector2 direction, int n) {
    for (int i = 0; i < n; ++i) {
      controllerOf(c).mouseDirection = direction;
      frames(1);
    }
  }
  /// Frames until the character stands on the ground (at most 2 s).
  void settle(engine::GameObject& c) {
    for (int i = 0; i < 120 && !motorOf(c).grounded; ++i) frames(1);
  }
};

}  // namespace first_person
