// Chasing and losing the player: the 10 s search, the 2 s camp and how each mode resumes;
// alerting the agents around, the wake-up cool-down, holding ground, the chase speed rules and
// the second pursuit loop of a reaction wait that ends during a chase.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AiTest.h"
#include "ai/node_Nodes.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

// ---- search, camp and resumption per mode ----------------------------------------------------

struct ResumeCase {
  const char* name;
  Mode aiType;
  bool customTimes;    // way points: stop times 3 s and 5 s
  double resumeLow;    // s after the camp until the patrol destination is set again
  // Equal to resumeLow where the stop has a fixed length or there is none; the test adds its own
  // allowance for frames.
  double resumeHigh;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class LosingThePlayer : public AiTest, public ::testing::WithParamInterface<ResumeCase> {};

// Follows one agent through chase, search, camp and return to patrol. The scene is the same for
// every mode, with nodes and way points both present, so the cases differ only in the mode, the
// stop times and the resume window.
TEST_P(LosingThePlayer, SearchesTenSecondsCampsTwoAndResumesItsPatrol) {
  const ResumeCase& c = GetParam();
  GameObject& gc = level.point("Nodes", {0, 0, 0});
  gc.setTag("GameController");
  auto& manager = gc.addComponent<node_NodeManager>();
  GameObject& nodeA = level.point("A", {-15, 0, -15});
  GameObject& nodeB = level.point("B", {15, 0, -15});
  // With two nodes a random draw takes the first, as PatrolTest shows, so nodeA is the one
  // destination to expect.
  manager.nodes = {&nodeA, &nodeB};
  GameObject& p0 = level.point("P0", {-20, 0, -10});
  GameObject& p1 = level.point("P1", {20, 0, -10});
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [&](node_AIMovement& a, GameObject&) {
    a.aiType = c.aiType;
    // The player is noticed 6 m ahead but is far outside 15 m once moved to z = 30, so the marker
    // stays in the unaware colour during the camp.
    a.detectionSettings.normalVisionDistance = 15;
    // A pause would last 30 s, so the node case, which allows no delay, passes only if the agent
    // goes to its node without one.
    a.nodeWanderSettings.nodeWanderPauseTimeLow = a.nodeWanderSettings.nodeWanderPauseTimeHigh = 30;
    a.wayPointSettings.wayPoints = {&p0, &p1};
    a.wayPointSettings.useCustomWPTime = c.customTimes;
    a.wayPointSettings.wayPointStopTime = {3, 5};
  });
  level.player(0, -4);
  level.finish();

  // At 6 m the reaction wait is about 6 * 0.15 = 0.9 s, well within the limit.
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  EXPECT_TRUE(ai.canSeePlayer);
  // Out of sight and far away: the agent follows the player's true position meanwhile.
  level.hidePlayer(true);
  level.movePlayer(0, 30);
  // The sight check of this frame finds the player gone and starts the search, so the 10 s are
  // counted from here.
  frames(1);
  const double lost = now();
  EXPECT_TRUE(ai.lostTrailCheck);
  EXPECT_FALSE(ai.canSeePlayer);

  ASSERT_TRUE(runUntil([&] { return !ai.chase; }, 11));
  const double camped = now();
  EXPECT_NEAR(camped - lost, 10.0, 2 * kFrame);
  EXPECT_TRUE(ai.campLastKnownSpot);
  EXPECT_FALSE(ai.attackOk);
  EXPECT_FALSE(ai.isInvoking("alertOthers"));
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerUnawareColor);
  EXPECT_GT(ai.transform().position().z, -4.0f);  // it went after the true position
  // The agent stands still because its speed is 0, not because its path was dropped: the
  // destination is still the player's position at the end of the search.
  const Vector3 lastKnown = ai.agent->destination();
  EXPECT_LT(flatDistance(lastKnown, {0, 0, 30}), 1.0f);

  seconds(1);
  EXPECT_TRUE(ai.campLastKnownSpot);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerUnawareColor);
  ASSERT_TRUE(runUntil([&] { return !ai.campLastKnownSpot; }, 1.5));
  const double resumed = now();
  EXPECT_NEAR(resumed - camped, 2.0, 2 * kFrame);
  EXPECT_FALSE(ai.cautious);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);

  const Vector3 standing = ai.transform().position();
  // Evaluated afresh on each call, because the wander spot moves when the agent picks a new one; a
  // position taken beforehand would be out of date.
  auto patrolDestination = [&]() -> Vector3 {
    switch (c.aiType) {
      case Mode::guard: return ai.guardSpot->transform().position();
      case Mode::nodeWander: return nodeA.transform().position();
      case Mode::wayPoints: return p0.transform().position();
      case Mode::wander: return ai.wanderSpot->transform().position();
    }
    return {};
  };
  // The destination, not the agent's position, marks the moment the patrol resumes: until then it
  // still points to where the player was.
  auto atPatrolDestination = [&] { return flatDistance(ai.agent->destination(), patrolDestination()) < 0.5f; };
  auto back = runUntil(atPatrolDestination, c.resumeHigh + 0.5);
  ASSERT_TRUE(back);
  EXPECT_GE(*back - resumed + kFrame, c.resumeLow);
  EXPECT_LE(*back - resumed, c.resumeHigh + 2 * kFrame);
  if (c.resumeLow > 0) {
    // During the stop the agent walked on toward the last known position.
    EXPECT_GT(ai.transform().position().z, standing.z + 0.5f);
  }
  // Of the four movement flags only the one of the agent's own mode may be set after the return.
  EXPECT_EQ(ai.moveToGoalNode, c.aiType == Mode::nodeWander);
  EXPECT_EQ(ai.moveToWayPoint, c.aiType == Mode::wayPoints);
  EXPECT_EQ(ai.moveToWanderSpot, c.aiType == Mode::wander);
  EXPECT_EQ(ai.returnToGuardSpot, c.aiType == Mode::guard);
  if (c.aiType == Mode::wayPoints) {
    EXPECT_EQ(ai.targetWayPoint.get(), &p0);  // the index was not advanced
  }
}

// The drawn way point stop lies within 4 to 8 s, the custom one is the 3 s of P0 and not the 5 s
// of P1, and the wander pause lies within 3 to 6 s.
const ResumeCase kResumeCases[] = {
    {"GuardWalksBack", Mode::guard, false, 0, 0},
    {"NodeWanderGoesStraightToANode", Mode::nodeWander, false, 0, 0},
    {"WayPointsAfterADrawnStop", Mode::wayPoints, false, 4, 8},
    {"WayPointsAfterTheCustomStopOfTheWayPointItHeadedFor", Mode::wayPoints, true, 3, 3},
    {"WanderAfterAPauseFromANewSpot", Mode::wander, false, 3, 6},
};
INSTANTIATE_TEST_SUITE_P(PerMode, LosingThePlayer, ::testing::ValuesIn(kResumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AiTest, AGuardThatLostThePlayerReturnsToItsSpotAndFacesTheStartDirection) {
  node_AIMovement& ai = level.agent("Guard", 0, -10, 30, [](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.searchTime = 3;
  });
  // About 27 degrees to the right, close to the guard's own 30, and 6.7 m away, which makes a wait
  // of about 1 s.
  level.player(3, -4);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  level.hidePlayer(true);
  level.movePlayer(-6, 0);
  // 3 s of search and the 2 s camp make 5 s, so 6 s are enough.
  ASSERT_TRUE(runUntil([&] { return ai.returnToGuardSpot; }, 6));
  EXPECT_GT(flatDistance(ai.transform().position(), {0, 0, -10}), 2.0f);
  ASSERT_TRUE(runUntil([&] { return ai.adjustRotation; }, 40));
  EXPECT_FALSE(ai.returnToGuardSpot);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  // The guard may halt up to 0.8 m short of its spot; the rest is tolerance.
  EXPECT_LT(flatDistance(ai.transform().position(), {0, 0, -10}), 0.8f + 0.05f);
  EXPECT_EQ(ai.rotationTarget, ai.guardSpot->transform().forward());
  ASSERT_TRUE(runUntil([&] { return !ai.adjustRotation; }, 2));
  // An exact comparison: the turn has to end on the start rotation itself, not merely near it.
  EXPECT_EQ(ai.transform().rotation(), Quaternion::euler(0, 30, 0));
  const Vector3 stood = ai.transform().position();
  seconds(2);
  EXPECT_LT(flatDistance(ai.transform().position(), stood), 0.05f);
}

TEST_F(AiTest, SeeingThePlayerAgainDuringTheSearchKeepsTheChaseAndRestartsTheTimer) {
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [](node_AIMovement& a, GameObject&) { a.aiType = Mode::guard; });
  level.player(0, 10);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 4));
  level.hidePlayer(true);
  // One second short of the full search, so that a timer that is not restarted would run out soon
  // after.
  seconds(9);
  EXPECT_TRUE(ai.lostTrailCheck);
  level.hidePlayer(false);
  frames(1);
  EXPECT_TRUE(ai.canSeePlayer);
  EXPECT_FALSE(ai.lostTrailCheck);
  EXPECT_FALSE(ai.trailCheck.running());
  level.hidePlayer(true);
  frames(1);
  const double lostAgain = now();
  // Had the first timer gone on, it would have ended the chase about 1 s into this stretch.
  seconds(9.5);
  EXPECT_TRUE(ai.chase);
  ASSERT_TRUE(runUntil([&] { return !ai.chase; }, 1));
  EXPECT_NEAR(now() - lostAgain, 10.0, 2 * kFrame);
}

TEST_F(AiTest, WhileCampingASightingWithoutSightLeavesTheAgentStillAndANewChaseCancelsTheCampsEnd) {
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.searchTime = 1;
    // The camp is long enough to hold two reaction waits of about 3 s each, the failed one and the
    // one that leads to a chase.
    a.detectionSettings.campTime = 8;
  });
  level.player(0, 10);
  level.finish();
  level.hidePlayer(true);
  frames(1);
  ai.wakeUp();  // a blind chase: 1 s of search, then the camp
  ASSERT_TRUE(runUntil([&] { return ai.campLastKnownSpot; }, 3));
  const double camped = now();
  frames(1);
  EXPECT_TRUE(ai.cautious);  // not chasing: the vision zone works again
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerCautionColor);

  // Seen for a second, gone when the reaction wait ends: still no walk speed, and the marker
  // keeps the blend it had reached.
  level.hidePlayer(false);
  frames(1);
  ASSERT_TRUE(ai.checkingForPlayer);
  seconds(1);
  level.hidePlayer(true);
  frames(2);
  const engine::Color held = markerColor(ai);
  // Proves that the blend had left the caution colour; otherwise the later comparison with the
  // held colour would say nothing.
  EXPECT_NE(held, ai.markerSettings.markerCautionColor);
  ASSERT_TRUE(runUntil([&] { return !ai.checkingForPlayer; }, 4));
  EXPECT_FALSE(ai.chase);
  EXPECT_TRUE(ai.campLastKnownSpot);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  EXPECT_EQ(markerColor(ai), held);

  // Seen again through a whole wait: the chase stops the camp, whose end never comes.
  level.hidePlayer(false);
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 4));
  EXPECT_FALSE(ai.playerGone.running());
  // Runs to half a second past the planned end of the camp, however long the waits took: with the
  // camp begun at 1.0 s and the chase at 6.8 s, this steps 2.7 s.
  seconds(camped + 8.5 - now());
  EXPECT_TRUE(ai.chase);
  EXPECT_TRUE(ai.campLastKnownSpot);  // stays set until the next escape routine clears it
  EXPECT_FALSE(ai.returnToGuardSpot);
  level.hidePlayer(true);
  // The second escape takes the full course again: 1 s of search here, then 8 s of camp.
  ASSERT_TRUE(runUntil([&] { return !ai.chase; }, 2));
  ASSERT_TRUE(runUntil([&] { return !ai.campLastKnownSpot; }, 9));
  EXPECT_TRUE(ai.returnToGuardSpot);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);
}

TEST_F(AiTest, TheBodyTurnsTowardThePlayerWhileChasingAndSnapsBackWhenTheChaseEnds) {
  GameObject* model = nullptr;
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [&](node_AIMovement& a, GameObject& o) {
    a.aiType = Mode::guard;
    a.detectionSettings.searchTime = 2;
    // The player stands about 8.5 m away, well inside 20 m, so the agent has no reason to walk and
    // the turning seen below is that of the body alone.
    a.distanceSettings.stoppingDistanceLow = a.distanceSettings.stoppingDistanceHigh = 20;
    model = &level.point("Model", {0, 0, 0}, &o.transform());
    a.myBody = model;
  });
  level.player(6, 6);  // 45 degrees to the right
  level.finish();
  frames(1);
  ASSERT_TRUE(ai.checkingForPlayer);
  // The reaction wait turns the body, and the same frame's reset for an agent that is not
  // chasing turns it back: it ends every frame of the wait unturned.
  seconds(0.5);
  EXPECT_EQ(model->transform().localRotation(), Quaternion::identity());
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 2));
  seconds(0.5);
  // A dot product above 0.999 means less than about 2.6 degrees off the direction to the player.
  EXPECT_GT(Vector3::dot(model->transform().forward(), Vector3(6, 0, 6).normalized()), 0.999f);
  level.movePlayer(-6, 6);
  seconds(0.5);
  EXPECT_GT(Vector3::dot(model->transform().forward(), Vector3(-6, 0, 6).normalized()), 0.999f);
  level.hidePlayer(true);
  ASSERT_TRUE(runUntil([&] { return !ai.chase; }, 4));
  // The body is turned back by the per-frame reset for agents that are not chasing, so the test
  // grants it one more frame.
  frames(1);
  EXPECT_EQ(model->transform().localRotation(), Quaternion::identity());
}

TEST_F(AiTest, ACopyOfACampingAgentStartsItsOwnChaseWithoutCancellingTheOriginalsCamp) {
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::guard;
    a.detectionSettings.searchTime = 1;
  });
  level.player(0, 12);
  level.finish();
  level.hidePlayer(true);
  frames(1);
  ai.pursuePlayer(ai.playerVisible());  // as a hit would: a blind chase
  ASSERT_TRUE(runUntil([&] { return ai.campLastKnownSpot; }, 3));
  ASSERT_TRUE(ai.playerGone.running());

  // Copied while the original's camp routine is running: the copy must begin with no running
  // routines, or stopping its own would reach into the original's.
  GameObject& copy = world().instantiate(ai.gameObject(), Vector3(10, 0, 0), Quaternion::identity());
  node_AIMovement& twin = *copy.getComponent<node_AIMovement>();
  EXPECT_FALSE(twin.playerGone.running());
  EXPECT_FALSE(twin.trailCheck.running() || twin.locatePlayer.running());
  frames(1);
  twin.wakeUp();  // beyond alerting range: the copy's chase may stop only its own routines
  EXPECT_TRUE(twin.chase);
  EXPECT_TRUE(ai.playerGone.running());
  // The camp lasts 2 s and had already begun before the copy was made, so it must end within this
  // limit if it was left alone.
  ASSERT_TRUE(runUntil([&] { return !ai.campLastKnownSpot; }, 2.5));
  EXPECT_TRUE(ai.returnToGuardSpot);
}

// ---- alerting -------------------------------------------------------------------------------

MessageProbe& probeAt(AiLevel& level, const std::string& name, Vector3 at) {
  // The tag and layer make the probe pass for an agent in the alert's search, while MessageProbe
  // only notes when it was called.
  GameObject& o = level.point(name, at);
  o.setTag("Enemy");
  o.setLayer(kEnemyLayer);
  auto& c = o.addComponent<engine::SphereCollider>();
  c.isTrigger = true;  // found by the alert's overlap, never level geometry
  return o.addComponent<MessageProbe>();
}

TEST_F(AiTest, AChasingAgentWakesTheAgentsWithinSevenMetres) {
  node_AIMovement& a = level.agent("A", 0, 0, 0, [](node_AIMovement& x, GameObject&) { x.aiType = Mode::guard; });
  auto behind = [](node_AIMovement& x, GameObject&) { x.aiType = Mode::guard; };
  node_AIMovement& b = level.agent("B", 4, 0, 180, behind);
  node_AIMovement& c = level.agent("C", -6, 0, 180, behind);
  // D is 9 m from A, about 9.8 m from B and 10.8 m from C, so it stays out of range even when
  // those two start alerting. B, C and D face away from the player, which leaves the call as their
  // only reason to chase.
  node_AIMovement& d = level.agent("D", 0, -9, 180, behind);
  level.player(0, 6);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return a.chase; }, 3));
  const double started = now();
  // The first alert comes 0.1 s after the chase starts, so nobody else is awake yet.
  EXPECT_FALSE(b.chase || c.chase);
  auto woken = runUntil([&] { return b.chase && c.chase; }, 1);
  ASSERT_TRUE(woken);
  EXPECT_GE(*woken - started, 0.1 - 1e-6);
  EXPECT_LE(*woken - started, 0.1 + kFrame + 1e-6);
  EXPECT_TRUE(b.wokenUp && c.wokenUp);
  EXPECT_FALSE(b.checkingForPlayer);
  // Long enough for at least three more alerts at the slowest period of 1.5 s.
  seconds(5);
  EXPECT_FALSE(d.chase);
  EXPECT_FALSE(d.wokenUp);
}

TEST_F(AiTest, AlertsComeEveryOneToOneAndAHalfSecondsAndStopWhenTheAgentGivesUp) {
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [](node_AIMovement& x, GameObject&) { x.aiType = Mode::guard; });
  MessageProbe& probe = probeAt(level, "Listener", {3, 1, 0});
  MessageProbe& self = ai.gameObject().addComponent<MessageProbe>();
  level.player(0, 6);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  const double started = now();
  level.hidePlayer(true);
  ASSERT_TRUE(runUntil([&] { return !ai.chase; }, 11));
  const double gaveUp = now();
  seconds(5);
  // At the slowest, alerts come at 0.1 s and then every 1.5 s; the seventh falls at 0.1 + 6 * 1.5
  // = 9.1 s, still inside the 10 s search.
  ASSERT_GE(probe.wakeUps.size(), 7u);
  EXPECT_NEAR(probe.wakeUps[0] - started, 0.1, kFrame + 1e-6);
  const double period = probe.wakeUps[1] - probe.wakeUps[0];
  EXPECT_GE(period, 1.0 - kFrame);
  EXPECT_LE(period, 1.5 + kFrame);
  // The period is drawn once per pursuit and then kept, so all gaps must match the first one.
  for (size_t i = 1; i < probe.wakeUps.size(); ++i)
    EXPECT_NEAR(probe.wakeUps[i] - probe.wakeUps[i - 1], period, kFrame + 1e-6) << i;
  EXPECT_LE(probe.wakeUps.back(), gaveUp);
  // The last alert may be no more than one period before the end, which shows that the calls went
  // on until the agent gave up.
  EXPECT_GT(probe.wakeUps.back() + period + kFrame, gaveUp);
  EXPECT_TRUE(self.wakeUps.empty());  // an agent's own collider never calls it
}

TEST_F(AiTest, AWakeUpStartsASixtySecondCoolDownThatOutlivesTheChase) {
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [](node_AIMovement& x, GameObject&) { x.aiType = Mode::guard; });
  level.player(0, 12);
  level.finish();
  level.hidePlayer(true);
  frames(1);
  EXPECT_FALSE(ai.chase);
  ai.gameObject().sendMessage("wakeUp");
  const double woke = now();
  // No frame lies between the message and this check: the chase starts inside the call.
  EXPECT_TRUE(ai.chase);
  EXPECT_FALSE(ai.canSeePlayer);
  EXPECT_TRUE(ai.wokenUp);
  ASSERT_TRUE(runUntil([&] { return !ai.chase && !ai.campLastKnownSpot; }, 14));
  ai.gameObject().sendMessage("wakeUp", 1.0f);
  EXPECT_FALSE(ai.chase);
  // Stops 0.2 s before the cool-down ends, counted from the wake-up and not from the end of the
  // chase: if 12.1 s have passed, this steps 47.7 s.
  seconds(60 - (now() - woke) - 0.2);
  ai.gameObject().sendMessage("wakeUp");
  EXPECT_FALSE(ai.chase);
  ASSERT_TRUE(runUntil([&] { return !ai.wokenUp; }, 0.5));
  EXPECT_NEAR(now() - woke, 60.0, kFrame + 1e-6);
  ai.gameObject().sendMessage("wakeUp", 1.0f);  // the test gun's argument is ignored
  EXPECT_TRUE(ai.chase);
  EXPECT_TRUE(ai.wokenUp);
}

// ---- chase speed ----------------------------------------------------------------------------

TEST_F(AiTest, HoldGroundKeepsTheDistanceOfThePursuitStart) {
  node_AIMovement& ai = level.agent("Agent", 0, -6, 0, [](node_AIMovement& x, GameObject&) {
    x.aiType = Mode::guard;
    x.advancedSettings.holdGround = true;
  });
  level.player(0, 6);
  level.finish();
  frames(1);
  const float startDistance = ai.distance;
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  // The guard has not moved since the first frame, so the distance at which the pursuit starts is
  // nearly the one read there.
  EXPECT_NEAR(ai.stoppingDistance, startDistance, 0.05f);
  frames(2);
  const Vector3 held = ai.transform().position();
  seconds(3);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  EXPECT_LT(flatDistance(ai.transform().position(), held), 0.1f);
  level.movePlayer(0, 9);
  frames(1);
  EXPECT_FLOAT_EQ(navSpeed(ai), 1.0f);
  ASSERT_TRUE(runUntil([&] { return navSpeed(ai) == 0.0f; }, 6));
  // The player moved 3 m away, so the agent must make up more than 2 m of that before it halts at
  // the held distance again.
  EXPECT_GT(ai.transform().position().z, held.z + 2.0f);
  EXPECT_NEAR(ai.distance, ai.stoppingDistance, 0.1f);
}

TEST_F(AiTest, AChaserHaltsBeforeAVisiblePlayerAndKeepsStillBehindCoverUntilThePlayerMovesAway) {
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [](node_AIMovement& x, GameObject&) {
    x.aiType = Mode::guard;
    x.distanceSettings.stoppingDistanceLow = x.distanceSettings.stoppingDistanceHigh = 5;
  });
  level.player(0, 2);
  level.finish();
  ASSERT_TRUE(runUntil([&] { return ai.chase; }, 3));
  EXPECT_FLOAT_EQ(navSpeed(ai), 1.0f);
  ASSERT_TRUE(runUntil([&] { return navSpeed(ai) == 0.0f; }, 10));
  EXPECT_LE(ai.distance, 5.0f);
  level.hidePlayer(true);
  seconds(1);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);  // no longer visible, but not farther either
  EXPECT_TRUE(ai.lostTrailCheck);
  level.movePlayer(0, 8);
  // The gap grows by 6 m, to about 11 m against a stopping distance of 5, so the agent sets off
  // although it still cannot see the player.
  frames(1);
  EXPECT_FLOAT_EQ(navSpeed(ai), 1.0f);
}

TEST_F(AiTest, AReactionWaitThatEndsDuringAChaseStartsASecondPursuitLoop) {
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [](node_AIMovement& x, GameObject&) {
    x.aiType = Mode::guard;
    // More than the 20 m to the player, so the agent stays put and the listener, about 3 m away,
    // remains within alert range throughout.
    x.distanceSettings.stoppingDistanceLow = x.distanceSettings.stoppingDistanceHigh = 30;
  });
  MessageProbe& probe = probeAt(level, "Listener", {3, 1, -10});
  level.player(0, 10);  // 20 m: a 3 s reaction wait
  level.finish();
  frames(1);
  ASSERT_TRUE(ai.checkingForPlayer);
  seconds(1);
  ai.wakeUp();  // a call from another agent during the wait
  EXPECT_TRUE(ai.chase);
  const double first = now();
  // About 2 s of the wait are left. The player is visible when it ends, so the pursuit is started
  // once more although a chase is already on.
  ASSERT_TRUE(runUntil([&] { return !ai.checkingForPlayer; }, 3));
  const double second = now();
  EXPECT_TRUE(ai.chase);
  // Two repeating alerts now run side by side: a single one gives at most 7 calls in 6 s.
  probe.wakeUps.clear();
  seconds(6);
  // Even at the slowest period of 1.5 s two alerts give 6 / 1.5 = 4 calls each, 8 together, which
  // is more than a single one can reach.
  EXPECT_GE(probe.wakeUps.size(), 8u) << "first pursuit " << first << ", second " << second;
  level.hidePlayer(true);
  ASSERT_TRUE(runUntil([&] { return !ai.chase; }, 11));
  const size_t calls = probe.wakeUps.size();
  seconds(5);
  EXPECT_EQ(probe.wakeUps.size(), calls);  // both end with the chase
}

}  // namespace
}  // namespace ai_test
