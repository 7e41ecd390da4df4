#pragma once
// A world for the game's spine: the menu and level scenes built in code the way the scene files
// build them (objects created in one batch, so fields are in place when they wake), the player
// template, and the static state (registry tag, pointer lock) reset for every test.
#include <functional>
#include <string>

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterManager.h"
#include "kit/CharacterSystem.h"
#include "kit/MouseLock.h"
#include "kit/PlayerSave.h"
#include "kit/PlayersManager.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/services/SettingsStore.h"
#include "player/PlayerManager.h"
#include "player/PlayerSpawner.h"
#include "support/TestWorld.h"

namespace spine {

class SpineTest : public testing_support::WorldTest {
 protected:
  SpineTest() {
    MouseLock::mouseLocked = false;
    Halvik::GameKeyVersion.clear();
  }

  /// A new World with an empty settings store, for each case of a table.
  void freshWorld() {
    restartWorld();
    world().settings().deleteAll();
  }

  /// An object whose components wake together once `setup` has filled their fields.
  engine::GameObject& make(const std::string& name, const std::function<void(engine::GameObject&)>& setup = {}) {
    world().beginBatch();
    engine::GameObject& o = world().createObject(name);
    if (setup) setup(o);
    world().endBatch();
    return o;
  }

  /// A floor whose top is at height `top`, 100 m wide.
  engine::GameObject& floor(float top = 0) {
    return make("Floor", [top](engine::GameObject& o) {
      o.transform().setPosition({0, top - 0.5f, 0});
      o.addComponent<engine::BoxCollider>().size = {100, 1, 100};
    });
  }

  /// The player template "Character_Salary": a character on a 2 m capsule.
  engine::GameObject& playerTemplate() {
    if (engine::GameObject* t = world().findTemplate("Character_Salary")) return *t;
    engine::GameObject& t = world().createTemplate("Character_Salary");
    t.addComponent<CharacterSystem>();
    t.addComponent<engine::CharacterController>();
    return t;
  }

  engine::GameObject& spawner(engine::Vector3 position, engine::Vector3 scale = {1, 1, 1}) {
    return make("Spawner", [=](engine::GameObject& o) {
      o.transform().setPosition(position);
      o.transform().setLocalScale(scale);
      o.addComponent<PlayerSpawner>();
    });
  }

  /// The menu: the game manager with the players list (one surviving object, as in the game's
  /// menu scene), and the registry with a player save.
  static void buildMenu(engine::World& w) {
    engine::GameObject& g = w.createObject("GameManager");
    g.addComponent<GameManager>();
    g.addComponent<PlayersManager>();
    engine::GameObject& o = w.createObject("Halvik");
    o.addComponent<HalvikManager>();
    o.addComponent<PlayerSave>();
  }

  /// The level's managers (registry, player manager, character manager with the player
  /// preset, player save) plus `extra` content; `first` is made before the registry, as content
  /// that comes earlier in a level file.
  void registerLevel(const std::string& name, const std::function<void(engine::World&)>& extra = {},
                     const std::function<void(engine::World&)>& first = {}) {
    playerTemplate();
    world().scenes().registerScene(name, [this, extra, first](engine::World& w) {
      if (first) first(w);
      engine::GameObject& o = w.createObject("Halvik");
      o.addComponent<HalvikManager>();
      o.addComponent<PlayerManager>();
      CharacterPreset preset;
      preset.CharacterPrefab = w.findTemplate("Character_Salary");
      preset.Name = "Salary";
      o.addComponent<CharacterManager>().CharacterPresets = {preset};
      o.addComponent<PlayerSave>();
      if (extra) extra(w);
    });
  }

  /// Registers "menu" and a level with a floor at 0 and a spawner 3 m above it (then `tweak`),
  /// and loads the menu.
  void loadMenuWithLevel(const std::string& level = "house",
                         const std::function<void(engine::World&)>& tweak = {},
                         const std::function<void(engine::World&)>& first = {}) {
    world().scenes().registerScene("menu", &SpineTest::buildMenu);
    registerLevel(level, [tweak](engine::World& w) {
      engine::GameObject& f = w.createObject("Floor");
      f.transform().setPosition({0, -0.5f, 0});
      f.addComponent<engine::BoxCollider>().size = {100, 1, 100};
      engine::GameObject& s = w.createObject("Spawner");
      s.transform().setPosition({0, 3, 0});
      s.addComponent<PlayerSpawner>();
      if (tweak) tweak(w);
    }, first);
    world().scenes().setBuildList({"menu", level});
    ASSERT_TRUE(world().scenes().loadSceneNow("menu"));
  }

  /// From the loaded menu: a single-player game of `level`, with the level loaded.
  void playLevel(const std::string& level = "house") {
    frames(1);
    GameManager& gm = *Halvik::gameManager;
    gm.CreateGame(level, false);
    gm.StartGame(level);
    frames(1);
  }

  GameManager& gm() { return *Halvik::gameManager; }
  PlayerManager& pm() { return *Halvik::playerManager; }
};

}  // namespace spine
