// The player the neighbour looks for: one that spawns after the neighbours started, one that is
// caught and replaced; the companions that aim at it; and two faults of the brain's own state
// (the guard's turn that never ended, a copied node wanderer that walked every node twice).
#include <string>
#include <vector>

#include "AiTest.h"
#include "ai/node_AIAnimation.h"
#include "ai/node_AIShooting.h"
#include "ai/node_Nodes.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

class TargetTest : public AiTest {
 protected:
  /// A player made after the level woke, as the player manager spawns one: tagged "Player"
  /// on the player's layer, at (x, z).
  GameObject& latePlayer(float x, float z) {
    world().beginBatch();
    GameObject& p = world().createObject("Character");
    p.setTag("Player");
    p.setLayer(kPlayerLayer);
    p.transform().setPosition({x, kPlayerHeight, z});
    auto& capsule = p.addComponent<engine::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    auto& rb = p.addComponent<engine::Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    world().endBatch();
    return p;
  }
  node_AIMovement& guard(const std::function<void(node_AIMovement&, GameObject&)>& more = {}) {
    return level.agent("Agent", 0, 0, 0, [more](node_AIMovement& a, GameObject& o) {
      a.aiType = Mode::guard;
      if (more) more(a, o);
    });
  }
};

TEST_F(TargetTest, APlayerSpawnedAfterTheNeighbourStartedIsFoundWithinHalfASecondAndChased) {
  node_AIMovement& ai = guard();
  level.finish();
  seconds(1);
  EXPECT_FALSE(ai.target);
  EXPECT_FALSE(ai.chase);
  const double spawned = now();
  GameObject& p = latePlayer(0, 6);
  auto found = runUntil([&] { return ai.target.get() == &p; }, 2);
  ASSERT_TRUE(found);
  EXPECT_LE(*found - spawned, node_AIMovement::kTargetSearchInterval + kFrame + 1e-6);
  // From then on it behaves as with a player there from the start: a sighting, then a chase.
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  EXPECT_TRUE(ai.canSeePlayer);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerAttackColor);
}

TEST_F(TargetTest, AChaseWhosePlayerIsRemovedEndsAtOnceAndTheNextPlayerIsChasedAgain) {
  node_AIMovement& ai = guard([](node_AIMovement& a, GameObject&) { a.detectionSettings.campTime = 1; });
  GameObject& first = level.player(0, 5);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  world().destroy(first);  // caught
  frames(2);
  EXPECT_FALSE(ai.chase);
  EXPECT_FALSE(ai.lostTrailCheck) << "no search of an empty house";
  EXPECT_TRUE(ai.campLastKnownSpot);
  EXPECT_NE(markerColor(ai), ai.markerSettings.markerAttackColor) << "the chase music stops with the colour";
  ASSERT_TRUE(runUntil([&] { return !ai.campLastKnownSpot; }, 1.5));
  EXPECT_TRUE(ai.returnToGuardSpot) << "the patrol resumes";

  GameObject& second = latePlayer(0, 7);
  ASSERT_TRUE(runUntil([&] { return ai.target.get() == &second; }, 1));
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 4));
  EXPECT_EQ(ai.target.get(), &second);
}

TEST_F(TargetTest, AnArmedNeighbourWhosePlayerSpawnsLaterFiresAtIt) {
  node_AIMovement& ai = guard([&](node_AIMovement& a, GameObject& o) {
    a.distanceSettings.personalAwarenessDistance = 6;
    GameObject& laser = level.point("Laser", {0, 1.4f, 0.4f}, &o.transform());
    auto& gun = o.addComponent<node_AIShooting>();
    gun.interactLayers = kInteraction;
    gun.laserShotLine = &laser.addComponent<engine::LineRenderer>();
  });
  level.finish();
  frames(2);
  GameObject& p = latePlayer(0, 5);
  MessageProbe& hits = p.addComponent<MessageProbe>();
  ASSERT_TRUE(runUntil([&] { return !hits.damageTimes.empty(); }, 3));
  EXPECT_EQ(ai.gameObject().getComponent<node_AIShooting>()->player.get(), &p);
  // Caught and replaced: the gun turns to the replacement.
  world().destroy(p);
  frames(1);
  GameObject& next = latePlayer(0, 4);
  MessageProbe& nextHits = next.addComponent<MessageProbe>();
  ASSERT_TRUE(runUntil([&] { return !nextHits.damageTimes.empty(); }, 4));
}

TEST_F(TargetTest, TheHeadLooksAtTheReplacementPlayer) {
  node_AIMovement& ai = guard([](node_AIMovement&, GameObject& o) {
    o.addComponent<engine::Animator>();
    o.addComponent<node_AIAnimation>().useIK = true;
  });
  GameObject& first = level.player(0, 5);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  world().destroy(first);
  frames(1);
  GameObject& next = latePlayer(1, 4);
  ASSERT_TRUE(runUntil([&] { return ai.chase && ai.target.get() == &next; }, 4));
  frames(1);
  const auto& look = ai.gameObject().getComponent<engine::Animator>()->lookAt();
  EXPECT_TRUE(look.requested);
  EXPECT_EQ(look.position, next.transform().position() + Vector3(0, 2, 0));
}

// A rotation and its negative are one rotation; for these start yaws the turn back lands on the
// negative of the spot's quaternion.
class GuardFacing : public TargetTest, public ::testing::WithParamInterface<float> {};

TEST_P(GuardFacing, AGuardBackAtItsSpotStopsTurningWhateverItsStartYaw) {
  const float yaw = GetParam();
  node_AIMovement& ai = level.agent("Guard", 0, -10, yaw, [](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.searchTime = 1;
  });
  level.player(-6, 0);
  level.finish();
  level.hidePlayer(true);
  frames(1);
  ai.wakeUp();  // a blind chase toward the hidden player, then back to the spot
  ASSERT_TRUE(ai.chase);
  ASSERT_TRUE(runUntil([&] { return ai.adjustRotation; }, 40));
  ASSERT_TRUE(runUntil([&] { return !ai.adjustRotation; }, 3)) << "still turning";
  EXPECT_EQ(ai.transform().forward(), ai.guardSpot->transform().forward());
}

INSTANTIATE_TEST_SUITE_P(Yaws, GuardFacing, ::testing::Values(30.0f, 180.0f, 270.0f));

TEST_F(TargetTest, ACopyOfARunningNodeWandererBuildsItsOwnNodeList) {
  GameObject& gc = level.point("Nodes", {0, 0, 0});
  gc.setTag("GameController");
  auto& manager = gc.addComponent<node_NodeManager>();
  for (int i = 0; i < 3; ++i) manager.nodes.emplace_back(&level.point("Node" + std::to_string(i), {-4.0f + 4 * i, 0, 10}));
  node_AIMovement& ai = level.agent("Agent", 0, 4, 0, [](node_AIMovement& a, GameObject&) { a.aiType = Mode::nodeWander; });
  level.player(36, -36);
  level.finish();
  frames(2);
  ASSERT_EQ(ai.myNodes.size(), 3u);
  GameObject& copy = world().instantiate(ai.gameObject(), Vector3(4, 0, 4), Quaternion::identity());
  frames(2);
  const node_AIMovement& twin = *copy.getComponent<node_AIMovement>();
  EXPECT_EQ(twin.myNodes.size(), 3u);
  EXPECT_EQ(ai.myNodes.size(), 3u);
}

}  // namespace
}  // namespace ai_test
