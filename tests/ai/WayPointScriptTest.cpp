// The scene side of patrols: the scripted way-point handler, conditional way points chosen with
// the keys 1-4, a way point moved by tapping the floor, the node manager's list and the text
// shown while an agent stands.
#include <string>
#include <vector>

#include "AiTest.h"
#include "ai/node_Nodes.h"
#include "ai/node_WayPoints.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Camera.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;

namespace ai_test {
namespace {

using Mode = node_AIMovement::AIType;

// Walks agents over hand-placed way points and checks where they head, when they stand still and
// what sends them on. The fixture lays a route, builds an agent with a
// node_ConditionalWayPointHandler and, after level.finish(), reads the result back from the
// handler, the way points and the agent's own movement component. Keys, clicks and touches are set
// on the world's input before a frame is stepped, so that the components meet them in that frame.
// The tests on the plain AiTest fixture need no handler and build their scene by hand.
class ScriptTest : public AiTest {
 protected:
  // Plain way points get the component too, because the tests read atThisWayPoint from them as
  // well; only the conditional flag makes one hold the agent. The word is what a key is matched
  // against: Alpha2 means "blue", so it picks a way point whose word is "blue".
  GameObject& wayPoint(const std::string& name, Vector3 at, const std::string& word = "", bool conditional = false) {
    GameObject& w = level.point(name, at);
    auto& c = w.addComponent<node_WayPointConditional>();
    c.wayPointName = word;
    c.conditionalWayPoint = conditional;
    return w;
  }
  // The route goes into the movement component's list and the handler is given none of its own, so
  // the order of `route` is the order of the round. Without usePatrol an agent stays at the plain
  // way point it reaches.
  node_AIMovement& scripted(const std::vector<GameObject*>& route, bool usePatrol) {
    return level.agent("Agent", 0, 0, 0, [&, usePatrol](node_AIMovement& a, GameObject& o) {
      a.aiType = Mode::wayPoints;
      a.wayPointSettings.useWayPointScript = true;
      for (GameObject* w : route) a.wayPointSettings.wayPoints.emplace_back(w);
      o.addComponent<node_ConditionalWayPointHandler>().usePatrol = usePatrol;
    });
  }
  // Dereferences without a check, so it is only for agents built by scripted().
  node_ConditionalWayPointHandler& handler(node_AIMovement& ai) {
    return *ai.gameObject().getComponent<node_ConditionalWayPointHandler>();
  }
  static node_WayPointConditional& wpc(GameObject& w) { return *w.getComponent<node_WayPointConditional>(); }
  void press(KeyCode k) { world().input().pressKey(k); }
};

TEST_F(ScriptTest, APatrollingHandlerWalksPlainWayPointsInARingWithoutStopping) {
  GameObject& a = wayPoint("A", {-4, 0, 6});
  GameObject& b = wayPoint("B", {4, 0, 6});
  GameObject& c = wayPoint("C", {0, 0, 12});
  node_AIMovement& ai = scripted({&a, &b, &c}, true);
  level.player(36, -36);
  level.finish();
  // The handler has already picked its first way point when level.finish() returns, so the list
  // starts with A before a frame has run.
  std::vector<GameObject*> targets{handler(ai).myTargetWayPoint.get()};
  int stoppedFrames = 0;
  const double end = now() + 120;
  // The time limit turns a stuck agent into a failed comparison below instead of an endless loop.
  while (targets.size() < 5 && now() < end) {
    frames(1);
    // Only a change of target is recorded, so many frames on the way to A count as one entry.
    if (handler(ai).myTargetWayPoint.get() != targets.back()) targets.push_back(handler(ai).myTargetWayPoint.get());
    if (navSpeed(ai) == 0.0f) ++stoppedFrames;
  }
  // The fourth entry shows the wrap from C back to A, the fifth that the round then goes on in
  // order.
  EXPECT_EQ(targets, (std::vector<GameObject*>{&a, &b, &c, &a, &b}));
  EXPECT_EQ(stoppedFrames, 0);  // the agent's own stop times are not used in script mode
  EXPECT_EQ(ai.targetWayPoint.get(), targets.back());
  EXPECT_FALSE(wpc(a).atThisWayPoint);  // a plain way point is freed in the arrival step
}

TEST_F(ScriptTest, AConditionalWayPointHoldsTheAgentUntilAKeyNamesTheNextOne) {
  GameObject& gate = wayPoint("Gate", {0, 0, 8}, "", true);
  GameObject& blue = wayPoint("BlueRoom", {8, 0, 8}, "blue");
  GameObject& red = wayPoint("RedRoom", {-8, 0, 8}, "red");
  node_AIMovement& ai = scripted({&gate, &blue, &red}, false);
  level.player(36, -36);
  level.finish();
  frames(2);
  ASSERT_EQ(handler(ai).myTargetWayPoint.get(), &gate);

  press(KeyCode::Alpha1);  // on the way: nobody stands at the gate yet
  frames(2);
  EXPECT_FALSE(wpc(gate).moveToNextWayPoint);
  EXPECT_EQ(handler(ai).myTargetWayPoint.get(), &gate);

  ASSERT_TRUE(runUntil([&] { return wpc(gate).atThisWayPoint; }, 40));
  EXPECT_TRUE(handler(ai).atConditionalWayPoint);
  EXPECT_EQ(wpc(gate).thingAtThisWayPoint.get(), &ai.gameObject());
  // On arrival the way point receives the agent's whole route, itself included, and later searches
  // it for the word of the key.
  EXPECT_EQ(wpc(gate).thingsWayPoints.size(), 3u);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);

  press(KeyCode::Alpha3);  // "orange": no such way point
  // Two seconds rather than a few frames, so that a delayed departure would show as well.
  seconds(2);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  EXPECT_TRUE(wpc(gate).atThisWayPoint);

  press(KeyCode::Alpha2);  // "blue"
  // The way point has to take in the key and the handler has to act on it; two frames leave room
  // for both, whichever is updated first.
  frames(2);
  EXPECT_EQ(handler(ai).myTargetWayPoint.get(), &blue);
  EXPECT_EQ(ai.targetWayPoint.get(), &blue);
  EXPECT_FALSE(wpc(gate).atThisWayPoint);
  // The request is used up by the departure, so it does not linger at the gate.
  EXPECT_FALSE(wpc(gate).moveToNextWayPoint);
  EXPECT_FALSE(handler(ai).atConditionalWayPoint);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);
  EXPECT_LT(flatDistance(ai.agent->destination(), blue.transform().position()), 0.5f);

  // A plain way point without patrol: the agent stands there for good.
  ASSERT_TRUE(runUntil([&] { return wpc(blue).atThisWayPoint; }, 40));
  seconds(3);
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);
  EXPECT_EQ(handler(ai).myTargetWayPoint.get(), &blue);
  (void)red;
}

TEST_F(ScriptTest, AWayPointIndexOutsideItsListStartsTheRoundAgain) {
  GameObject& a = wayPoint("A", {-4, 0, 6});
  GameObject& b = wayPoint("B", {4, 0, 6});
  node_AIMovement& ai = scripted({&a, &b}, true);
  // Set before level.finish(), so the bad index is in place before the handler takes its first
  // step.
  handler(ai).wayPointIndex = -5;  // as a scene file may set it
  // This agent has no handler, so here the movement component itself must turn -3 into 0 instead
  // of reading before the start of its list.
  node_AIMovement& guard = level.agent("Guard", 10, -10, 0, [&](node_AIMovement& g, GameObject&) {
    g.aiType = Mode::guard;
    g.wayPointSettings.wayPoints = {&a, &b};
    g.wayPointIndex = -3;
  });
  level.player(36, -36);
  level.finish();
  frames(1);
  // A re-sent agent (what a tapped way point does) heads for the first way point of its list.
  guard.startRoutine(guard.wayPointHit(0, true));
  frames(2);
  EXPECT_EQ(guard.wayPointIndex, 0);
  EXPECT_EQ(guard.targetWayPoint.get(), &a);
  EXPECT_FLOAT_EQ(navSpeed(guard), guard.speedSettings.walkSpeed);
  // The handler's first arrival, at A, starts the list again: A once more, then B, then A.
  ASSERT_TRUE(runUntil([&] { return handler(ai).myTargetWayPoint.get() == &b; }, 40));
  // The index goes from -5 to 0 at the first arrival, which makes A the target again, and to 1 at
  // the second, which makes it B. After B the index would be 2, past the end of a list of two, so
  // it returns to 0.
  EXPECT_EQ(handler(ai).wayPointIndex, 1);
  ASSERT_TRUE(runUntil([&] { return handler(ai).myTargetWayPoint.get() == &a; }, 40));
  EXPECT_EQ(handler(ai).wayPointIndex, 0);
}

struct ChoiceCase {
  const char* name;
  std::vector<KeyCode> keys;  // pressed in the same frame
  const char* expected;       // the chosen way point, "" for none
};

class Choices : public ScriptTest, public ::testing::WithParamInterface<ChoiceCase> {};

// No agent takes part: the test fills in by hand what an arrival would have set, which leaves the
// choice itself as the only thing tested.
TEST_P(Choices, TheLastMatchInListOrderAndTheLastKeyWithAMatchWin) {
  const ChoiceCase& c = GetParam();
  GameObject& here = wayPoint("Here", {0, 0, 4}, "green", true);
  GameObject& red1 = wayPoint("Red1", {4, 0, 4}, "red");
  GameObject& blue = wayPoint("Blue", {8, 0, 4}, "blue");
  GameObject& red2 = wayPoint("Red2", {12, 0, 4}, "red");
  level.finish();
  auto& w = wpc(here);
  // Without this flag the keys would be ignored, as they are while an agent is still on its way.
  w.atThisWayPoint = true;
  w.thingsWayPoints = {&here, &red1, &blue, &red2};
  // All keys go down before the single frame below, so the way point sees them together and its
  // own reading order decides.
  for (KeyCode k : c.keys) press(k);
  frames(1);
  const std::string chosen = w.nextWayPointConditional ? w.nextWayPointConditional->name() : "";
  EXPECT_EQ(chosen, c.expected);
  // A choice and the request to move go together: an expected name means true, an empty one false.
  EXPECT_EQ(w.moveToNextWayPoint, *c.expected != '\0');
}

// Keys 1 to 4 mean red, blue, orange and green and are read in that order, each match replacing
// the one before. With 2 and 1 pressed, red first selects Red1, then Red2, and blue then replaces
// it with Blue. Orange matches nothing and so leaves an earlier choice alone.
const ChoiceCase kChoiceCases[] = {
    {"RedTakesTheLastRed", {KeyCode::Alpha1}, "Red2"},
    {"BlueAfterRedInOneFrame", {KeyCode::Alpha1, KeyCode::Alpha2}, "Blue"},
    {"KeysAreReadInNumberOrder", {KeyCode::Alpha2, KeyCode::Alpha1}, "Blue"},
    {"OrangeNamesNothing", {KeyCode::Alpha3}, ""},
    {"GreenIsOnlyThisWayPoint", {KeyCode::Alpha4}, ""},
    {"AKeyWithoutAMatchDoesNotUndoAChoice", {KeyCode::Alpha2, KeyCode::Alpha3}, "Blue"},
};
// GoogleTest builds the test names from this field, so each case needs a unique name of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, Choices, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AiTest, TappingTheFloorMovesTheWayPointAndResendsTheAgent) {
  GameObject& floor = *world().find("Floor");
  // The tag is what makes a tap count. The crate below is left without it, so a tap on the crate
  // is ignored.
  floor.setTag("floor");
  level.box("Crate", {8, 0.5f, 0}, {2, 1, 2});
  GameObject& cam = level.point("Camera", {0, 20, 0});
  cam.setTag("MainCamera");
  // The camera looks straight down, so the crate hides only a small part of the floor around x =
  // 8.
  cam.transform().setRotation(engine::Quaternion::euler(90, 0, 0));
  auto& camera = cam.addComponent<engine::Camera>();
  GameObject& movable = level.point("Movable", {-10, 1, 10});
  GameObject& other = level.point("Other", {10, 1, 10});
  node_AIMovement& ai = level.agent("Agent", 0, -10, 0, [&](node_AIMovement& a, GameObject&) {
    a.aiType = Mode::wayPoints;
    a.wayPointSettings.wayPoints = {&movable, &other};
  });
  auto& mover = movable.addComponent<node_MoveWayPoint>();
  mover.myAI = &ai.gameObject();
  level.player(36, -36);
  level.finish();
  frames(2);
  EXPECT_EQ(mover.myAIM.get(), &ai);
  EXPECT_EQ(mover.newPosition, Vector3(-10, 1, 10));

  // The crate is no floor: nothing happens.
  const engine::Vector2 onCrate = camera.worldToGuiPoint({8, 1, 0});
  world().input().setMousePosition(onCrate);
  world().input().pressMouseButton(0);
  frames(2);
  EXPECT_EQ(movable.transform().position(), Vector3(-10, 1, 10));

  // A tap on the floor below the camera: 1 m above the point hit.
  const engine::Vector2 onFloor = camera.worldToGuiPoint({2, 0, 3});
  world().input().setMousePosition(onFloor);
  world().input().pressMouseButton(0);
  // Exactly one frame: the stop checked below is already over in the next.
  frames(1);
  // The floor is hit at height 0, so the way point ends at 1. The tolerance covers the trip
  // through screen coordinates and back.
  EXPECT_LT(Vector3::distance(movable.transform().position(), {2, 1, 3}), 0.05f);
  EXPECT_EQ(mover.newPosition, movable.transform().position());
  EXPECT_FLOAT_EQ(navSpeed(ai), 0.0f);  // one frame's stop
  frames(1);
  EXPECT_FLOAT_EQ(navSpeed(ai), ai.speedSettings.walkSpeed);
  EXPECT_EQ(ai.targetWayPoint.get(), &movable);  // the index did not advance
  EXPECT_LT(flatDistance(ai.agent->destination(), {2, 0, 3}), 0.3f);

  // A touch does the same.
  world().input().beginTouch(3, camera.worldToGuiPoint({-3, 0, 2}));
  frames(1);
  // The touch ends only after the frame, so the mover gets to see it.
  world().input().endTouch(3);
  EXPECT_LT(Vector3::distance(movable.transform().position(), {-3, 1, 2}), 0.05f);
}

TEST_F(AiTest, ANodeManagerListsItsSceneNodesFirstThenItsChildrenInOrder) {
  GameObject& manual1 = level.point("Manual1", {5, 0, 5});
  GameObject& manual2 = level.point("Manual2", {6, 0, 5});
  GameObject& gc = level.point("Nodes", {0, 0, 0});
  gc.setTag("GameController");
  std::vector<GameObject*> kids;
  // The children are made before the manager is added and the scene finished, and their order of
  // creation is the order expected below.
  for (int i = 0; i < 3; ++i) kids.push_back(&level.point("Child" + std::to_string(i), {float(i), 0, -5}, &gc.transform()));
  auto& manager = gc.addComponent<node_NodeManager>();
  manager.nodesAreChildren = true;
  manager.nodes = {&manual1, &manual2};
  level.finish();
  ASSERT_EQ(manager.nodes.size(), 5u);
  EXPECT_EQ(manager.nodes[0].get(), &manual1);
  EXPECT_EQ(manager.nodes[1].get(), &manual2);
  // The two scene nodes take places 0 and 1, so child i is found at i + 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.nodes[size_t(i) + 2].get(), kids[size_t(i)]);
}

TEST_F(AiTest, TheDemoTextShowsWhileTheAgentStands) {
  GameObject& p0 = level.point("P0", {-4, 0, 6});
  GameObject& p1 = level.point("P1", {4, 0, 6});
  // Filled inside the agent's setup callback, since the text hangs under the agent, and first read
  // after level.finish().
  GameObject* text = nullptr;
  node_AIMovement& ai = level.agent("Agent", 0, 0, 0, [&](node_AIMovement& a, GameObject& o) {
    a.aiType = Mode::wayPoints;
    a.wayPointSettings.wayPoints = {&p0, &p1};
    a.wayPointSettings.useCustomWPTime = true;
    // Stops of one second fit well inside the two-second limit for walking on below.
    a.wayPointSettings.wayPointStopTime = {1, 1};
    text = &level.point("Text", {0, 3, 0}, &o.transform());
    o.addComponent<node_ConditionalText>().demoText = text;
  });
  level.player(36, -36);
  level.finish();
  frames(2);
  EXPECT_FALSE(text->activeSelf());
  ASSERT_TRUE(runUntil([&] { return navSpeed(ai) == 0.0f; }, 30));
  // One more frame, because the text may have been updated before the agent stopped in the frame
  // just seen.
  frames(1);
  EXPECT_TRUE(text->activeSelf());
  ASSERT_TRUE(runUntil([&] { return navSpeed(ai) != 0.0f; }, 2));
  frames(1);
  EXPECT_FALSE(text->activeSelf());
}

}  // namespace
}  // namespace ai_test
