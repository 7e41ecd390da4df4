// The player manager and its spawners: where a character appears, what it is told, when it is
// saved, and when a lost character is replaced.
#include <gtest/gtest.h>

#include <set>

#include "game/SpineWorld.h"
#include "platform/services/SettingsStore.h"

using namespace engine;

namespace {

using PlayerSpawnTest = spine::SpineTest;

TEST_F(PlayerSpawnTest, SpawnPointsAreWholeMetresOfTheAreaWithoutItsUpperEdges) {
  struct Case {
    Vector3 scale;
    std::set<int> xs, zs;
  };
  const Case cases[] = {
      {{1, 1, 1}, {0}, {0}},
      {{4, 1, 6}, {-2, -1, 0, 1}, {-3, -2, -1, 0, 1, 2}},
      {{1.9f, 1, 3}, {0}, {-1, 0}},
  };
  floor(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale);
    PlayerSpawner& s = *spawner({10, 3, -4}, c.scale).getComponent<PlayerSpawner>();
    std::set<int> xs, zs;
    // The points are random, so the sets match only if every cell turns up. With the 4 x 6 area's
    // 24 cells, 400 draws leave about one chance in a million of missing one.
    for (int i = 0; i < 400; ++i) {
      const Vector3 p = s.SpawnPoint();
      // Offsets are taken from the spawner at x = 10, z = -4, so one table of small integers
      // serves whatever place it has.
      const float dx = p.x - 10, dz = p.z + 4;
      ASSERT_NEAR(dx, std::round(dx), 1e-4f);
      ASSERT_NEAR(dz, std::round(dz), 1e-4f);
      ASSERT_NEAR(p.y, 1.0f, 1e-3f) << "one metre above the ground 3 m below";
      xs.insert(static_cast<int>(std::lround(dx)));
      zs.insert(static_cast<int>(std::lround(dz)));
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(zs, c.zs);
  }

  // A mirrored (negative) scale spans the same area; an absurd one still gives a bounded point.
  PlayerSpawner& wild = *spawner({0, 3, 0}, {1e30f, 1, -4}).getComponent<PlayerSpawner>();
  // The scale of -4 on Z must give the range of 4, which is -2..1, while X only has to stay within
  // a million metres.
  for (int i = 0; i < 50; ++i) {
    const Vector3 p = wild.SpawnPoint();
    ASSERT_LE(std::fabs(p.x), 1.0e6f);
    ASSERT_GE(p.z, -2.0f);
    ASSERT_LE(p.z, 1.0f);
  }
}

TEST_F(PlayerSpawnTest, GroundProbeAddsTheOffsetOnlyWhenItFindsGround) {
  PlayerSpawner& s = *spawner({0, 3, 0}).getComponent<PlayerSpawner>();
  EXPECT_EQ(s.SpawnPoint(), Vector3(0, 3, 0)) << "no ground: the unadjusted point";
  floor(0);
  EXPECT_EQ(s.SpawnPoint(), Vector3(0, 1, 0));
  s.Offset = {0, 0.25f, 0};
  // The probe keeps X and Z and takes its height from the ground, not from the start 50 m up: 0 +
  // 0.25. The spawner's own position plays no part here.
  EXPECT_EQ(s.DetectGround({2, 50, 2}), Vector3(2, 0.25f, 2));
}

// Spawners are told apart by X alone: the level's first one stands at 0 and the added one at 20.
TEST_F(PlayerSpawnTest, SpawnerNumberPicksOneInSearchOrderOrAnyWhenOutOfRange) {
  loadMenuWithLevel("house", [](World& w) {
    GameObject& second = w.createObject("Spawner2");
    second.transform().setPosition({20, 3, 0});
    second.addComponent<PlayerSpawner>();
  });
  playLevel();
  struct Case {
    int spawner;
    std::set<float> xs;
  };
  // Numbers 0 and 1 must hit the same spawner each time. Both -1 and 5 lie outside the two
  // spawners, so either may be picked, and 40 draws make missing one of them practically
  // impossible.
  const Case cases[] = {{1, {20}}, {0, {0}}, {-1, {0, 20}}, {5, {0, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawner);
    std::set<float> xs;
    for (int i = 0; i < 40; ++i) {
      pm().RequestSpawn("7", "U", "N", "K", 0, "", c.spawner);
      // Earlier characters are not removed between requests, so the last one in the list is taken
      // as the one just spawned.
      xs.insert(world().findObjectsOfType<CharacterSystem>().back()->transform().position().x);
    }
    EXPECT_EQ(xs, c.xs);
  }
}

TEST_F(PlayerSpawnTest, LevelLoadSpawnsTheLocalCharacterWithItsIdentity) {
  loadMenuWithLevel();
  frames(1);
  gm().UserName = "Ann";
  gm().CharacterKey = "Salary";
  gm().CreateGame("house", false);
  gm().StartGame("house");
  // The team is set after StartGame but before the frame that loads the level, and the spawned
  // character must still carry it.
  gm().Team = "Blue";
  // Clearing here leaves only the lines of the level load, so the positions compared below belong
  // to this one spawn.
  log.clear();
  frames(1);

  Ref<CharacterSystem> c = pm().playingCharacter;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->gameObject().name(), "Character_Salary(Clone)");
  EXPECT_EQ(c->transform().position(), Vector3(0, 1, 0));
  EXPECT_EQ(c->ID, "0");
  EXPECT_EQ(c->Team, "Blue");
  EXPECT_EQ(c->CharacterKey, "Salary");
  EXPECT_EQ(c->UserName, "Ann");
  EXPECT_EQ(c->UserID, gm().UserID);
  EXPECT_EQ(gm().UserID.size(), 16u) << "the player save gave the device its ID";
  // The save key joins user ID, level, character key and user name with underscores. Saved data is
  // looked up under it, so changing any part or the order makes existing saves unreachable.
  EXPECT_EQ(c->SaveKey, gm().UserID + "_house_Salary_Ann");
  EXPECT_TRUE(MouseLock::mouseLocked);
  const int spawn = log.indexOf("Spawn Character_Salary");
  const int init = log.indexOf("initialize character: Character_Salary(Clone) hp:100");
  const int made = log.indexOf("Instantiate character : Salary");
  EXPECT_GE(spawn, 0);
  EXPECT_GT(init, spawn);
  EXPECT_GT(made, init);
  // Ownership is checked one frame after the spawn, unlike the identity fields, which are already
  // filled in when the loading frame ends.
  frames(1);
  EXPECT_TRUE(c->IsMine);
}

TEST_F(PlayerSpawnTest, LostCharacterIsReplacedAtTheNextInterfacePassUnlessSpawningIsDisabled) {
  // Both runs share the same steps and differ only in DisabledSpawn; a fresh world for each keeps
  // the first run's characters out of the second's counts.
  for (bool disabled : {false, true}) {
    SCOPED_TRACE(disabled ? "DisabledSpawn" : "spawning on");
    freshWorld();
    loadMenuWithLevel("house", [](World& w) { w.createObject("BlackIns"); });
    playLevel();
    pm().BlackIns = world().find("BlackIns");
    Ref<CharacterSystem> first = pm().playingCharacter;
    ASSERT_TRUE(first);
    pm().DisabledSpawn = disabled;
    world().destroy(first->gameObject());
    log.clear();
    // Destruction takes effect at the end of this frame. The interface pass still saw the old
    // character, so a replacement can come no earlier than the next frame.
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(pm().playingCharacter) << "gone at the end of the frame, after the interface pass";
    frames(1);
    EXPECT_EQ(log.count("Spawn Character_Salary"), disabled ? 0u : 1u);
    EXPECT_EQ(static_cast<bool>(pm().playingCharacter), !disabled);
    EXPECT_EQ(world().findObjectsOfType<CharacterSystem>().size(), disabled ? 0u : 1u);
    EXPECT_TRUE(world().find("BlackIns")) << "switched off and on again around the spawn";
  }
}

// The two causes are tested one after the other: first no spawner with a valid preset, then a
// spawner with preset number 3. Only when both are right does a character appear, with no new
// request from the test.
TEST_F(PlayerSpawnTest, NothingSpawnsWithoutPresetOrSpawnerAndTheInterfaceKeepsTrying) {
  loadMenuWithLevel("house", [](World& w) {
    for (PlayerSpawner* s : w.findObjectsOfType<PlayerSpawner>()) w.destroy(s->gameObject());
  });
  playLevel();
  log.clear();
  frames(3);
  EXPECT_FALSE(pm().playingCharacter);
  EXPECT_TRUE(log.lines().empty()) << "a failed spawn logs nothing";
  EXPECT_FALSE(MouseLock::mouseLocked);

  spawner({0, 3, 0});
  Halvik::characterManager->CharacterIndex = 3;
  frames(2);
  EXPECT_FALSE(pm().playingCharacter) << "preset number out of range";
  Halvik::characterManager->CharacterIndex = 0;
  frames(1);
  EXPECT_TRUE(pm().playingCharacter) << "a later pass succeeds";
}

TEST_F(PlayerSpawnTest, SaveTimerRunsEveryIntervalAndWritesOnlyWithSavePlayer) {
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "SavePlayer" : "SavePlayer off");
    freshWorld();
    loadMenuWithLevel();
    playLevel();
    pm().SavePlayer = save;
    Ref<CharacterSystem> c = pm().playingCharacter;
    ASSERT_TRUE(c);
    // The character's save key is the prefix of each stored value, so this key's presence shows
    // whether a save was written.
    const std::string key = c->SaveKey + ".position.x";
    c->transform().setPosition({4, 1, 0});
    seconds(4.9);
    EXPECT_FALSE(world().settings().hasKey(key)) << "not before 5 s of game time";
    // timeTemp holds the game time of the last timer run, not the time elapsed since; otherwise it
    // would be near 4.9 here.
    EXPECT_FLOAT_EQ(pm().timeTemp, 0);
    seconds(0.2);
    EXPECT_GE(pm().timeTemp, 5.0f) << "the timer restarts either way";
    EXPECT_EQ(world().settings().hasKey(key), save);
    if (save) {
      EXPECT_FLOAT_EQ(world().settings().getFloat(key), 4.0f);
    }
  }
}

TEST_F(PlayerSpawnTest, ResetRestoresTheScenesSaveSettingEvenBeforeTheFirstFrame) {
  loadMenuWithLevel();
  playLevel();
  // All three flags are moved away from what the scene set, so that each check after the restart
  // can fail.
  pm().SavePlayer = false;
  pm().ManualSpawn = true;
  pm().DisabledSpawn = true;
  gm().RestartGame();
  EXPECT_TRUE(pm().SavePlayer);
  EXPECT_FALSE(pm().ManualSpawn);
  EXPECT_FALSE(pm().DisabledSpawn);

  // A restart reaching a player manager that has not started yet.
  auto& fresh = *make("PM", [](GameObject& o) { o.addComponent<PlayerManager>(); }).getComponent<PlayerManager>();
  // No frame has run since this manager was made, so Reset cannot count on anything recorded at
  // its start and must still leave SavePlayer on.
  fresh.Reset();
  EXPECT_TRUE(fresh.SavePlayer);
}

TEST_F(PlayerSpawnTest, RespawnVolumeRemovesOnlyAnObjectNamedExactlyRespawn) {
  make("Volume", [](GameObject& o) {
    auto& box = o.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    o.addComponent<RespawnUpdate>();
  });
  // A Ref turns false once its object is destroyed, so the list shows afterwards who was removed.
  std::vector<Ref<GameObject>> walkers;
  // The names cover a longer name with the same beginning, a different case and the real
  // character's name. All the walkers are made at the same place, so only the name can decide.
  for (const char* name : {"Respawn", "Respawn2", "RespawnPoint", "respawn", "Character_Salary(Clone)"})
    walkers.push_back(&make(name, [](GameObject& o) { o.addComponent<CharacterController>(); }));
  frames(3);
  EXPECT_FALSE(walkers[0]);
  for (size_t i = 1; i < walkers.size(); ++i) EXPECT_TRUE(walkers[i]) << i;
}

}  // namespace
