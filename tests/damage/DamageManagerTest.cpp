// Hit points, friendly fire, death, loose bodies and dead replacements.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "damage/DamageManager.h"
#include "platform/audio/AudioSystem.h"
#include "game/GameManager.h"
#include "game/Halvik.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Strikes objects and checks their hit points, the moment their death is noticed and what they
// leave behind. ApplyDamage changes HP at once, but death waits for the next DamageUpdate, which
// also runs as part of a frame. Death then sends OnThisThingDead, counted by the listener, and
// either removes the object or, with PhysicsDie, leaves it as a loose body. A dead replacement
// appears when the object is destroyed, so the tests of the remains mostly destroy the victim
// directly instead of wearing it down first.
struct DeathListener : Component {
  int deaths = 0;
  void OnThisThingDead() { ++deaths; }
};

// Registers the method under its message name. The string has to match the message sent at death,
// or the count would stay at 0.
HALVIK_COMPONENT(DeathListener) { type.op("OnThisThingDead", &DeathListener::OnThisThingDead); }

class DamageTest : public WorldTest {
 protected:
  // The listener sits on the same object because deaths() looks for it there. A new victim starts
  // with 100 hit points, the base of the sums in these tests.
  DamageManager& victim(const std::string& name = "Victim") {
    GameObject& o = world().createObject(name);
    o.addComponent<DeathListener>();
    return o.addComponent<DamageManager>();
  }
  int deaths(DamageManager& d) { return d.gameObject().getComponent<DeathListener>()->deaths; }
  /// A template with a child chain, for replacements.
  GameObject& remainsTemplate() {
    GameObject& t = world().createTemplate("Remains");
    for (const char* name : {"Hips", "Tail"}) {
      // Each part is registered under a path but then given its short name, since limbs are
      // matched by that name.
      GameObject& c = world().createTemplate(std::string("Remains/") + name);
      c.setName(name);
      c.transform().setParent(&t.transform(), false);
      // The offsets of 5 here and 7 for the spine are far from any pose used by a victim, so a
      // limb that was not posed is easy to tell.
      c.transform().setLocalPosition({0, 5, 0});
    }
    GameObject& spine = world().createTemplate("Remains/Hips/Spine");
    spine.setName("Spine");
    // The spine hangs under the hips, so the loop above must have made and named them first.
    spine.transform().setParent(t.transform().find("Hips"), false);
    spine.transform().setLocalPosition({0, 7, 0});
    return t;
  }
};

TEST_F(DamageTest, CountedHitsCostTwiceTheirDamageAndFriendlyFireCostsNothing) {
  struct Case {
    const char* own;
    const char* attacker;
    int damage;
    int hpAfter;
  };
  // A counted hit of 30 leaves 100 - 2 * 30 = 40, one from the same team A leaves 100. A hit of
  // 100 leaves -100: the call does not stop at zero.
  const Case cases[] = {
      {"A", "B", 30, 40},   {"A", "A", 30, 100}, {"", "", 30, 40},
      {"A", "", 30, 40},    {"", "B", 30, 40},   {"A", "B", 100, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << " hit by " << c.attacker << " for " << c.damage);
    // A new victim for each case, so that every sum starts from 100.
    DamageManager& d = victim();
    d.Team = c.own;
    d.ApplyDamage(c.damage, {1, 0, 0}, "attacker-7", c.attacker);
    EXPECT_EQ(d.HP, c.hpAfter);
    EXPECT_EQ(d.LastHitByID, "attacker-7") << "recorded whether or not the hit counts";
    EXPECT_EQ(d.directionHit, Vector3(1, 0, 0));
  }
}

TEST_F(DamageTest, EveryHitPlaysAPainSoundCountedOrNotAliveOrDead) {
  DamageManager& d = victim();
  d.Team = "A";
  d.PhysicsDie = true;  // stays in the scene after death
  auto& source = d.gameObject().addComponent<AudioSource>();
  // Otherwise the source could add a play of its own to the count below.
  source.playOnAwake = false;
  d.SoundPain = {AudioClip::create("ouch", 8000, 1, 800), AudioClip::create("argh", 8000, 1, 800)};
  frames(1);
  ASSERT_EQ(d.Audiosource.get(), &source) << "found at start";
  d.ApplyDamage(30, {}, "", "B");
  d.ApplyDamage(30, {}, "", "A");  // friendly fire: no damage, still a sound
  // The hit points run 100, 40, 40 and now -160, so the next frame finds the object dead.
  d.ApplyDamage(100, {}, "", "");
  frames(1);
  ASSERT_FALSE(d.isAlive);
  d.ApplyDamage(5, {}, "", "");
  const auto& plays = world().system<AudioSystem>().plays();
  // Three hits while alive and one after death, each with one sound.
  ASSERT_EQ(plays.size(), 4u);
  std::set<std::string> heard;
  for (const AudioPlay& p : plays) {
    EXPECT_EQ(p.kind, PlayKind::OneShot);
    heard.insert(p.clip);
  }
  // Either clip may be picked for a hit, so the test asks only that one of the two was heard.
  EXPECT_TRUE(heard.count("ouch") || heard.count("argh"));

  DamageManager& silent = victim("Silent");
  silent.SoundPain = d.SoundPain;
  frames(1);
  silent.ApplyDamage(10, {}, "", "");
  EXPECT_EQ(world().system<AudioSystem>().plays().size(), 4u) << "no source, no sound";
}

TEST_F(DamageTest, LivingObjectsAreClampedEveryFrameAndTheDeadAreNot) {
  DamageManager& d = victim();
  d.HP = 250;
  d.Armor = 300;
  // 250 - 2 * -20 = 290. The cap of 100 is applied by the frame, not by the call.
  d.ApplyDamage(-20, {}, "", "");
  EXPECT_EQ(d.HP, 290) << "negative damage heals";
  frames(1);
  EXPECT_EQ(d.HP, 100);
  EXPECT_EQ(d.Armor, 100);

  d.PhysicsDie = true;
  // 100 - 120 = -20, enough to die; PhysicsDie keeps the object in the scene for the check that
  // follows.
  d.ApplyDamage(60, {}, "", "");
  frames(1);
  ASSERT_FALSE(d.isAlive);
  d.HP = 500;
  frames(1);
  EXPECT_EQ(d.HP, 500);
}

TEST_F(DamageTest, DeathIsNoticedOnceAtTheNextUpdateAndRemovesTheObject) {
  DamageManager& d = victim();
  // The Ref turns empty once the object is gone, while the plain reference `d` must not be used
  // after the last frame below.
  Ref<GameObject> body = &d.gameObject();
  frames(1);
  // Twice 50 takes exactly the full 100, so this also shows that zero hit points count as dead.
  d.ApplyDamage(50, {}, "", "");
  EXPECT_EQ(d.HP, 0);
  EXPECT_TRUE(d.isAlive) << "not in the call that took the hit";
  EXPECT_EQ(deaths(d), 0);
  // Called by hand to see the death without the removal a frame brings, which lets the test go on
  // using `d`.
  d.DamageUpdate();
  EXPECT_FALSE(d.isAlive);
  EXPECT_EQ(deaths(d), 1);
  d.ApplyDamage(50, {}, "", "");
  d.DamageUpdate();
  EXPECT_EQ(deaths(d), 1);
  frames(1);
  EXPECT_FALSE(body);
}

TEST_F(DamageTest, PhysicsDeathLeavesALooseBodyOnTheDeadLayerAndItsRemainsOnlyLater) {
  GameObject& t = remainsTemplate();
  DamageManager& d = victim();
  d.PhysicsDie = true;
  d.DeadReplacement = &t;
  // Set directly: death depends on the hit points, not on a hit having been taken.
  d.HP = 0;
  frames(1);
  EXPECT_FALSE(d.isAlive);
  EXPECT_EQ(deaths(d), 1);
  EXPECT_NE(d.gameObject().getComponent<Rigidbody>(), nullptr);
  EXPECT_EQ(d.gameObject().layer(), 8);
  frames(2);
  EXPECT_TRUE(world().find("Victim"));
  EXPECT_FALSE(world().find("Remains(Clone)"));
  // The remains come from the destruction of the object, not from its death, so they appear only
  // now.
  world().destroy(d.gameObject());
  frames(1);
  EXPECT_TRUE(world().find("Remains(Clone)"));
}

TEST_F(DamageTest, RemainsArePosedLimbByLimbByName) {
  GameObject& t = remainsTemplate();
  DamageManager& d = victim("Body");
  GameObject& body = d.gameObject();
  body.transform().setPosition({3, 0, 4});
  // A yaw of 90 degrees turns the local z axis onto the world's x axis, which the spine's offset
  // below makes visible.
  body.transform().setRotation(Quaternion::euler(0, 90, 0));
  GameObject& hips = world().createObject("Hips");
  hips.transform().setParent(&body.transform(), false);
  hips.transform().setLocalPosition({0, 1, 0});
  GameObject& spine = world().createObject("Spine");
  spine.transform().setParent(&hips.transform(), false);
  spine.transform().setLocalPosition({0, 0.5f, 0.25f});
  GameObject& arm = world().createObject("Arm");  // no namesake in the remains
  arm.transform().setParent(&body.transform(), false);
  d.DeadReplacement = &t;
  d.directionHit = {0, 0, 2};

  world().destroy(body);
  frames(1);
  GameObject* remains = world().find("Remains(Clone)");
  ASSERT_TRUE(remains);
  EXPECT_EQ(remains->transform().position(), Vector3(3, 0, 4));
  EXPECT_EQ(remains->transform().rotation(), Quaternion::euler(0, 90, 0));
  Transform* rHips = remains->transform().find("Hips");
  Transform* rSpine = remains->transform().find("Hips/Spine");
  Transform* rTail = remains->transform().find("Tail");
  ASSERT_TRUE(rHips && rSpine && rTail);
  EXPECT_EQ(rHips->position(), Vector3(3, 1, 4));
  // The spine is 1 + 0.5 up and 0.25 along local z. After the turn that is 0.25 along x, so (3, 0,
  // 4) becomes (3.25, 1.5, 4).
  EXPECT_EQ(rSpine->position(), Vector3(3.25f, 1.5f, 4));
  EXPECT_EQ(rTail->localPosition(), Vector3(0, 5, 0)) << "no namesake: the template's pose";
}

TEST_F(DamageTest, RemainsGetTheLastHitAsVelocity) {
  GameObject& t = world().createTemplate("Crate remains");
  // Without gravity the velocity after the frame is still exactly the one handed over.
  t.addComponent<Rigidbody>().useGravity = false;
  DamageManager& d = victim();
  d.DeadReplacement = &t;
  // A hit of zero damage still records its direction, and that is what the remains take as
  // velocity.
  d.ApplyDamage(0, {0, 0, 3}, "", "");
  world().destroy(d.gameObject());
  frames(1);
  GameObject* remains = world().find("Crate remains(Clone)");
  ASSERT_TRUE(remains);
  EXPECT_EQ(remains->getComponent<Rigidbody>()->velocity(), Vector3(0, 0, 3));
}

TEST_F(DamageTest, NoRemainsWhileALevelLoadsOrTheApplicationQuits) {
  GameObject& t = world().createTemplate("Remains");
  // The scene has to be registered before it can be loaded by name. Loading it removes the first
  // victim, so the second block makes its own.
  world().scenes().registerScene("next", [](World& w) { w.createObject("Floor"); });
  {
    DamageManager& d = victim();
    d.DeadReplacement = &t;
    ASSERT_TRUE(world().scenes().loadSceneNow("next"));
    EXPECT_FALSE(world().find("Remains(Clone)")) << "loading";
  }
  {
    DamageManager& d = victim();
    d.DeadReplacement = &t;
    // Quitting comes before the destruction, because the flag must already be set when the object
    // goes.
    world().quitNow();
    EXPECT_TRUE(d.isQuitting);
    world().destroy(d.gameObject());
    frames(1);
    EXPECT_FALSE(world().find("Remains(Clone)")) << "quitting";
  }
}

TEST_F(DamageTest, RemainsLastForeverOrTheirLifeTime) {
  GameObject& t = world().createTemplate("Remains");
  for (bool timed : {false, true}) {
    SCOPED_TRACE(timed ? "time" : "no time");
    DamageManager& d = victim();
    d.DeadReplacement = &t;
    d.time = timed;
    EXPECT_FLOAT_EQ(d.DeadReplaceLifeTime, 180);
    world().destroy(d.gameObject());
    frames(1);
    Ref<GameObject> remains = world().find("Remains(Clone)");
    ASSERT_TRUE(remains);
    // 179 seconds stay just short of the life time of 180; the two seconds after the check carry
    // it past.
    seconds(179);
    EXPECT_TRUE(remains);
    seconds(2);
    EXPECT_EQ(static_cast<bool>(remains), !timed);
    // The untimed remains would otherwise still be in the scene, and the second round's find could
    // return them.
    if (remains) world().destroy(*remains);
    frames(1);
  }
}

TEST_F(DamageTest, PackagesPassThroughAFloat) {
  DamageManager& d = victim();
  d.HP = 0;
  DamagePackage pack;
  pack.Damage = 16777217;  // the first whole number a float cannot hold
  pack.ID = "7";
  pack.Direction = {0, 1, 0};
  d.gameObject().sendMessage("DirectDamage", Value::record(pack));
  // The float rounds 16777217 to 16777216, and a counted hit costs double, so 0 becomes -33554432.
  EXPECT_EQ(d.HP, -2 * 16777216);
  EXPECT_EQ(d.LastHitByID, "7");

  d.HP = -2000000000;
  // The true result would be -2000000000 - 4000000000, far below what an int can hold, and the
  // doubled damage alone is already too large for one.
  d.ApplyDamage(2000000000, {}, "", "");
  EXPECT_EQ(d.HP, std::numeric_limits<int>::min()) << "hit points saturate instead of wrapping to full health";
}

TEST_F(DamageTest, IsMineFollowsTheGameManagersPlayerId) {
  DamageManager& d = victim();
  d.ID = "0";
  frames(1);
  EXPECT_FALSE(d.IsMine) << "no game manager";
  GameObject& g = world().createObject("GameManager");
  GameManager& gm = g.addComponent<GameManager>();
  Halvik::gameManager = &gm;
  gm.PlayerID = "0";
  // IsMine is worked out again in a frame, so each change of the manager or its PlayerID needs one
  // before the check.
  frames(1);
  EXPECT_TRUE(d.IsMine);
  gm.PlayerID = "1";
  frames(1);
  EXPECT_FALSE(d.IsMine);
}

TEST_F(DamageTest, InitializeDataLogsTheObjectAndHitPoints) {
  DamageManager& d = victim("Character_Salary(Clone)");
  d.HP = 73;
  d.InitializeData();
  EXPECT_TRUE(log.contains("initialize character: Character_Salary(Clone) hp:73"));
  EXPECT_TRUE(d.initialized);
  // The last argument replaces the hit points outright: 73 becomes 40, not 33.
  d.updateData("5", "Red", 40);
  EXPECT_EQ(d.HP, 40);
  EXPECT_EQ(d.Team, "Red");
  EXPECT_EQ(d.ID, "5");
}

}  // namespace
