// Explosions and the projectiles that leave them: linear fall-off to the target's pivot, the
// blocking walls among the ten nearest hits, the push, the package; a projectile's follow-up and
// its owner, and when there is none.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "damage/DamagePackage.h"
#include "damage/Explosion.h"
#include "damage/Projectile.h"
#include "damage/ProjectileEffects.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

/// Records every package that reaches its object.
struct HitProbe : Component {
  // Packages are kept by value in order of arrival, so a test can check how often the object was
  // hit as well as what each hit carried.
  std::vector<DamagePackage> packages;
  void OnHit(DamagePackage p) { packages.push_back(p); }
};

}  // namespace

// Binds the name "OnHit" to the method, so that a call made by operation name can reach the probe.
// The explosion is given no pointer to it, and an unbound probe would leave packages empty.
HALVIK_COMPONENT(HitProbe) { type.op("OnHit", &HitProbe::OnHit); }

namespace {

// Each test builds its scene with target() and wall(), then sets it off with explode(). The
// colliders must exist before explode(), because that call also runs the frame in which the
// explosion takes effect.
class ExplosionTest : public WorldTest {
 protected:
  /// A target: a 0.5 m sphere collider whose pivot is at `at` (the collider may be offset).
  HitProbe& target(Vector3 at, Vector3 colliderOffset = {}, bool body = false) {
    // The offset, the optional body and the probe are all in place before the batch closes, so the
    // target enters the world complete.
    world().beginBatch();
    GameObject& o = world().createObject("Target");
    o.transform().setPosition(at);
    auto& s = o.addComponent<SphereCollider>();
    s.center = colliderOffset;
    // Without gravity a target that gets no push keeps a velocity of exactly zero, which the
    // shielding test compares for equality.
    if (body) o.addComponent<Rigidbody>().useGravity = false;
    HitProbe& p = o.addComponent<HitProbe>();
    world().endBatch();
    return p;
  }
  GameObject& wall(Vector3 at, const std::string& tag) {
    world().beginBatch();
    GameObject& o = world().createObject("Wall");
    o.setTag(tag);
    o.transform().setPosition(at);
    // Thin along x and 4 m across, so a wall on the x axis stands across the line to the target,
    // and walls 0.5 m apart don't touch each other.
    o.addComponent<BoxCollider>().size = {0.1f, 4, 4};
    world().endBatch();
    return o;
  }
  // Creates the explosion, applies set to it and runs one frame, so the packages have arrived when
  // this returns. The reference is good only while the explosion lives; a test that waits for its
  // end must hold a Ref instead.
  Explosion& explode(Vector3 at, const std::function<void(Explosion&)>& set = {}) {
    world().beginBatch();
    GameObject& o = world().createObject("Explosion");
    o.transform().setPosition(at);
    Explosion& e = o.addComponent<Explosion>();
    // An empty std::function throws when called, so the default argument has to be skipped.
    // Settings go in before the batch closes and thus before the explosion's first frame.
    if (set) set(e);
    world().endBatch();
    frames(1);
    return e;
  }
};

// The expected numbers follow 100 * (1 - distance / 30), measured to the pivot: 15 m gives 50,
// 22.5 m gives 25, and 29 m gives 3.33, which is stored as the whole number 3.
TEST_F(ExplosionTest, DamageFallsOffLinearlyToTheTargetsPivot) {
  struct Case {
    float x;          // pivot distance along x
    float offset;     // collider centre relative to the pivot
    int damage;
  };
  // In the last case the collider centre is at 31 - 1.5 = 29.5 m, so the sphere spans 29 to 30 m
  // and is still found. The pivot at 31 m would give a negative amount; the package arrives all
  // the same, with damage 0.
  const Case cases[] = {{0, 0, 100}, {15, 0, 50}, {22.5f, 0, 25}, {29, 0, 3},
                        {31, -1.5f, 0}};  // pivot beyond the radius, collider reaching in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // A new world for each distance, since a target or explosion left from the previous case could
    // add packages.
    restartWorld();
    HitProbe& t = target({c.x, 0, 0}, {c.offset, 0, 0});
    explode({0, 0, 0}, [](Explosion& e) {
      e.OwnerID = "7";
      e.OwnerTeam = "Red";
    });
    // Stops the test here if the count is wrong, because the next line indexes the first package.
    ASSERT_EQ(t.packages.size(), 1u);
    const DamagePackage& p = t.packages[0];
    EXPECT_EQ(p.Damage, c.damage);
    EXPECT_EQ(p.ID, "7");
    EXPECT_EQ(p.Team, "Red");
    EXPECT_EQ(p.Position, Vector3(c.x, 0, 0));
    // A target at the centre has no direction away from the explosion, so the direction is checked
    // only at a distance. It has length 100 at every such distance: the push does not fall off as
    // the damage does.
    if (c.x > 0) {
      EXPECT_EQ(p.Direction, Vector3(100, 0, 0)) << "unit direction times the force";
    }
    EXPECT_EQ(p.Normal, t.transform().forward());
  }
}

// Walls stand at 1.0, 1.5, 2.0 m and so on, and the target at 12 m is behind them all. With nine
// plain walls the tagged one is at 5.5 m and is the tenth hit; with ten it is at 6.0 m, the
// eleventh, and no longer counts.
TEST_F(ExplosionTest, OnlyABlockerAmongTheTenNearestHitsShieldsTheTarget) {
  struct Case {
    const char* name;
    int plainWalls;     // untagged walls between the explosion and the target, nearest first
    const char* tag;    // the wall after them
    bool reached;
  };
  const Case cases[] = {
      {"a wall tagged Scene", 0, "Scene", false},
      {"a wall with another tag", 0, "Wall", true},
      {"Scene as the tenth hit", 9, "Scene", false},
      {"Scene as the eleventh hit", 10, "Scene", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartWorld();
    for (int i = 0; i < c.plainWalls; ++i) wall({1.0f + 0.5f * i, 0, 0}, "Untagged");
    wall({1.0f + 0.5f * c.plainWalls, 0, 0}, c.tag);
    // The third argument adds the Rigidbody that the velocity check below reads.
    HitProbe& t = target({12, 0, 0}, {}, true);
    explode({0, 0, 0});
    EXPECT_EQ(t.packages.size(), c.reached ? 1u : 0u);
    // The package is there after explode(), but the push shows in the velocity only once physics
    // has stepped.
    frames(3);
    const Vector3 v = t.gameObject().getComponent<Rigidbody>()->velocity();
    if (c.reached) {
      EXPECT_GT(v.x, 0.0f) << "pushed away";
    } else {
      EXPECT_EQ(v, Vector3::zero()) << "no push behind the blocker";
    }
  }
}

// The target sits at distance 0, the most favourable place for a hit, and still gets nothing. A
// radius of 0 does not end the explosion early: it lives out its Duration.
TEST_F(ExplosionTest, AnExplosionOfRadiusZeroReachesNothingAndGoesAfterItsDuration) {
  HitProbe& t = target({0, 0, 0});
  // A Ref turns false when its object is destroyed, whereas the reference from explode() would
  // dangle after the half second.
  Ref<GameObject> boom = &explode({0, 0, 0}, [](Explosion& e) {
    e.Radius = 0;
    e.Duration = 0.5f;
  }).gameObject();
  EXPECT_TRUE(t.packages.empty());
  // The two checks bracket the 0.5 s: one before it at about 0.45 s, one after it at about 0.55 s,
  // with the frame run by explode() on top.
  seconds(0.45);
  EXPECT_TRUE(boom);
  seconds(0.1);
  EXPECT_FALSE(boom);
}

// Hits are counted per collider and not per object, so the added box brings a second package to
// the same probe.
TEST_F(ExplosionTest, AnObjectWithTwoCollidersInRangeGetsTwoPackages) {
  HitProbe& t = target({5, 0, 0});
  t.gameObject().addComponent<BoxCollider>().center = {0, 1, 0};
  explode({0, 0, 0});
  EXPECT_EQ(t.packages.size(), 2u);
}

// ---- projectiles ----------------------------------------------------------------------------

class ProjectileTest : public WorldTest {
 protected:
  // The follow-up that a projectile leaves. The template itself must not turn up in explosions(),
  // or the cases that expect none would count one.
  GameObject& explosionTemplate() {
    GameObject& t = world().createTemplate("Boom");
    t.addComponent<Explosion>().Radius = 1;
    return t;
  }
  // Builds a projectile with a known owner and an uneven position, so that a follow-up showing the
  // same values must have taken them from it. spawn may be null for a projectile that leaves
  // nothing.
  Projectile& projectile(GameObject* spawn, float duration = 3) {
    world().beginBatch();
    GameObject& o = world().createObject("Rocket");
    o.transform().setPosition({1, 2, 3});
    Projectile& p = o.addComponent<Projectile>();
    p.Spawn = spawn;
    p.Duration = duration;
    p.OwnerID = "7";
    p.OwnerTeam = "Blue";
    world().endBatch();
    return p;
  }
  std::vector<Explosion*> explosions() { return world().findObjectsOfType<Explosion>(); }
};

// Each case removes the rocket in a different way and then counts the explosions left behind. A
// shutdown or a level change also destroys objects, and a follow-up created then would land in a
// world that is going away or in the next level.
TEST_F(ProjectileTest, EveryRemovalLeavesTheFollowUpWithTheOwnerExceptWhileQuittingOrLoading) {
  enum class End { LifeTime, DestroyedEarly, Mover, Quitting, Loading };
  struct Case {
    const char* name;
    End end;
    bool followUp;
  };
  const Case cases[] = {
      {"life time", End::LifeTime, true},     {"destroyed early", End::DestroyedEarly, true},
      {"its mover's two seconds", End::Mover, true}, {"the application quits", End::Quitting, false},
      {"a level loads", End::Loading, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartWorld();
    world().scenes().registerScene("next", [](World& w) { w.createObject("Next"); });
    // Only the first case gets a life of 1 s. The others get 10 s, well beyond their longest wait
    // of 2.05 s, so the projectile's own timer can't be what removed it.
    Ref<GameObject> rocket = &projectile(&explosionTemplate(), c.end == End::LifeTime ? 1.0f : 10.0f).gameObject();
    frames(1);
    switch (c.end) {
      case End::LifeTime: seconds(1.05); break;
      case End::DestroyedEarly: world().destroy(*rocket); frames(1); break;
      // Speed 0 keeps the rocket in place, so the follow-up's position can be compared with the
      // starting point here too.
      case End::Mover: rocket->addComponent<ProjectileMove>().Speed = 0; seconds(2.05); break;
      // Quitting has to be set before the destroy; in the other order this would be the "destroyed
      // early" case, which does leave a follow-up.
      case End::Quitting: world().quitNow(); world().destroy(*rocket); frames(1); break;
      case End::Loading: world().scenes().loadScene("next"); frames(2); break;
    }
    EXPECT_FALSE(rocket);
    const auto found = explosions();
    ASSERT_EQ(found.size(), c.followUp ? 1u : 0u);
    if (c.followUp) {
      EXPECT_EQ(found[0]->OwnerID, "7");
      EXPECT_EQ(found[0]->OwnerTeam, "Blue");
      EXPECT_EQ(found[0]->transform().position(), Vector3(1, 2, 3));
    }
  }
}

// PositionUpdate replaces the owner "7" from the fixture with "9" and moves the projectile at
// once. When its 0.5 s are over the object count is 0, so neither a follow-up nor a helper object
// stays behind.
TEST_F(ProjectileTest, WithoutAFollowUpNothingIsLeftAndPositionUpdateTakesTheOwner) {
  Projectile& p = projectile(nullptr, 0.5f);
  p.PositionUpdate({4, 0, 0}, Quaternion::euler(0, 90, 0), "9");
  EXPECT_EQ(p.OwnerID, "9");
  EXPECT_EQ(p.transform().position(), Vector3(4, 0, 0));
  seconds(1);
  EXPECT_EQ(world().objectCount(), 0u);
}

// The wall spans z = 4.9 to 5.1, in the middle of the 10 m flown in 50 steps of 0.02 s at 10 m/s.
// A flight stopped by the collider would end about halfway.
TEST_F(ProjectileTest, TheMoverFliesStraightAheadAtItsSpeedThroughWalls) {
  world().beginBatch();
  GameObject& wallObject = world().createObject("Wall");
  wallObject.transform().setPosition({0, 0, 5});
  wallObject.addComponent<BoxCollider>().size = {4, 4, 0.2f};
  GameObject& o = world().createObject("Bolt");
  o.transform().setRotation(Quaternion::euler(0, 0, 0));
  o.addComponent<SphereCollider>().radius = 0.1f;
  o.addComponent<ProjectileMove>().Speed = 10;
  world().endBatch();
  world().step(0.02f);  // starts: the mover's two seconds begin
  // Read after the starting step, so that whatever the bolt moved in it is not counted in the 10
  // m.
  const float z0 = o.transform().position().z;
  for (int i = 0; i < 50; ++i) world().step(0.02f);
  EXPECT_NEAR(o.transform().position().z - z0, 10.0f, 1e-3f) << "1 s at 10 m/s, through the wall";
  Ref<GameObject> bolt = &o;
  // 50 + 48 = 98 steps after the start make 1.96 s, and the bolt is still there. The two steps
  // that follow bring it to 2.00 s.
  for (int i = 0; i < 48; ++i) world().step(0.02f);
  EXPECT_TRUE(bolt);
  world().step(0.02f);
  world().step(0.02f);
  EXPECT_FALSE(bolt) << "gone two seconds after it started";
}

TEST_F(ProjectileTest, ABounceSoundIsOneOfItsClipsAndSilentWithoutClips) {
  for (bool withSounds : {true, false}) {
    SCOPED_TRACE(withSounds);
    // Without a new world the plays recorded in the first pass would still be found in the silent
    // one.
    restartWorld();
    world().beginBatch();
    world().createObject("Floor").addComponent<BoxCollider>().size = {10, 1, 10};
    GameObject& ball = world().createObject("Grenade");
    ball.transform().setPosition({0, 2, 0});
    ball.addComponent<SphereCollider>().radius = 0.2f;
    ball.addComponent<Rigidbody>();
    // The source must not start by itself: a play found later has to come from the bounce.
    ball.addComponent<AudioSource>().playOnAwake = false;
    auto& fx = ball.addComponent<BoundFX>();
    if (withSounds) fx.Sounds = {AudioClip::create("bounce", 8000, 1, 80)};
    world().endBatch();
    // The floor's top is at y = 0.5 and the ball's lowest point at 1.8, so it falls 1.3 m and
    // lands after roughly half a second, well within the wait.
    seconds(1.5);
    const auto& plays = world().system<AudioSystem>().playsOf("bounce");
    if (withSounds) {
      ASSERT_FALSE(plays.empty());
      EXPECT_EQ(plays[0]->kind, PlayKind::OneShot);
    } else {
      EXPECT_TRUE(plays.empty());
    }
  }
}

}  // namespace
