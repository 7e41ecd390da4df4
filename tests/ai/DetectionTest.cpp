// Noticing the player: the vision zone, reaction times by distance, sight blocked by walls,
// personal awareness from behind, omni-vision and noise, and the marker colours on the way.
#include <cmath>
#include <string>

#include "AiTest.h"
#include "platform/physics/Collider.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

auto guardWith(float personalAwareness) {
  return [personalAwareness](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.distanceSettings.personalAwarenessDistance = personalAwareness;
  };
}

struct ReactionCase {
  const char* name;
  float distanceAhead;  // m along the agent's forward axis, on the floor
  bool noticed;
};

class ReactionTimes : public AiTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ReactionTimes, GrowWithDistanceAndEndInAChaseOnlyForAVisiblePlayer) {
  const ReactionCase& c = GetParam();
  // Personal awareness off, so that even 2 m goes through the reaction wait.
  node_AIMovement& ai = level.agent("Agent", 0, -30, 0, guardWith(0));
  level.player(0, -30 + c.distanceAhead);
  level.finish();
  frames(1);

  const float expected = std::clamp(ai.distance * 0.15f, 0.5f, 5.0f);
  if (!c.noticed) {
    seconds(7);
    EXPECT_FALSE(ai.cautious);
    EXPECT_FALSE(ai.checkingForPlayer);
    EXPECT_FALSE(ai.chase);
    EXPECT_EQ(markerColor(ai), ai.markerSettings.markerUnawareColor);
    return;
  }
  // The sighting starts in the first frame: the agent halts, the marker shows, the wait runs.
  const double sighted = now();
  EXPECT_TRUE(ai.cautious);
  EXPECT_TRUE(ai.checkingForPlayer);
  EXPECT_TRUE(markerShown(ai));
  EXPECT_FLOAT_EQ(ai.tempReactionTime, expected);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerCautionColor);

  // Halfway the marker is half way from the caution colour to the attack colour.
  seconds(expected / 2);
  EXPECT_FALSE(ai.chase);
  const Color mid = markerColor(ai);
  EXPECT_NEAR(mid.g, Color::lerp(ai.markerSettings.markerCautionColor, ai.markerSettings.markerAttackColor, 0.5f).g,
              0.05f);

  auto chased = runUntil([&] { return ai.chase; }, 6);
  ASSERT_TRUE(chased);
  EXPECT_NEAR(*chased - sighted, expected, 1.5 * kFrame);
  EXPECT_TRUE(ai.canSeePlayer);
  EXPECT_FALSE(ai.checkingForPlayer);
  EXPECT_FALSE(ai.cautious);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerAttackColor);
  EXPECT_FLOAT_EQ(navSpeed(ai), 1.0f);
}

const ReactionCase kReactionCases[] = {
    {"At2mHalfASecond", 2, true},
    {"At20mThreeSeconds", 20, true},
    // Beyond 33 m the distance would ask for more than 5 s: the longest reaction time caps it.
    {"At37mTheLongestFiveSeconds", 37, true},
    {"At50mNotAtAll", 50, false},
};
INSTANTIATE_TEST_SUITE_P(ByDistance, ReactionTimes, ::testing::ValuesIn(kReactionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AiTest, APlayerOutOfSightWhenTheWaitEndsIsNotNoticed) {
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, guardWith(3));
  level.player(0, 10);
  level.finish();
  frames(1);
  ASSERT_TRUE(ai.checkingForPlayer);
  seconds(2.5);
  level.hidePlayer(true);
  seconds(1);
  EXPECT_FALSE(ai.chase);
  EXPECT_FALSE(ai.checkingForPlayer);
  EXPECT_FALSE(ai.timerReset);
  EXPECT_TRUE(ai.cautious);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerCautionColor);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);
  // Seen again: a new sighting starts.
  level.hidePlayer(false);
  frames(1);
  EXPECT_TRUE(ai.checkingForPlayer);
}

struct CoverCase {
  const char* name;
  float wallHeight;    // 0: no wall
  float heightOffset;  // raises the aim point of the vision ray
  bool visible;
};

class Cover : public AiTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Cover, BlocksSightWhenTheRayToTheAimPointHitsIt) {
  const CoverCase& c = GetParam();
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [&](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.heightOffset = c.heightOffset;
  });
  level.player(0, 10);
  // The player's capsule reaches 1.9 m; a 1.4 m wall leaves the head showing.
  if (c.wallHeight > 0) level.box("Wall", {0, c.wallHeight / 2, 0}, {8, c.wallHeight, 0.3f});
  level.finish();
  frames(1);
  EXPECT_TRUE(ai.cautious);
  EXPECT_EQ(ai.checkingForPlayer, c.visible);
  seconds(4);
  EXPECT_EQ(ai.chase, c.visible);
  if (!c.visible) {
    EXPECT_EQ(markerColor(ai), ai.markerSettings.markerCautionColor);
    EXPECT_FALSE(markerShown(ai));
  }
}

const CoverCase kCoverCases[] = {
    {"OpenFloor", 0, 0, true},
    {"HighWall", 3, 0, false},
    {"LowWallHidesACrouchingPlayer", 1.4f, 0, false},
    {"LowWallWithTheAimRaisedToTheHead", 1.4f, 0.8f, true},
};
INSTANTIATE_TEST_SUITE_P(Walls, Cover, ::testing::ValuesIn(kCoverCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AiTest, AVisiblePlayerCloseBehindIsChasedAtOnce) {
  node_AIMovement& near = level.agent("Near", -10, 0, 0, guardWith(3));
  node_AIMovement& far = level.agent("Far", 10, 0, 0, guardWith(3));
  level.player(-10, -2);  // 2 m behind Near, about 20 m from Far and behind it too
  level.finish();
  frames(1);
  EXPECT_TRUE(near.chase);
  EXPECT_TRUE(near.canSeePlayer);
  EXPECT_FALSE(near.checkingForPlayer);
  EXPECT_EQ(markerColor(near), near.markerSettings.markerAttackColor);
  EXPECT_TRUE(markerShown(near));
  // Behind and beyond personal awareness: cautious, never checking.
  seconds(2);
  EXPECT_TRUE(far.cautious);
  EXPECT_FALSE(far.checkingForPlayer);
  EXPECT_FALSE(far.chase);
}

TEST_F(AiTest, ADistanceEqualToTheVisionDistanceNeitherEntersNorLeavesTheZone) {
  // Behind the agent, so that no sighting starts and only the zone decides.
  node_AIMovement& ai = level.agent("Agent", 0, 10, 0, guardWith(0));
  level.player(0, -10);
  level.finish();
  frames(1);
  ASSERT_TRUE(ai.cautious);
  ai.detectionSettings.visionDistance = ai.distance;
  seconds(1);
  EXPECT_TRUE(ai.cautious);
  ai.detectionSettings.visionDistance = ai.distance - 0.01f;
  frames(1);
  EXPECT_FALSE(ai.cautious);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerUnawareColor);
  ai.detectionSettings.visionDistance = ai.distance;
  seconds(1);
  EXPECT_FALSE(ai.cautious);
}

TEST_F(AiTest, OmniVisionChasesAPlayerBehindAWallWithoutSeeingIt) {
  node_AIMovement& ai = level.agent("Agent", 0, -10, 180, [](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.omniVision = true;
  });
  level.player(0, 10);
  level.box("Wall", {0, 1.5f, 0}, {8, 3, 0.3f});
  level.finish();
  frames(1);
  EXPECT_TRUE(ai.chase);
  EXPECT_FALSE(ai.canSeePlayer);
  EXPECT_TRUE(ai.lostTrailCheck);  // the same frame's sight check starts the search
  EXPECT_TRUE(ai.trailCheck.running());
  EXPECT_TRUE(ai.detectionSettings.omniVision);  // nothing made a noise: it stays on
}

GameObject& noise(AiLevel& level, const std::string& name, Vector3 at) {
  GameObject& o = level.world().createObject(name);
  o.transform().setPosition(at);
  auto& trigger = o.addComponent<engine::SphereCollider>();
  trigger.radius = 1.5f;
  trigger.isTrigger = true;
  return o;
}

TEST_F(AiTest, ABangOverlappingTheAgentSwitchesOmniVisionOnUntilItIsGone) {
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, guardWith(3));
  level.player(0, -20);  // behind the agent: only noise makes it chase
  level.box("Wall", {0, 1.5f, -10}, {8, 3, 0.3f});
  level.finish();
  frames(2);
  EXPECT_FALSE(ai.detectionSettings.omniVision);
  GameObject& bang = noise(level, "bang", {0, 1, 0});
  frames(2);  // at least one physics step with the overlap
  EXPECT_TRUE(ai.detectionSettings.omniVision);
  EXPECT_TRUE(ai.chase);
  EXPECT_FALSE(ai.canSeePlayer);
  for (int i = 0; i < 10; ++i) {
    frames(1);
    EXPECT_TRUE(ai.detectionSettings.omniVision) << "frame " << i;
  }
  world().destroy(bang);
  frames(1);
  const double gone = now();
  ASSERT_TRUE(runUntil([&] { return !ai.detectionSettings.omniVision; }, 1));
  EXPECT_LE(now() - gone, 0.02 + kFrame);
  seconds(1);
  EXPECT_FALSE(ai.detectionSettings.omniVision);
}

TEST_F(AiTest, OmniVisionFromTheSceneIsLostAfterTheFirstBangAndNamesMustMatchExactly) {
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.omniVision = true;
  });
  level.player(0, 60);  // out of vision range: omni-vision alone starts nothing
  level.finish();
  GameObject& clone = noise(level, "bang(Clone)", {0, 1, 0});
  seconds(0.5);
  EXPECT_TRUE(ai.detectionSettings.omniVision);  // not noise: the flag is left as the scene set it
  world().destroy(clone);
  GameObject& bang = noise(level, "bang", {0, 1, 0});
  seconds(0.5);
  EXPECT_TRUE(ai.detectionSettings.omniVision);
  world().destroy(bang);
  seconds(0.5);
  EXPECT_FALSE(ai.detectionSettings.omniVision);
  EXPECT_FALSE(ai.chase);
}

}  // namespace
}  // namespace ai_test
