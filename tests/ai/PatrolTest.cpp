// Patrols: node wander in sequence and at random, way points with and without their own stop
// times, wander pauses and new spots, and what a pause does when a chase starts during it.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AiTest.h"
#include "ai/node_Nodes.h"
#include "platform/navigation/NavMeshAgent.h"

using engine::GameObject;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

/// One stop of an agent: where (the nearest of the named points) and for how long.
struct Stop {
  std::string at;
  // While a stop is running, stops() keeps its start time here; the finished entry holds the
  // duration.
  double seconds;
};

class PatrolTest : public AiTest {
 protected:
  /// Steps until `count` stops have ended (a stop: navigation speed 0 until it is set again),
  /// naming each by the nearest of `points`.
  std::vector<Stop> stops(node_AIMovement& ai, const std::vector<GameObject*>& points, size_t count, double limit) {
    std::vector<Stop> out;
    bool stopped = false;
    Stop current;
    // The limit is in world time. When it runs out, the list is shorter than asked for, so callers
    // check the size or compare the whole list.
    const double end = now() + limit;
    while (out.size() < count && now() < end) {
      frames(1);
      const bool still = navSpeed(ai) == 0.0f;
      // Only the first still frame names the stop and takes its start time. Start and end are both
      // seen at frame ends, which is why the tests allow about a frame and a half of error.
      if (still && !stopped) {
        auto dist = [&](GameObject* p) { return flatDistance(p->transform().position(), ai.transform().position()); };
        current = {(*std::min_element(points.begin(), points.end(),
                                      [&](GameObject* a, GameObject* b) { return dist(a) < dist(b); }))
                       ->name(),
                   now()};
      } else if (!still && stopped) {
        // A stop is recorded when the agent gets its speed back, so one still running at the limit
        // is left out. Two pauses at the same point count as two stops if the speed is set between
        // them.
        out.push_back({current.at, now() - current.seconds});
      }
      stopped = still;
    }
    return out;
  }
  std::vector<GameObject*> row(const std::string& prefix, int n, float z) {
    std::vector<GameObject*> out;
    // Points stand 4 m apart from x = -4, named by letter: row("P", 3, 10) gives PA, PB and PC at
    // x = -4, 0 and 4.
    for (int i = 0; i < n; ++i) out.push_back(&level.point(prefix + std::string(1, char('A' + i)), {-4.0f + 4.0f * i, 0, z}));
    return out;
  }
  node_AIMovement& nodeWanderer(const std::vector<GameObject*>& nodes, bool sequence) {
    GameObject& gc = level.point("Nodes", {0, 0, 0});
    gc.setTag("GameController");
    auto& manager = gc.addComponent<node_NodeManager>();
    for (GameObject* n : nodes) manager.nodes.emplace_back(n);
    return level.agent("Agent", 0, 4, 0, [sequence](node_AIMovement& a, GameObject&) {
      a.aiType = Mode::nodeWander;
      a.nodeWanderSettings.followSequence = sequence;
      // Equal bounds leave nothing to the draw, so a pause is exactly 0.5 s and its length can be
      // checked.
      a.nodeWanderSettings.nodeWanderPauseTimeLow = a.nodeWanderSettings.nodeWanderPauseTimeHigh = 0.5f;
    });
  }
  // About 51 m from the origin, so that the player exists but the patrols run without a sighting.
  void farPlayer() { level.player(36, -36); }
};

std::vector<std::string> places(const std::vector<Stop>& s) {
  std::vector<std::string> out;
  for (auto& x : s) out.push_back(x.at);
  return out;
}

TEST_F(PatrolTest, NodeWanderInSequencePausesTwiceAtTheFirstNodeThenGoesRound) {
  auto nodes = row("Node", 3, 10);
  node_AIMovement& ai = nodeWanderer(nodes, true);
  farPlayer();
  level.finish();
  auto s = stops(ai, nodes, 6, 120);
  // The first node comes twice in a row: the agent is released after its first pause and pauses
  // there again before it moves on to NodeB. After NodeC the list starts over.
  EXPECT_EQ(places(s), (std::vector<std::string>{"NodeA", "NodeA", "NodeB", "NodeC", "NodeA", "NodeB"}));
  for (auto& x : s) EXPECT_NEAR(x.seconds, 0.5, 1.5 * kFrame) << x.at;
}

struct RandomNodeCase {
  const char* name;
  int nodes;
  std::set<std::string> visited;  // exactly these, over 16 pauses
};

class RandomNodes : public PatrolTest, public ::testing::WithParamInterface<RandomNodeCase> {};

TEST_P(RandomNodes, NeverDrawTheLastNodeOfTheList) {
  const RandomNodeCase& c = GetParam();
  auto nodes = row("Node", c.nodes, 10);
  node_AIMovement& ai = nodeWanderer(nodes, false);
  farPlayer();
  level.finish();
  auto s = stops(ai, nodes, 16, 200);
  ASSERT_EQ(s.size(), 16u);
  auto p = places(s);
  // The sets must be equal, so the last node must be missing and the others must all appear.
  // stops() is given the full list, so a visit to the last node would show up under its name. If
  // two nodes are drawn evenly, 16 pauses miss one of them in only 2 of 65536 runs.
  EXPECT_EQ(std::set<std::string>(p.begin(), p.end()), c.visited);
}

const RandomNodeCase kRandomNodeCases[] = {
    {"TwoNodesAlwaysTheFirst", 2, {"NodeA"}},
    {"ThreeNodesOnlyTheFirstTwo", 3, {"NodeA", "NodeB"}},
};
INSTANTIATE_TEST_SUITE_P(Lists, RandomNodes, ::testing::ValuesIn(kRandomNodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatrolTest, WayPointsStopForTheirOwnTimesInOrder) {
  auto wps = row("P", 3, 10);
  node_AIMovement& ai = level.agent("Agent", -4, 4, 0, [&](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::wayPoints;
    for (GameObject* w : wps) a.wayPointSettings.wayPoints.emplace_back(w);
    a.wayPointSettings.useCustomWPTime = true;
    // Times and way points are matched by index: PA stops for 1 s, PB for 2 s and PC for 3 s, and
    // the times wrap round together with the points.
    a.wayPointSettings.wayPointStopTime = {1, 2, 3};
  });
  farPlayer();
  level.finish();
  auto s = stops(ai, wps, 5, 120);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(places(s), (std::vector<std::string>{"PA", "PB", "PC", "PA", "PB"}));
  const double expected[] = {1, 2, 3, 1, 2};
  for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i].seconds, expected[i], 1.5 * kFrame) << i;
}

TEST_F(PatrolTest, WayPointsWithoutOwnTimesDrawAFreshStopEachTime) {
  auto wps = row("P", 3, 10);
  node_AIMovement& ai = level.agent("Agent", -4, 4, 0, [&](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::wayPoints;
    for (GameObject* w : wps) a.wayPointSettings.wayPoints.emplace_back(w);
  });
  farPlayer();
  level.finish();
  auto s = stops(ai, wps, 4, 120);
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(places(s), (std::vector<std::string>{"PA", "PB", "PC", "PA"}));
  for (auto& x : s) {
    EXPECT_GE(x.seconds, 4.0 - kFrame);
    EXPECT_LE(x.seconds, 8.0 + 1.5 * kFrame);
  }
  // Stops within the bounds could still come from a single draw used again and again; at least one
  // must differ from the first by 0.05 s or more.
  EXPECT_FALSE(std::all_of(s.begin(), s.end(), [&](const Stop& x) { return std::abs(x.seconds - s[0].seconds) < 0.05; }));
}

TEST_F(PatrolTest, WanderPausesWithinItsBoundsInEitherOrderAndSearchesAroundWhereItStands) {
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [](node_AIMovement& a, GameObject&) {
    a.wanderSettings.wanderPauseTimeLow = 2;  // low above high: still drawn between the two
    a.wanderSettings.wanderPauseTimeHigh = 1;
    a.wanderSettings.wanderRadius = 6;
  });
  farPlayer();
  level.finish();
  frames(1);
  GameObject* spot = ai.wanderSpot.get();
  ASSERT_TRUE(spot);
  std::vector<Vector3> spots{spot->transform().position()};
  // With a single point in the list the names mean nothing here; only the durations are used. The
  // pointer stays good because the marker is moved, not replaced.
  auto s = stops(ai, {spot}, 4, 240);
  ASSERT_EQ(s.size(), 4u);
  for (auto& x : s) {
    EXPECT_GE(x.seconds, 1.0 - kFrame);
    EXPECT_LE(x.seconds, 2.0 + 1.5 * kFrame);
  }
  EXPECT_EQ(ai.wanderSpot.get(), spot);  // one marker object, moved to each new spot
  EXPECT_TRUE(ai.useWander && ai.moveToWanderSpot && ai.wanderSpotFound);
  // Each new spot lies within the radius (plus the 1 m mesh sampling) of where the agent stood.
  for (int legs = 0; legs < 3;) {
    // Both positions are taken before the step. The spot's tells whether this frame started a new
    // leg, and the agent's is the centre from which that search was made.
    const Vector3 before = spot->transform().position();
    const Vector3 standing = ai.transform().position();
    frames(1);
    if (spot->transform().position() == before) continue;
    EXPECT_LE(Vector3::distance(spot->transform().position(), standing), 6.0f + 1.0f);
    // The destination must follow in the same frame in which the marker moved.
    EXPECT_LT(flatDistance(ai.agent->destination(), spot->transform().position()), 0.1f);
    ++legs;
  }
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(PatrolTest, AFailedWanderSearchTurnsTheAgentIntoAGuardWhereItStands) {
  // No mode is set, so the agent keeps its default, which is wander.
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [](node_AIMovement& a, GameObject&) {
    a.wanderSettings.wanderPauseTimeLow = a.wanderSettings.wanderPauseTimeHigh = 0.5f;
    a.wanderSettings.wanderRadius = 5;
  });
  farPlayer();
  level.finish();
  frames(1);
  ASSERT_TRUE(ai.useWander);
  // The first search has to succeed before the limit drops to zero; otherwise the agent would turn
  // into a guard without ever having wandered.
  ai.findWanderSpotTimeOutMax = 0;  // the next search runs out at once
  ASSERT_TRUE(runUntil([&] { return ai.useGuard; }, 30));
  EXPECT_EQ(log.count("valid wander spot could not be found. Agent using guard mode."), 1u);
  EXPECT_FALSE(ai.useWander);
  EXPECT_TRUE(ai.moveToWanderSpot);  // left as it was
  ASSERT_TRUE(ai.guardSpot);
  EXPECT_EQ(ai.guardSpot->name(), "Agent guard Spot");
  EXPECT_LT(flatDistance(ai.guardSpot->transform().position(), ai.transform().position()), 0.2f);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);
}

TEST_F(PatrolTest, APauseRunningWhenAChaseStartsStillSetsItsDestinationAndTheChaseTakesOver) {
  auto nodes = row("Node", 2, 10);
  node_AIMovement& ai = nodeWanderer(nodes, false);
  // Replaces the 0.5 s of nodeWanderer() before the agent starts: the pause must be long enough
  // for a chase to begin inside it.
  ai.nodeWanderSettings.nodeWanderPauseTimeLow = ai.nodeWanderSettings.nodeWanderPauseTimeHigh = 2;
  level.player(10, -20);
  level.finish();
  // Hidden before the first frame, so that no sighting interrupts the walk to the node and the
  // chase comes from wakeUp() alone.
  level.hidePlayer(true);
  ASSERT_TRUE(runUntil([&] { return navSpeed(ai) == 0.0f; }, 60));  // pausing at a node
  ai.wakeUp();
  EXPECT_TRUE(ai.chase);
  EXPECT_FALSE(ai.moveToGoalNode);
  // The wait above returns as the pause begins, so nearly all of its 2 s are left, and 2.5 s is
  // enough to see it end.
  ASSERT_TRUE(runUntil([&] { return ai.moveToGoalNode; }, 2.5));  // the pause ends regardless
  EXPECT_TRUE(ai.chase);
  // The end of the pause writes the walk speed over the chase speed for this one frame; the next
  // step of the chase puts it back, and the destination follows shortly after.
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);
  frames(1);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.chaseSpeed);
  seconds(0.15);
  EXPECT_LT(flatDistance(ai.agent->destination(), {10, 0, -20}), 0.5f);
}

}  // namespace
}  // namespace ai_test
