// The house's dressing scripts: a trap that arms itself, a light near the player, spinning,
// start-height correction, timed hiding and removal, and the spawn pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "HouseWorld.h"
#include "house/SceneEffects.h"
#include "platform/render/Light.h"

using namespace engine;

namespace house_test {
namespace {

/// Notes where and when each copy of its object woke, and when it went.
struct Witness : Component {
  // Static, because each copy is destroyed in the frame that made it and its record must outlive
  // it. The lists are also shared by the whole program, so a test clears them before use.
  static inline std::vector<std::pair<double, Vector3>> woke;
  static inline std::vector<double> gone;
  void awake() override { woke.emplace_back(world().time().time, transform().position()); }
  void onDestroy() override { gone.push_back(world().time().time); }
};

}  // namespace
}  // namespace house_test

HALVIK_COMPONENT_AS(house_test::Witness, Witness) {}

namespace house_test {
namespace {

TEST_F(HouseTest, AnArmingColliderIsOffUntilItsTimeHasPassedThenOnForGood) {
  GameObject& trap = make("Trap", [](GameObject& o) {
    o.addComponent<BoxCollider>();
    o.addComponent<CooldownEnter>().maxsec = 3;
  });
  auto* col = trap.getComponent<BoxCollider>();
  // This step only starts the script; the 150 that follow add 150 x 0.02 = 3 s. The collider is
  // still off at that point and comes on with the next step, so the time has to be exceeded, not
  // just reached.
  world().step(0.02f);  // starts after this frame's physics step
  EXPECT_FALSE(col->enabled());
  for (int i = 0; i < 150; ++i) world().step(0.02f);
  EXPECT_NEAR(trap.getComponent<CooldownEnter>()->sec, 3.0f, 1e-4f);
  EXPECT_FALSE(col->enabled()) << "not yet at exactly 3 s";
  world().step(0.02f);
  EXPECT_TRUE(col->enabled());
  // Switching it off by hand shows that the script keeps enabling the collider after its time, not
  // just once.
  col->setEnabled(false);
  world().step(0.02f);
  EXPECT_TRUE(col->enabled()) << "armed for good";
}

TEST_F(HouseTest, ALightNearThePlayerIsOnWithinItsDistanceAndLeftAloneWithoutAPlayer) {
  GameObject& lamp = make("Lamp", [](GameObject& o) {
    o.addComponent<Light>();
    o.addComponent<LightDistanceControl>();
  });
  auto* light = lamp.getComponent<Light>();
  // Off beforehand, so a script that lit the lamp without a character would be noticed.
  light->setEnabled(false);
  frames(2);
  EXPECT_FALSE(light->enabled()) << "no character yet";
  // The object has nothing but a name and a transform, so the name is what the lamp's script can
  // know it by.
  GameObject& character = make("Character_Salary(Clone)");
  struct Case {
    float distance;
    bool on;
  };
  // The limit of 10 m is inclusive. The cases alternate on and off, so every one of them needs a
  // real change of the light.
  for (const Case& c : {Case{10, true}, Case{10.01f, false}, Case{3, true}, Case{25, false}}) {
    SCOPED_TRACE(c.distance);
    character.transform().setPosition({0, 0, c.distance});
    frames(1);
    EXPECT_EQ(light->enabled(), c.on);
  }
  // At 2 m the light is on. After the character is destroyed, a script still using that last
  // distance would undo the switch-off made by hand below.
  character.transform().setPosition({0, 0, 2});
  frames(1);
  world().destroy(character);
  frames(1);
  light->setEnabled(false);
  frames(2);
  EXPECT_FALSE(light->enabled()) << "unchanged once the character is gone";
  EXPECT_FALSE(lamp.getComponent<LightDistanceControl>()->player);
}

TEST_F(HouseTest, ASpinnerTurnsItsAxisDegreesPerSecondAboutItsOwnAxes) {
  struct Case {
    Vector3 axis;
    float yawAfterOneSecond;
  };
  // An axis of length 1 gives 1 degree per second and one of length 90 gives 90, so the vector's
  // length is the speed and must not be normalised.
  for (const Case& c : {Case{{0, 1, 0}, 1}, Case{{0, 90, 0}, 90}}) {
    SCOPED_TRACE(c.yawAfterOneSecond);
    freshWorld();
    GameObject& top = make("Top", [&](GameObject& o) {
      o.transform().setRotation(Quaternion::euler(90, 0, 0));  // its own up is the world's forward
      o.addComponent<Rotation>().Axis = c.axis;
    });
    const Vector3 upBefore = top.transform().up();
    const Vector3 forwardBefore = top.transform().forward();
    // The starting frame turns the object as well, so 61 frames are measured: at 90 degrees per
    // second that is 90 + 90/60 = 91.5, which is why the expected value has the extra sixtieth.
    frames(1);  // the first frame starts it
    for (int i = 0; i < 60; ++i) frames(1);
    EXPECT_LT(Vector3::distance(top.transform().up(), upBefore), 1e-4f) << "about the local up axis";
    // Rounding can push the dot product slightly beyond 1, where acos gives NaN, hence the clamp.
    // The angle carries no sign, so the direction of the turn is not checked.
    const float turned =
        std::acos(std::clamp(Vector3::dot(top.transform().forward(), forwardBefore), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    EXPECT_NEAR(turned, c.yawAfterOneSecond + c.yawAfterOneSecond / 60.0f, 0.05f);
  }
}

TEST_F(HouseTest, TimedScriptsActWhenTheirTimeComes) {
  GameObject& lowered = make("Crate", [](GameObject& o) {
    o.transform().setPosition({0, 5, 0});
    o.addComponent<spawnHeightOffset>();
  });
  GameObject& flash = make("Flash", [](GameObject& o) {
    o.addComponent<MeshRenderer>();
    o.addComponent<quickDisable>();
  });
  Ref<GameObject> smoke = &make("Smoke", [](GameObject& o) { o.addComponent<selfDestruct>(); });
  frames(1);
  EXPECT_EQ(lowered.transform().position(), Vector3(0, 4, 0)) << "one metre down by default";
  // The waits add up after the first frame: about 0.47 s and 0.57 s bracket the half second of the
  // hiding, then 4.87 s and 5.12 s bracket the removal at 5 s.
  seconds(0.45);
  EXPECT_TRUE(flash.getComponent<MeshRenderer>()->enabled());
  seconds(0.1);
  EXPECT_FALSE(flash.getComponent<MeshRenderer>()->enabled());
  seconds(4.3);
  EXPECT_TRUE(smoke);
  seconds(0.25);
  EXPECT_FALSE(smoke) << "five seconds after it started";
}

TEST_F(HouseTest, ThePulseShowsItsBlockForOneFrameEveryTwoSecondsAndRepeatAddsAPulse) {
  Witness::woke.clear();
  Witness::gone.clear();
  // The witness sits on a template, and the counts below expect records from its copies alone.
  GameObject& block = world().createTemplate("Spark");
  block.addComponent<Witness>();
  GameObject& pulse = make("Objective", [&](GameObject& o) {
    o.transform().setPosition({3, 0, 0});
    o.addComponent<Objectiv>().block = &block;
  });
  // The extra 0.05 s lets the pulse due at 6 s happen, after those at 2 s and 4 s.
  seconds(6.05);
  ASSERT_EQ(Witness::woke.size(), 3u);
  ASSERT_EQ(Witness::gone.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(Witness::woke[i].first, 2.0 * double(i + 1), 2 * kFrame);
    EXPECT_EQ(Witness::woke[i].second, Vector3(3, 0, 0));
    EXPECT_EQ(Witness::gone[i], Witness::woke[i].first) << "gone at the end of the frame that made it";
  }
  EXPECT_EQ(log.count("ASD"), 3u);
  pulse.getComponent<Objectiv>()->Repeat();
  // In this span the running pulse adds one message and Repeat one more, so 3 becomes 5.
  seconds(2.05);
  EXPECT_EQ(log.count("ASD"), 5u);
}

}  // namespace
}  // namespace house_test
