// Item spawners and treasure boxes: the quota and its countdown, the area's whole-metre points,
// the settled rotation, and the loot on the ground.
#include <gtest/gtest.h>

#include <set>

#include "items/ItemSpawner.h"
#include "items/ItemWorld.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;
using items_test::ItemTest;

namespace {

class SpawnerTest : public ItemTest {
 protected:
  // The setup function runs inside the batch, so a test's quota, wait or item list is in place
  // before the spawner sees its first frame.
  ItemSpawner& spawner(Vector3 at, Vector3 scale, const std::function<void(ItemSpawner&)>& setup = {}) {
    world().beginBatch();
    GameObject& o = world().createObject("Spawner");
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    ItemSpawner& s = o.addComponent<ItemSpawner>();
    s.Item = {coinT->getComponent<ItemData>()};
    if (setup) setup(s);
    world().endBatch();
    return s;
  }
  // Entries whose object has gone, or is already marked for destruction, are left out, so an item
  // counts as picked up from the moment destroy() is called.
  std::vector<GameObject*> dropped(ItemSpawner& s) {
    std::vector<GameObject*> out;
    for (auto& r : s.itemList)
      if (r && !r->isDestroyPending()) out.push_back(r.get());
    return out;
  }
  /// Game time in coarse frames: the countdowns here run for minutes.
  void advance(double s) {
    // The small margin in the loop keeps a rounding remainder of the summed steps from costing one
    // more step of 0.1 s.
    const double end = world().time().time + s;
    while (world().time().time < end - 1e-9) world().step(0.1f);
  }
};

// With a wait of 120 s the checks stand on both sides of each drop: none at 119 s, the second by
// 121 s, the third after 120 s more.
TEST_F(SpawnerTest, TheQuotaHoldsAndTheWaitStartsWhenTheAreaFallsBelowIt) {
  floor();
  ItemSpawner& s = spawner({0, 2, 0}, {1, 1, 1});
  frames(1);
  EXPECT_EQ(dropped(s).size(), 1u) << "one at start, not ItemMax";
  advance(119);
  EXPECT_EQ(dropped(s).size(), 1u);
  advance(2);
  EXPECT_EQ(dropped(s).size(), 2u);
  advance(120);
  EXPECT_EQ(dropped(s).size(), 3u);
  advance(300);
  EXPECT_EQ(dropped(s).size(), 3u) << "never above the quota";
  EXPECT_TRUE(s.full);
  const double pickedAt = world().time().time;
  // By now the last drop is much more than 120 s old. A countdown measured from it would refill
  // the area at once, so the 119 s without a drop prove that it starts when the area falls below
  // the quota.
  world().destroy(*dropped(s)[0]);  // picked up
  advance(119);
  EXPECT_EQ(dropped(s).size(), 2u) << "120 s after the pickup, not after the last drop";
  advance(2);
  EXPECT_EQ(dropped(s).size(), 3u);
  EXPECT_GT(world().time().time - pickedAt, 120.0);
}

TEST_F(SpawnerTest, DropsLandOnWholeMetrePointsOfTheAreaOnTheGround) {
  struct Case {
    Vector3 scale;
    int minX, maxX, minZ, maxZ;
  };
  // The expected ranges come from half the scale cut to a whole number h: the points run from -h
  // to h - 1. A scale of 4 gives -2 to 1 and 3 gives -1 to 0, while 1.9 gives h = 0 and just the
  // centre.
  const Case cases[] = {{{1, 1, 1}, 0, 0, 0, 0}, {{4, 1, 6}, -2, 1, -3, 2}, {{3, 1, 1.9f}, -1, 0, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.scale.x);
    restartWorld();
    buildCatalogue();
    floor();
    ItemSpawner& s = spawner({10, 2, 20}, k.scale, [](ItemSpawner& sp) {
      // Above the 200 frames run here, so the quota does not end the drops. Some 200 drops over at
      // most 4 x 6 = 24 points are plenty to reach the outermost ones.
      sp.ItemMax = 400;
      sp.timeSpawn = 0;  // a drop every frame
    });
    frames(200);
    EXPECT_NEAR(dropped(s)[0]->transform().position().y, 0.1f, 1e-3f);
    std::set<int> xs, zs;
    for (GameObject* o : dropped(s)) {
      const Vector3 p = o->transform().position();
      xs.insert(static_cast<int>(std::lround(p.x - 10)));
      zs.insert(static_cast<int>(std::lround(p.z - 20)));
      EXPECT_GE(p.y, 0.099f) << "10 cm above the ground, or above an item that lies there";
      EXPECT_EQ(o->transform().parent(), nullptr);
      EXPECT_EQ(o->transform().lossyScale(), Vector3(1, 1, 1)) << "the item keeps its own shape";
    }
    EXPECT_EQ(*xs.begin(), k.minX);
    EXPECT_EQ(*xs.rbegin(), k.maxX);
    EXPECT_EQ(*zs.begin(), k.minZ);
    EXPECT_EQ(*zs.rbegin(), k.maxZ);
    // Together with the two ends this shows there is no gap: -2 to 1 must give 4 different
    // columns.
    EXPECT_EQ(static_cast<int>(xs.size()), k.maxX - k.minX + 1);
  }
}

TEST_F(SpawnerTest, ADroppedItemSettlesToFixedRotationOneSecondLater) {
  floor();
  // Added to the template, so the coins dropped later carry a body that can spin.
  coinT->addComponent<Rigidbody>();
  ItemSpawner& s = spawner({0, 2, 0}, {1, 1, 1}, [](ItemSpawner& sp) {
    sp.FixedRotation = {0, 90, 0};
    sp.timeSpawn = 0.5f;
    sp.ItemMax = 2;
  });
  frames(1);
  GameObject& first = *dropped(s)[0];
  first.getComponent<Rigidbody>()->setAngularVelocity({0, 5, 0});
  // The first coin drops at the start and the second about 0.5 s later. After 0.7 s the second is
  // some 0.2 s old; a further 0.35 s brings the first just past its full second.
  seconds(0.7);
  ASSERT_EQ(dropped(s).size(), 2u);
  GameObject& second = *dropped(s)[1];
  world().destroy(second);  // picked up within its first second: nothing to settle
  seconds(0.35);
  EXPECT_NEAR(first.transform().eulerAngles().y, 90.0f, 0.5f);
  EXPECT_NEAR(first.getComponent<Rigidbody>()->angularVelocity().magnitude(), 0.0f, 0.05f) << "it spun at 5 rad/s";
  // Runs past the moment when the destroyed coin would have settled, so a settle step that still
  // touched it would fail here.
  seconds(1.0);
}

TEST_F(SpawnerTest, AnEmptyListDropsNothingButRestartsTheCountdown) {
  ItemSpawner& s = spawner({0, 2, 0}, {1, 1, 1}, [](ItemSpawner& sp) {
    sp.Item.clear();
    sp.timeSpawn = 1;
  });
  frames(1);
  const float first = s.timeTemp;
  seconds(1.5);
  EXPECT_TRUE(s.itemList.empty());
  // With a wait of 1 s, 1.5 s are enough for one full countdown. timeTemp moving on by more than 1
  // s shows that it restarted although nothing was dropped.
  EXPECT_GT(s.timeTemp, first + 1.0f);
}

TEST_F(SpawnerTest, ATreasureBoxDropsOneItemOnTheGroundBelowItWhenItDies) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty list" : "coins");
    restartWorld();
    buildCatalogue();
    floor();
    world().beginBatch();
    GameObject& o = world().createObject("Box");
    o.transform().setPosition({3, 0.5f, 3});
    o.addComponent<BoxCollider>();
    TreasureBox& box = o.addComponent<TreasureBox>();
    if (!empty) box.Item = {coinT->getComponent<ItemData>()};
    world().endBatch();
    frames(1);
    // Enough damage to destroy the box in one blow; the loot is looked for two frames later, once
    // the box itself has gone.
    box.ApplyDamage(60, {}, "player", "");
    frames(2);
    std::vector<ItemData*> loot = world().findObjectsOfType<ItemData>();
    ASSERT_EQ(loot.size(), empty ? 0u : 1u);
    if (!empty) {
      const Vector3 at = loot[0]->transform().position();
      EXPECT_NEAR(at.y, 0.1f, 1e-3f) << "on the floor, not on the box's top";
      // The loot keeps the box's own x and z; just its height is taken from the ground.
      EXPECT_NEAR(at.x, 3.0f, 1e-4f);
      EXPECT_NEAR(at.z, 3.0f, 1e-4f);
    }
    EXPECT_FALSE(world().find("Box"));
  }
}

}  // namespace
