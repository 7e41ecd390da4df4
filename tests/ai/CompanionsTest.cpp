// The brain's companions: hit points and death, the laser's rhythm and beam, and the animation
// bridge (damped parameters, look-at while chasing, root motion into the body's velocity).
#include <string>
#include <vector>

#include "AiTest.h"
#include "ai/node_AIAnimation.h"
#include "ai/node_AIHealth.h"
#include "ai/node_AIShooting.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

using engine::GameObject;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

// ---- hit points -----------------------------------------------------------------------------

class HealthTest : public AiTest {
 protected:
  // A guard at the origin, turned 45 degrees, with a template to spawn on death. The lambda may
  // capture the local reference because level.agent calls it before returning.
  node_AIMovement& agent(float searchTime = 10) {
    GameObject& remains = world().createTemplate("Remains");
    remains.addComponent<MessageProbe>();  // anything: the clone is what counts
    return level.agent("Agent", 0, 0, 45, [&, searchTime](node_AIMovement& a, GameObject& o) {
      a.aiType = Mode::guard;
      a.detectionSettings.searchTime = searchTime;
      a.detectionSettings.campTime = 0.5f;
      o.addComponent<node_AIHealth>().spawnOnDeath = &remains;
    });
  }
  /// An agent that cannot see the player (hidden 12 m away), after its first frame.
  node_AIMovement& unaware(float searchTime = 10) {
    node_AIMovement& ai = agent(searchTime);
    level.player(0, 12);
    level.finish();
    // The collider goes after the level wakes but before the first frame, so the agent never gets
    // a frame with the player in view.
    level.hidePlayer(true);
    frames(1);
    return ai;
  }
  // Dereferences without a check, so it suits agents built by this fixture's agent().
  static node_AIHealth& health(node_AIMovement& ai) { return *ai.gameObject().getComponent<node_AIHealth>(); }
};

TEST_F(HealthTest, EveryHitThatLeavesTheAgentAliveProvokesAChaseIfItWasNotChasing) {
  // A search of 1 s and a camp of 0.5 s let the first chase run out within the 5 s limit below.
  node_AIMovement& ai = unaware(1);
  // The health component has found the brain on its own object by the time the level is awake.
  EXPECT_EQ(health(ai).aim.get(), &ai);
  ai.gameObject().sendMessageUpwards("Damage", 1.0f);
  EXPECT_FLOAT_EQ(health(ai).HP, 7);
  EXPECT_TRUE(ai.chase);
  EXPECT_FALSE(ai.canSeePlayer);  // unseen: the chase starts blind
  // Hits during a chase only take hit points.
  ai.gameObject().sendMessageUpwards("Damage", 1.0f);
  EXPECT_FLOAT_EQ(health(ai).HP, 6);
  // Both flags must drop, so that the third hit meets an agent that has finished chasing and
  // camping.
  ASSERT_TRUE(runUntil([&] { return !ai.chase && !ai.campLastKnownSpot; }, 5));
  ai.gameObject().sendMessageUpwards("Damage", 1.0f);
  EXPECT_TRUE(ai.chase);
  EXPECT_FLOAT_EQ(health(ai).HP, 5);
}

// The chase is provoked by the message itself and not by the loss of hit points, which stay at 8.
TEST_F(HealthTest, DamageOfZeroStillStartsAChase) {
  node_AIMovement& ai = unaware();
  ai.gameObject().sendMessage("Damage", 0.0f);
  EXPECT_TRUE(ai.chase);
  EXPECT_FLOAT_EQ(health(ai).HP, 8);
}

TEST_F(HealthTest, TheEighthHitReplacesTheAgentOnceAndItsSpotsStay) {
  node_AIMovement& ai = agent();
  level.player(0, 12);
  level.finish();
  frames(1);
  // A Ref turns false once its object is destroyed, so the test can ask about the body after its
  // death, when `ai` must no longer be used.
  engine::Ref<GameObject> body = &ai.gameObject();
  GameObject* spot = ai.guardSpot.get();
  // Seven hits take 8 hit points down to 1, leaving the agent alive for one more frame.
  for (int i = 0; i < 7; ++i) ai.gameObject().sendMessageUpwards("Damage", 1.0f);
  frames(1);
  ASSERT_TRUE(body);
  // The pose is copied before the fatal hit, since the agent cannot be asked for it afterwards.
  const Vector3 at = ai.transform().position();
  const engine::Quaternion facing = ai.transform().rotation();
  body->sendMessageUpwards("Damage", 1.0f);
  body->sendMessageUpwards("Damage", 1.0f);  // a second bullet in the same frame
  EXPECT_TRUE(body);  // gone at the end of the frame
  frames(1);
  EXPECT_FALSE(body);
  std::vector<GameObject*> remains;
  // The clone's name carries a suffix, so the template itself, called "Remains", is not counted.
  // Exactly one match shows that the second bullet spawned nothing.
  for (GameObject* o : world().activeObjects())
    if (o->name() == "Remains(Clone)") remains.push_back(o);
  ASSERT_EQ(remains.size(), 1u);
  EXPECT_EQ(remains[0]->transform().position(), at);
  EXPECT_EQ(remains[0]->transform().rotation(), facing);
  // The guard spot is an object of its own, and it must be the same one as before the death, not a
  // replacement.
  EXPECT_TRUE(world().find("Agent guard Spot"));
  EXPECT_EQ(world().find("Agent guard Spot"), spot);
}

// ---- shooting -------------------------------------------------------------------------------

class ShootingTest : public AiTest {
 protected:
  // A guard at z = -5 facing +z, towards a player the tests put at the origin. The gun, its beam
  // and an animator are added before the level wakes, so each can find the others.
  node_AIMovement& shooter() {
    return level.agent("Agent", 0, -5, 0, [&](node_AIMovement& a, GameObject& o) {
      a.aiType = Mode::guard;
      a.distanceSettings.personalAwarenessDistance = 6;  // a chase at once, 5 m from the player
      // Both limits exceed the 5 m to the player, so the agent has no need to walk closer and the
      // firing distance stays steady.
      a.distanceSettings.stoppingDistanceLow = a.distanceSettings.stoppingDistanceHigh = 10;
      // The position is in world space: 1.4 m up and 0.4 m in front of the agent.
      GameObject& laser = level.point("Laser", {0, 1.4f, -4.6f}, &o.transform());
      auto& line = laser.addComponent<engine::LineRenderer>();
      o.addComponent<engine::Animator>();
      auto& gun = o.addComponent<node_AIShooting>();
      gun.interactLayers = kInteraction;
      gun.laserShotLine = &line;
      gun.shotClip = engine::AudioClip::create("zap", 8000, 1, 800);
    });
  }
  static node_AIShooting& gun(node_AIMovement& ai) { return *ai.gameObject().getComponent<node_AIShooting>(); }
  static engine::LineRenderer& beam(node_AIMovement& ai) { return *gun(ai).laserShotLine; }
};

TEST_F(ShootingTest, FiresEveryThreeQuartersOfASecondWhileAttackIsAllowed) {
  node_AIMovement& ai = shooter();
  GameObject& player = level.player(0, 0);
  MessageProbe& hits = player.addComponent<MessageProbe>();
  level.finish();
  EXPECT_FALSE(beam(ai).enabled());  // hidden when the gun wakes
  ASSERT_TRUE(runUntil([&] { return gun(ai).attacking; }, 1));
  const double armed = now();
  EXPECT_TRUE(ai.attackOk);
  EXPECT_TRUE(ai.gameObject().getComponent<engine::Animator>()->getBool("Fire"));
  // Shots fall due at 0.75, 1.5, 2.25 and 3.0 s after arming, so 3.05 s covers four and stops well
  // before the fifth at 3.75 s.
  seconds(3.05);
  ASSERT_EQ(hits.damageTimes.size(), 4u);
  for (size_t i = 0; i < hits.damageTimes.size(); ++i)
    EXPECT_NEAR(hits.damageTimes[i] - armed, 0.75 * double(i + 1), kFrame + 1e-6) << i;
  // Four hits of 1 point each.
  EXPECT_FLOAT_EQ(hits.damageTaken, 4);
  auto& audio = world().system<engine::AudioSystem>();
  ASSERT_EQ(audio.playsOf("zap").size(), 4u);
  EXPECT_EQ(audio.playsOf("zap")[0]->kind, engine::PlayKind::AtPoint);
  // The sound plays at a fixed point, which should lie close to the shooter and not at the player
  // 5 m away.
  EXPECT_LT(flatDistance(audio.playsOf("zap")[0]->position, ai.transform().position()), 0.2f);
}

TEST_F(ShootingTest, EachHitShowsTheBeamForAFifthOfASecondFromTheGunToThePlayer) {
  node_AIMovement& ai = shooter();
  GameObject& player = level.player(0, 0);
  MessageProbe& hits = player.addComponent<MessageProbe>();
  level.finish();
  // Stops on the frame of the first hit, so the beam's fifth of a second is timed from there.
  ASSERT_TRUE(runUntil([&] { return !hits.damageTimes.empty(); }, 2));
  const double shot = now();
  EXPECT_TRUE(beam(ai).enabled());
  // The beam's end points are checked after one more frame, while it is still lit.
  frames(1);
  ASSERT_EQ(beam(ai).positionCount(), 2);
  EXPECT_EQ(beam(ai).getPosition(0), beam(ai).transform().position());
  // The player's origin is at 1.0, so the beam ends at height 1.4, level with the laser.
  EXPECT_EQ(beam(ai).getPosition(1), player.transform().position() + Vector3(0, 0.4f, 0));
  ASSERT_TRUE(runUntil([&] { return !beam(ai).enabled(); }, 1));
  EXPECT_NEAR(now() - shot, 0.2, kFrame + 1e-6);
}

TEST_F(ShootingTest, CoverStopsTheHitsButNotTheRhythm) {
  node_AIMovement& ai = shooter();
  GameObject& player = level.player(0, 0);
  MessageProbe& hits = player.addComponent<MessageProbe>();
  level.finish();
  ASSERT_TRUE(runUntil([&] { return gun(ai).attacking; }, 1));
  // Hidden right after arming, before the first shot falls due at 0.75 s.
  level.hidePlayer(true);
  seconds(3);
  EXPECT_TRUE(hits.damageTimes.empty());
  EXPECT_FALSE(beam(ai).enabled());
  EXPECT_TRUE(ai.lostTrailCheck);
  EXPECT_TRUE(ai.attackOk);  // within attacking distance it holds even while searching
  // The repeating call is still scheduled although nothing was hit, heard or drawn in 3 s, a span
  // with room for about four shots.
  EXPECT_TRUE(gun(ai).isInvoking("Shoot"));
  EXPECT_TRUE(world().system<engine::AudioSystem>().playsOf("zap").empty());
}

TEST_F(ShootingTest, AOneFrameDropOfTheAttackPermissionRestartsTheRhythm) {
  node_AIMovement& ai = shooter();
  GameObject& player = level.player(0, 0);
  MessageProbe& hits = player.addComponent<MessageProbe>();
  level.finish();
  ASSERT_TRUE(runUntil([&] { return gun(ai).attacking; }, 1));
  seconds(1.0);  // one shot so far, the next due at 1.5 s
  ASSERT_EQ(hits.damageTimes.size(), 1u);
  // The player is 5 m away, so a limit of 0.1 withdraws the permission and 100 gives it back.
  ai.distanceSettings.attackingDistance = 0.1f;
  frames(1);
  EXPECT_FALSE(ai.attackOk);
  EXPECT_FALSE(gun(ai).attacking);
  EXPECT_FALSE(gun(ai).isInvoking("Shoot"));
  EXPECT_FALSE(ai.gameObject().getComponent<engine::Animator>()->getBool("Fire"));
  ai.distanceSettings.attackingDistance = 100;
  frames(1);
  const double rearmed = now();
  EXPECT_TRUE(gun(ai).attacking);
  ASSERT_TRUE(runUntil([&] { return hits.damageTimes.size() == 2; }, 1));
  // Measured from the second arming: the shot comes about 1.75 s after the first arming plus the
  // two frames between, not at the 1.5 s of the old rhythm.
  EXPECT_NEAR(hits.damageTimes[1] - rearmed, 0.75, kFrame + 1e-6);
}

// ---- animation ------------------------------------------------------------------------------

class AnimationTest : public AiTest {
 protected:
  // An agent walking towards a single way point 12 m straight ahead, with one looping clip to
  // supply root motion. `useIK` decides whether the bridge may ask for a look-at.
  node_AIMovement& animated(bool useIK, float animSpeed = 1) {
    GameObject& p0 = level.point("P0", {0, 0, 12});
    return level.agent("Agent", 0, 0, 0, [&, useIK, animSpeed](node_AIMovement& a, GameObject& o) {
      a.aiType = Mode::wayPoints;
      a.wayPointSettings.wayPoints = {&p0};
      a.speedSettings.m_AnimSpeedMultiplier = animSpeed;
      // Scales root motion: 0.5 m/s from the clip becomes 1 m/s on the body.
      a.speedSettings.m_MoveSpeedMultiplier = 2;
      auto& anim = o.addComponent<engine::Animator>();
      anim.states = {{"Walk", 1.0f, true, {0, 0, 0.5f}, 0}};
      o.addComponent<node_AIAnimation>().useIK = useIK;
    });
  }
  static engine::Animator& animator(node_AIMovement& ai) { return *ai.gameObject().getComponent<engine::Animator>(); }
};

TEST_F(AnimationTest, ForwardAndTurnFollowTheDesiredMotionDamped) {
  node_AIMovement& ai = animated(false, 1.25f);
  // Far off in a corner behind the agent, about 51 m away, so the walk to the way point goes
  // undisturbed.
  level.player(36, -36);
  level.finish();
  // Few enough frames that the damped parameter has started to move but not caught up; two seconds
  // later it must be within 0.05.
  frames(3);
  auto& anim = animator(ai);
  // The brain's speed setting is passed on to the animator.
  EXPECT_FLOAT_EQ(anim.speed, 1.25f);
  EXPECT_GT(ai.m_ForwardAmount, 0.3f);
  // Damped: the parameter trails the amount it is fed.
  EXPECT_GT(anim.getFloat("Forward"), 0.0f);
  EXPECT_LT(anim.getFloat("Forward"), ai.m_ForwardAmount);
  seconds(2);
  EXPECT_NEAR(anim.getFloat("Forward"), ai.m_ForwardAmount, 0.05f);
  EXPECT_NEAR(anim.getFloat("Turn"), ai.m_TurnAmount, 0.05f);
}

TEST_F(AnimationTest, RootMotionBecomesTheBodysHorizontalVelocityExceptInAFrameOfNoDuration) {
  node_AIMovement& ai = animated(false);
  level.player(36, -36);
  level.finish();
  frames(2);
  auto& body = *ai.gameObject().getComponent<engine::Rigidbody>();
  const Vector3 v = body.velocity();
  // The clip walks 0.5 m/s forward; the multiplier doubles it.
  EXPECT_NEAR(v.x, (ai.transform().forward() * 1.0f).x, 0.05f);
  EXPECT_NEAR(v.z, (ai.transform().forward() * 1.0f).z, 0.05f);
  // A velocity unlike the walking one, so any write during the zero-length step would show. Motion
  // divided by a duration of 0 gives no usable speed, so the body must keep what it had.
  body.setVelocity({0.3f, 0, -0.2f});
  world().step(0);
  EXPECT_EQ(body.velocity(), Vector3(0.3f, 0, -0.2f));
}

TEST_F(AnimationTest, TheHeadLooksTwoMetresAboveThePlayerOnlyWhileChasing) {
  node_AIMovement& ai = animated(true);
  GameObject& player = level.player(0, 8);
  level.finish();
  frames(1);
  // Looking is allowed here, but the agent is not chasing yet, so no request may be made.
  EXPECT_FALSE(animator(ai).lookAt().requested);
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  // One more frame gives the animation bridge a full pass with the chase already under way.
  frames(1);
  const auto& look = animator(ai).lookAt();
  EXPECT_TRUE(look.requested);
  EXPECT_FLOAT_EQ(look.weight, 1.0f);
  // The player's origin is at height 1, so the head aims at height 3.
  EXPECT_EQ(look.position, player.transform().position() + Vector3(0, 2, 0));
}

}  // namespace
}  // namespace ai_test
