// Start-up of the neighbour's brain: each patrol mode, each fall-back with its log line, the
// settings it draws and the objects it creates.
#include <string>
#include <vector>

#include "AiTest.h"
#include "ai/node_Nodes.h"
#include "ai/node_WayPoints.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

using engine::GameObject;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

// Start-up is checked by building a small level, letting one frame run and reading the state the
// brain settled in. A table of rows like this one drives a single parameterised test, each row
// pairing a configuration with the mode, log line and goal it must lead to; separate tests cover
// drawn values, bodies, stop times and the spots that are created. The tests share one order:
// place the player, add agents with their settings made in a callback, call level.finish(), then
// run a frame. Expected modes are results, so a row may ask for one mode and end in another.
struct ModeCase {
  const char* name;
  Mode aiType;
  int nodes;              // nodes under the node manager (-1: no "GameController" object)
  bool followSequence;
  const char* group;      // nodeGroupName to use, "" for none
  // They stand 5 apart along x at z = -10. Zero in way point mode forces the fall-back to
  // wandering.
  int wayPoints;
  // Sets useWayPointScript and also adds the handler component to the agent, so the two always go
  // together here.
  bool script;
  // expected
  Mode mode;              // the mode flag that ends up set
  const char* logLine;    // "" when none
  // Read only when logLine is not empty; in the other rows the value has no effect.
  LogLevel logLevel;
  int goalNode;           // index of the first goal node, -1 for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// AiTest supplies the level and the log, and WithParamInterface adds GetParam(), so an ordinary
// fixture can take table rows.
class StartupModes : public AiTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StartupModes, SetsExactlyOneModeFlagAndItsFirstDestination) {
  const ModeCase& c = GetParam();
  level.player(30, 30);
  std::vector<GameObject*> nodes;
  // 0 and -1 are different cases: 0 builds a manager with an empty list, while -1 leaves out the
  // manager altogether. Each has its own log line.
  if (c.nodes >= 0) {
    GameObject& gc = level.point("Nodes", {0, 0, 0});
    gc.setTag("GameController");
    auto& manager = gc.addComponent<node_NodeManager>();
    for (int i = 0; i < c.nodes; ++i) {
      GameObject& n = level.point("Node" + std::to_string(i), {-10.0f + 5.0f * i, 0, 10});
      // Only index 1 is in "hall". With three nodes, that group therefore leaves Node1 alone,
      // while "Hall" matches nothing because case counts.
      n.addComponent<node_Node>().nodeGroup = i == 1 ? "hall" : "kitchen";
      manager.nodes.emplace_back(&n);
      nodes.push_back(&n);
    }
  }
  std::vector<GameObject*> wps;
  for (int i = 0; i < c.wayPoints; ++i) wps.push_back(&level.point("WP" + std::to_string(i), {5.0f * i, 0, -10}));
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [&](node_AIMovement& a, GameObject& o) {
    a.aiType = c.aiType;
    a.nodeWanderSettings.followSequence = c.followSequence;
    if (*c.group) {
      a.nodeWanderSettings.useNodeGroup = true;
      a.nodeWanderSettings.nodeGroupName = c.group;
    }
    for (GameObject* w : wps) a.wayPointSettings.wayPoints.emplace_back(w);
    a.wayPointSettings.useWayPointScript = c.script;
    a.wayPointSettings.useCustomWPTime = true;  // switched off without one stop time per way point
    if (c.script) o.addComponent<node_ConditionalWayPointHandler>();
  });
  level.finish();
  frames(1);

  // All four flags are compared with the same expected mode, so a flag left over from the
  // requested mode fails the row as surely as a missing one.
  EXPECT_EQ(ai.useWander, c.mode == Mode::wander);
  EXPECT_EQ(ai.useNodeWander, c.mode == Mode::nodeWander);
  EXPECT_EQ(ai.useWayPoints, c.mode == Mode::wayPoints);
  EXPECT_EQ(ai.useGuard, c.mode == Mode::guard);
  // Each moving mode also raises its own travel flag. Guard raises none, and the agent already
  // stands on its spot, so there is no return either.
  EXPECT_EQ(ai.moveToWanderSpot, c.mode == Mode::wander);
  EXPECT_EQ(ai.moveToGoalNode, c.mode == Mode::nodeWander);
  EXPECT_EQ(ai.moveToWayPoint, c.mode == Mode::wayPoints);
  EXPECT_FALSE(ai.returnToGuardSpot);
  EXPECT_FLOAT_EQ(navSpeed(ai), c.mode == Mode::guard ? 0.0f : 0.5f);

  if (*c.logLine) {
    EXPECT_EQ(log.count(c.logLine), 1u);
    // The whole list for this level must be that one line, so a second warning beside the expected
    // one fails too.
    EXPECT_EQ(log.texts(c.logLevel), std::vector<std::string>{c.logLine});
  } else {
    // front() is evaluated only when the check fails, and then the list has at least one entry.
    EXPECT_TRUE(log.texts().empty()) << log.texts().front();
  }

  if (c.goalNode >= 0) {
    // The index counts all created nodes, not those left after filtering: the "hall" row expects 1
    // although its filtered list has a single entry.
    EXPECT_EQ(ai.goalNode.get(), nodes[static_cast<size_t>(c.goalNode)]);
  }
  if (c.mode == Mode::wayPoints) {
    // Rows that end in this mode have two or three way points, so element 0 exists.
    EXPECT_EQ(ai.targetWayPoint.get(), wps[0]);
    EXPECT_LT(flatDistance(ai.agent->destination(), wps[0]->transform().position()), 0.5f);
    // No row supplies stop times, so the flag set in the callback must have been cleared for want
    // of one per point.
    EXPECT_FALSE(ai.wayPointSettings.useCustomWPTime);
  }
  // Also reached by rows that asked for way points and had none, so the fall-back must prepare a
  // complete wander target and not just change the flag.
  if (c.mode == Mode::wander) {
    ASSERT_TRUE(ai.wanderSpot);
    EXPECT_EQ(ai.wanderSpot->name(), "Agent wander target");
    EXPECT_TRUE(ai.wanderSpotFound);
    // The agent starts at the origin, so this distance is simply how far out the spot lies, with
    // one unit of slack over 25.
    EXPECT_LE(Vector3::distance(ai.wanderSpot->transform().position(), {0, 0, 0}), 25.0f + 1.0f);
    EXPECT_LT(flatDistance(ai.agent->destination(), ai.wanderSpot->transform().position()), 0.1f);
  }
  if (c.mode == Mode::guard) {
    ASSERT_TRUE(ai.guardSpot);
    EXPECT_EQ(ai.guardSpot->name(), "Agent guard Spot");
  }
}

// Mode, nodes (-1: no "GameController"), sequence, group, way points, script; then the mode that
// results, the log line, its level and the first goal node.
const ModeCase kModeCases[] = {
    {"Wander", Mode::wander, -1, false, "", 0, false, Mode::wander, "", LogLevel::Info, -1},
    {"NodeWanderRandomTwoNodesStartsAtTheFirst", Mode::nodeWander, 2, false, "", 0, false, Mode::nodeWander, "",
     LogLevel::Info, 0},
    {"NodeWanderRandomOneNode", Mode::nodeWander, 1, false, "", 0, false, Mode::nodeWander, "", LogLevel::Info, 0},
    {"NodeWanderSequence", Mode::nodeWander, 3, true, "", 0, false, Mode::nodeWander, "", LogLevel::Info, 0},
    {"NodeWanderGroupKeepsOnlyItsNodes", Mode::nodeWander, 3, false, "hall", 0, false, Mode::nodeWander, "",
     LogLevel::Info, 1},
    {"NodeWanderWithoutManagerGuards", Mode::nodeWander, -1, false, "", 0, false, Mode::guard,
     "no node manager. using guard mode for Agent", LogLevel::Info, -1},
    {"NodeWanderWithoutNodesGuards", Mode::nodeWander, 0, false, "", 0, false, Mode::guard, "No suitable Nodes",
     LogLevel::Warning, -1},
    {"NodeWanderGroupWithoutMatchGuards", Mode::nodeWander, 3, false, "Hall", 0, false, Mode::guard,
     "No suitable Nodes", LogLevel::Warning, -1},
    {"WayPoints", Mode::wayPoints, -1, false, "", 3, false, Mode::wayPoints, "", LogLevel::Info, -1},
    {"WayPointsEmptyWanders", Mode::wayPoints, -1, false, "", 0, false, Mode::wander,
     "no way points found. Agent set to wander mode.", LogLevel::Warning, -1},
    {"ScriptedWayPoints", Mode::wayPoints, -1, false, "", 2, true, Mode::wayPoints, "", LogLevel::Info, -1},
    {"ScriptedWayPointsEmptyWanders", Mode::wayPoints, -1, false, "", 0, true, Mode::wander,
     "no way points found. Agent set to wander mode.", LogLevel::Warning, -1},
    {"Guard", Mode::guard, -1, false, "", 0, false, Mode::guard, "", LogLevel::Info, -1},
};

// GoogleTest needs these names to be unique and made of letters, digits or underscores, which
// limits what a new row may be called.
INSTANTIATE_TEST_SUITE_P(AllModes, StartupModes, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AiTest, StartUpDrawsItsStoppingDistanceAndPreparesItsBodies) {
  level.player(30, 30);
  GameObject* bone = nullptr;
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [&](node_AIMovement&, GameObject& o) {
    // Passing the agent's transform makes the bone its child, giving start-up a second rigid body
    // below the main one.
    bone = &level.point("Bone", {0, 1, 0}, &o.transform());
    bone->addComponent<engine::Rigidbody>().useGravity = false;
  });
  level.finish();
  frames(1);
  // The distance is drawn from a range, so only the bounds can be checked; the vision distance is
  // a fixed default.
  EXPECT_GE(ai.stoppingDistance, 2.5f);
  EXPECT_LE(ai.stoppingDistance, 7.0f);
  EXPECT_FLOAT_EQ(ai.detectionSettings.visionDistance, 40.0f);
  EXPECT_EQ(ai.target.get(), level.playerObject());
  EXPECT_EQ(ai.m_Rigidbody.get(), ai.gameObject().getComponent<engine::Rigidbody>());
  // The agent's own body stays dynamic with its rotation frozen, while the child body is made
  // kinematic.
  EXPECT_FALSE(ai.m_Rigidbody->isKinematic);
  EXPECT_EQ(ai.m_Rigidbody->constraints, engine::freeze::kRotation);
  EXPECT_TRUE(bone->getComponent<engine::Rigidbody>()->isKinematic);
  // Navigation may move the object but not turn it.
  EXPECT_FALSE(ai.agent->updateRotation);
  EXPECT_TRUE(ai.agent->updatePosition);
  EXPECT_FALSE(ai.chase || ai.cautious || ai.checkingForPlayer || ai.lostTrailCheck || ai.campLastKnownSpot);
  EXPECT_EQ(markerColor(ai), ai.markerSettings.markerUnawareColor);
  EXPECT_FALSE(markerShown(ai));  // the marker's visibility is the scene's until an alert
}

TEST_F(AiTest, CustomStopTimesNeedOnePerWayPoint) {
  level.player(30, 30);
  std::vector<GameObject*> wps;
  for (int i = 0; i < 4; ++i) wps.push_back(&level.point("WP" + std::to_string(i), {4.0f * i, 0, -8}));
  // count is copied because it is a parameter of the outer lambda and is gone once that returns;
  // wps outlives both and can be held by reference.
  auto withTimes = [&](size_t count) {
    return [&, count](node_AIMovement& a, GameObject&) {
      a.aiType = Mode::wayPoints;
      a.wayPointSettings.useCustomWPTime = true;
      for (GameObject* w : wps) a.wayPointSettings.wayPoints.emplace_back(w);
      a.wayPointSettings.wayPointStopTime.assign(count, 1);
    };
  };
  // Both agents share the four way points and differ only in the number of times: three is one
  // short and switches the option off, four keeps it.
  node_AIMovement& three = level.agent("Three", -5, 5, 0, withTimes(3));
  node_AIMovement& four = level.agent("Four", 5, 5, 0, withTimes(4));
  level.finish();
  frames(1);
  EXPECT_FALSE(three.wayPointSettings.useCustomWPTime);
  EXPECT_TRUE(four.wayPointSettings.useCustomWPTime);
  // Falling back to the ordinary stop times is silent, unlike the changes of mode.
  EXPECT_TRUE(log.texts().empty());
}

TEST_F(AiTest, GuardSpotKeepsTheStartPoseAndTheGuardIsSentNowhere) {
  level.player(30, 30);
  node_AIMovement& ai = level.agent("Guard", 3, -4, 135, [](node_AIMovement& a, GameObject&) { a.aiType = Mode::guard; });
  level.finish();
  frames(1);
  ASSERT_TRUE(ai.guardSpot);
  EXPECT_EQ(ai.guardSpot->transform().rotation(), Quaternion::euler(0, 135, 0));
  EXPECT_LT(flatDistance(ai.guardSpot->transform().position(), {3, 0, -4}), 0.05f);
  // Without a parent the spot stays put when the agent moves, so it can hold the start pose.
  EXPECT_EQ(ai.guardSpot->transform().parent(), nullptr);
  // Taken after the first frame, so any settling during start-up is not counted as movement.
  const Vector3 start = ai.transform().position();
  seconds(2);
  EXPECT_LT(flatDistance(ai.transform().position(), start), 0.05f);
  EXPECT_FALSE(ai.agent->hasPath());
}

TEST_F(AiTest, WanderWithoutAnyReachableSpotEndsAsGuardAfterAtMostAThousandTries) {
  level.player(30, 30);
  // Floating 4 m above the floor, the agent is off the mesh: every path from it is invalid.
  node_AIMovement& ai = level.agent("Lost", 0, 0, 0, [](node_AIMovement& a, GameObject& o) {
    // Way point mode with no points chains two fall-backs: first to wandering, then to guarding
    // when no spot is found.
    a.aiType = Mode::wayPoints;
    o.transform().setPosition({0, 4, 0});
  });
  level.finish();
  frames(1);
  const auto texts = log.texts();
  // Both ends of the list are read next, so at least two lines must be there.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "no way points found. Agent set to wander mode.");
  EXPECT_EQ(texts.back(), "valid wander spot could not be found. Agent using guard mode.");
  const size_t partial = log.count("partial or invalid path. fix navmesh");
  EXPECT_GE(partial, 1u);
  EXPECT_LE(partial, 1000u);
  // Besides the first and last lines, only path messages are allowed: 1000 of them would make 1002
  // lines. A try may fail without logging one, so their number has only bounds, while the clock
  // must reach exactly 1000.
  EXPECT_EQ(texts.size(), partial + 2);
  EXPECT_EQ(ai.timeOutClock, 1000);
  EXPECT_TRUE(ai.useGuard);
  EXPECT_FALSE(ai.useWander || ai.useWayPoints || ai.useNodeWander);
  EXPECT_FALSE(ai.wanderSpotFound);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  // The wander spot remains after the search fails, so having one does not mean it is valid;
  // wanderSpotFound tells that.
  ASSERT_TRUE(ai.wanderSpot);
  ASSERT_TRUE(ai.guardSpot);
  EXPECT_EQ(ai.guardSpot->name(), "Lost guard Spot");
}

TEST_F(AiTest, AgentsOfTheSameNameMakeSpotsOfTheSameName) {
  level.player(30, 30);
  node_AIMovement& a = level.agent("Twin", -5, 0, 0);
  node_AIMovement& b = level.agent("Twin", 5, 0, 0);
  level.finish();
  frames(1);
  ASSERT_TRUE(a.wanderSpot && b.wanderSpot);
  // Spots are named after their agent, so a lookup by name could not tell the twins' spots apart.
  // Each agent must hold its own object, or one would steer the other.
  EXPECT_NE(a.wanderSpot.get(), b.wanderSpot.get());
  EXPECT_EQ(a.wanderSpot->name(), b.wanderSpot->name());
}

}  // namespace
}  // namespace ai_test
