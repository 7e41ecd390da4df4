// A neighbour written as a scene file: every option group, the patrol mode by name, references
// to its eyes, marker and way points, and the companions; the scene loads, bakes its navigation
// and the neighbour patrols.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ai/node_AIHealth.h"
#include "ai/node_AIMovement.h"
#include "ai/node_Nodes.h"
#include "ai/node_WayPoints.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

namespace ai_test {
namespace {

namespace fs = std::filesystem;

// A neighbour written as JSON goes from text on disk to a patrolling agent. The fixture writes a
// build file and this scene under an assets folder, then the test loads the content, loads the
// scene by name and reads the components back. Fields are compared before any frame runs, so those
// checks see what the loader wrote rather than what start-up makes of it. One frame then lets
// start-up derive its working values, and three more seconds show the agent walking towards its
// first way point.
const char* kLevel = R"({"objects": [
  {"name": "Floor", "components": [{"type": "BoxCollider", "size": [40, 1, 40]}],
   "transform": {"position": [0, -0.5, 0]}},
  {"name": "Player", "tag": "Player", "layer": "Player", "transform": {"position": [15, 1, 15]},
   "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
                  {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
  {"name": "P0", "id": "p0", "transform": {"position": [-6, 0, 4]}},
  {"name": "P1", "id": "p1", "transform": {"position": [6, 0, 4]}},
  {"name": "Nodes", "tag": "GameController",
   "components": [{"type": "node_NodeManager", "nodesAreChildren": true}],
   "children": [{"name": "N0", "components": [{"type": "node_Node", "nodeGroup": "hall", "myRadius": 0.25}]},
                {"name": "N1", "components": [{"type": "node_Gizmo", "gizmoShape": "Cube", "gizmoSize": 2}]}]},
  {"name": "Neighbor", "tag": "Enemy", "layer": "Enemy", "transform": {"position": [0, 0, -4]},
   "components": [
     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 1, 0]},
     {"type": "Rigidbody", "useGravity": false},
     {"type": "NavMeshAgent", "speed": 0, "stoppingDistance": 0.3},
     {"type": "node_AIMovement", "aiType": "wayPoints",
      "interactionLayers": ["Default", "Player", "Enemy"], "enemyLayers": ["Enemy"],
      "wanderSettings": {"wanderPauseTimeLow": 1, "wanderPauseTimeHigh": 2, "wanderRadius": 9},
      "nodeWanderSettings": {"useNodeGroup": true, "nodeGroupName": "hall", "followSequence": true,
                             "nodeWanderPauseTimeLow": 2, "nodeWanderPauseTimeHigh": 3},
      "wayPointSettings": {"patrolStopTimeLow": 1, "patrolStopTimeHigh": 1, "useCustomWPTime": true,
                           "wayPointStopTime": [2, 3], "wayPoints": [{"ref": "p0"}, {"ref": "p1"}]},
      "speedSettings": {"chaseSpeed": 2, "walkSpeed": 0.75, "rotateSpeed": 5, "smoothMove": 0.1},
      "distanceSettings": {"stoppingDistanceLow": 3, "stoppingDistanceHigh": 3, "attackingDistance": 20,
                           "personalAwarenessDistance": 2},
      "markerSettings": {"myMark": {"ref": "mark"}, "markerCautionColor": "#ffa500"},
      "detectionSettings": {"normalVisionDistance": 12, "reactionTimeSmooth": 0.2, "searchTime": 6,
                            "campTime": 1, "heightOffset": 0.5, "myEyes": {"ref": "eyes"}},
      "advancedSettings": {"holdGround": true, "wakeUpTimeOut": 30, "playerUpdateInterval": 0.2,
                           "stopDistanceAdjust": 0.25}},
     {"type": "node_AIHealth", "HP": 3}],
   "children": [{"name": "Eyes", "id": "eyes", "transform": {"position": [0, 1.6, 0]}},
                {"name": "Cone", "id": "mark", "transform": {"position": [0, 2.3, 0]},
                 "components": [{"type": "MeshRenderer"}]}]}
]})";

class SceneFileTest : public testing_support::WorldTest {
 protected:
  // The base class is constructed before assets_, so dataDir() can be called here. The folders
  // have to exist before write() runs, because an ofstream creates a file but not its directories.
  SceneFileTest() : assets_(dataDir() / "assets") {
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    // The layer numbers given here decide the masks the test expects: Player is bit 8 and Enemy is
    // bit 9. The scene list holds the name that loadSceneNow is given later.
    write("scenes/build.json", R"({"scenes": ["level"], "layers": {"8": "Player", "9": "Enemy"}})");
    write("scenes/level.json", kLevel);
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // loader reads complete files.
  void write(const std::string& rel, const std::string& text) { std::ofstream(assets_ / rel) << text; }
  fs::path assets_;
};

TEST_F(SceneFileTest, ANeighbourWrittenInASceneFileGetsEverySettingAndPatrols) {
  std::vector<std::string> errors;
  // Content comes first, then the scene. The message is built only when the check fails, and the
  // empty() test covers a failure that reports no text.
  ASSERT_TRUE(engine::loadContent(world(), assets_, errors)) << (errors.empty() ? "" : errors.front());
  std::string error;
  ASSERT_TRUE(world().scenes().loadSceneNow("level", &error)) << error;

  engine::GameObject* body = world().find("Neighbor");
  ASSERT_TRUE(body);
  auto& ai = *body->getComponent<node_AIMovement>();
  EXPECT_EQ(ai.aiType, node_AIMovement::AIType::wayPoints);
  // Layer names become bits: Default is 0, Player 8 and Enemy 9, so the mask is 1 + 256 + 512 =
  // 769. The enemy mask is bit 9 alone, 512.
  EXPECT_EQ(ai.interactionLayers.value, (1u << 0) | (1u << 8) | (1u << 9));
  EXPECT_EQ(ai.enemyLayers.value, 1u << 9);
  EXPECT_FLOAT_EQ(ai.wanderSettings.wanderRadius, 9);
  EXPECT_EQ(ai.nodeWanderSettings.nodeGroupName, "hall");
  EXPECT_TRUE(ai.nodeWanderSettings.followSequence);
  EXPECT_EQ(ai.wayPointSettings.wayPointStopTime, (std::vector<int>{2, 3}));
  // The size is asserted first because the next check indexes element 1. That entry was written as
  // the id "p1" and must resolve to the object whose name is "P1".
  ASSERT_EQ(ai.wayPointSettings.wayPoints.size(), 2u);
  EXPECT_EQ(ai.wayPointSettings.wayPoints[1]->name(), "P1");
  EXPECT_FLOAT_EQ(ai.speedSettings.walkSpeed, 0.75f);
  EXPECT_FLOAT_EQ(ai.speedSettings.m_MovingTurnSpeed, 360);  // absent: the default
  EXPECT_FLOAT_EQ(ai.distanceSettings.attackingDistance, 20);
  EXPECT_EQ(ai.markerSettings.myMark->name(), "Cone");
  // The hex text splits into ff, a5 and 00, which is 255, 165 and 0 out of 255. With no alpha
  // digits the colour is opaque.
  EXPECT_EQ(ai.markerSettings.markerCautionColor, engine::Color(1, 165.0f / 255.0f, 0, 1));
  // The scene does not mention this colour, so the default opaque red must survive the loading of
  // its neighbours in the same group.
  EXPECT_EQ(ai.markerSettings.markerAttackColor, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(ai.detectionSettings.myEyes->name(), "Eyes");
  EXPECT_FLOAT_EQ(ai.detectionSettings.heightOffset, 0.5f);
  // Each written value lands in its own field (the values differ from each other and from the
  // defaults, so a name bound to the wrong field shows).
  const std::pair<const char*, std::pair<float, float>> written[] = {
      {"reactionTimeSmooth", {ai.detectionSettings.reactionTimeSmooth, 0.2f}},
      {"searchTime", {ai.detectionSettings.searchTime, 6.0f}},
      {"campTime", {ai.detectionSettings.campTime, 1.0f}},
      {"chaseSpeed", {ai.speedSettings.chaseSpeed, 2.0f}},
      {"normalVisionDistance", {ai.detectionSettings.normalVisionDistance, 12.0f}},
  };
  for (const auto& [name, values] : written) EXPECT_FLOAT_EQ(values.first, values.second) << name;
  EXPECT_TRUE(ai.advancedSettings.holdGround);
  EXPECT_FLOAT_EQ(ai.advancedSettings.stopDistanceAdjust, 0.25f);
  EXPECT_FLOAT_EQ(body->getComponent<node_AIHealth>()->HP, 3);
  auto& nodes = *world().find("Nodes")->getComponent<node_NodeManager>();
  // Both children count, although N1 carries only a gizmo and no node_Node: nodesAreChildren fills
  // the list from the hierarchy.
  EXPECT_EQ(nodes.nodes.size(), 2u);
  EXPECT_EQ(world().find("N0")->getComponent<node_Node>()->nodeGroup, "hall");
  EXPECT_EQ(world().find("N1")->getComponent<node_Gizmo>()->gizmoShape, GizmoShape::Cube);

  frames(1);
  // These values exist only after start-up. The custom stop times stay on because two times match
  // two way points.
  EXPECT_TRUE(ai.useWayPoints);
  EXPECT_TRUE(ai.wayPointSettings.useCustomWPTime);
  EXPECT_FLOAT_EQ(ai.detectionSettings.visionDistance, 12);
  // The low and high limits are both 3, so the draw has a single possible result.
  EXPECT_FLOAT_EQ(ai.stoppingDistance, 3);
  // The scene gives the navigation agent a speed of 0; start-up replaces it with walkSpeed.
  EXPECT_FLOAT_EQ(ai.agent->speed, 0.75f);
  EXPECT_EQ(ai.targetWayPoint.get(), world().find("P0"));
  seconds(3);
  // P0 lies 6 to the left and 8 ahead, 10 in all. Three seconds at 0.75 cover at most about 2.25,
  // of which 0.6 is sideways, so x can reach about -1.35; the limit of -1 leaves room for getting
  // under way. The player, about 24 away, is beyond the vision distance of 12.
  EXPECT_LT(ai.transform().position().x, -1.0f);  // on its way to P0
  EXPECT_TRUE(log.texts(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace ai_test
