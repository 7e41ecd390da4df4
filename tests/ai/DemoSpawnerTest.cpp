// The demo spawner: random pieces at the spawn spots, the surface baked over them, then the agent,
// watched by the follow camera; missing parts of the scene skip their step.
#include <gtest/gtest.h>

#include <filesystem>

#include "ai/node_DemoSpawner.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "player/followCam.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// demo() builds a small scene by hand and steps one frame, so a test can look at the spawner's
// results straight away; the last test loads the demo scene from the assets instead.
class DemoSpawnerTest : public testing_support::WorldTest {
 protected:
  // The defaults describe the complete scene, so a test names only what it changes. Designated
  // initialisers must keep the order of these fields.
  struct Options {
    int locations = 3;
    bool pieces = true;
    bool randomYRotation = false;
    bool camera = true;
  };

  node_DemoSpawner& demo(const Options& o) {
    GameObject& floorPiece = world().createTemplate("FloorPiece");
    // The piece is as wide as the 6 m step between the spots. With the box centred on its spot,
    // half of 0.2 m puts the top face at y = 0.1, the height of the agent spot and of the point
    // sampled on the mesh.
    floorPiece.addComponent<BoxCollider>().size = {6, 0.2f, 6};
    GameObject& agent = world().createTemplate("Agent");
    node_DemoSpawner* spawner = nullptr;
    world().beginBatch();
    if (o.camera) {
      GameObject& camera = world().createObject("Camera");
      camera.setTag("MainCamera");
      camera.addComponent<followCam>();
    }
    GameObject& surface = world().createObject("Level");
    NavMeshSurface& nav = surface.addComponent<NavMeshSurface>();
    spawner = &world().createObject("Spawner").addComponent<node_DemoSpawner>();
    for (int i = 0; i < o.locations; ++i) {
      GameObject& spot = world().createObject("Spot" + std::to_string(i));
      spot.transform().setPosition({6.0f * static_cast<float>(i), 0, 0});
      // A turn of 30 degrees is neither zero nor a quarter turn, so a kept rotation can be told
      // from a reset one and from a random quarter turn.
      spot.transform().setRotation(Quaternion::euler(0, 30, 0));
      spawner->spawnLocations.push_back(spot);
    }
    // Without pieces only the list stays empty; the template still exists, and placed() must not
    // count it.
    if (o.pieces) spawner->pieces = {floorPiece};
    spawner->randomYRotation = o.randomYRotation;
    spawner->agent = agent;
    GameObject& agentSpot = world().createObject("AgentSpot");
    agentSpot.transform().setPosition({0, 0.1f, 0});
    spawner->agentSpawnLocation = agentSpot;
    spawner->myNavMeshSurface = nav;
    world().endBatch();
    frames(1);
    return *spawner;
  }

  // Finds the pieces by their collider type, which works because nothing else that demo() builds
  // has a BoxCollider.
  std::vector<GameObject*> placed() {
    std::vector<GameObject*> out;
    for (BoxCollider* b : world().findObjectsOfType<BoxCollider>()) out.push_back(&b->gameObject());
    return out;
  }
};

TEST_F(DemoSpawnerTest, PiecesAtEverySpotThenTheBakeThenTheAgentWatchedByTheCamera) {
  demo({});
  const std::vector<GameObject*> pieces = placed();
  ASSERT_EQ(pieces.size(), 3u);
  for (GameObject* p : pieces)
    EXPECT_EQ(p->transform().rotation(), Quaternion::euler(0, 30, 0)) << "keeps its spot's rotation";
  NavHit hit;
  // x = 12 is the third spot (6 * 2). The scene has no other floor, so a hit here needs the bake
  // to come after the last piece was placed.
  EXPECT_TRUE(world().system<NavigationSystem>().samplePosition({12, 0.1f, 0}, 0.5f, hit)) << "baked over the pieces";
  GameObject* agent = world().find("Agent(Clone)");
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(world().findWithTagFirst("MainCamera")->getComponent<followCam>()->target.get(), agent);
}

TEST_F(DemoSpawnerTest, ARandomQuarterTurnKeepsTheSpawnersOwnTilt) {
  demo({.locations = 12, .randomYRotation = true});
  for (GameObject* p : placed()) {
    const float yaw = p->transform().eulerAngles().y;
    // Adding 360 keeps a negative yaw from giving a negative remainder, and 0.01 lifts a yaw just
    // below a quarter turn over the edge: 89.995 gives 0.005 instead of 89.995. A spot's own 30
    // degrees would leave 30.01 and fail.
    const float quarter = std::fmod(yaw + 360.0f + 0.01f, 90.0f);
    EXPECT_LT(quarter, 0.1f) << "yaw " << yaw;
  }
}

TEST_F(DemoSpawnerTest, MissingPartsSkipTheirStep) {
  struct Case {
    const char* what;
    Options options;
    size_t pieces;
  };
  for (const Case& c : {Case{"no spawn locations", {.locations = 0}, 0}, Case{"no pieces", {.pieces = false}, 0},
                        Case{"no follow camera", {.camera = false}, 3}}) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty world: an agent clone left by the case before would satisfy the
    // search below, and old pieces would be counted again.
    restartWorld();
    demo(c.options);
    EXPECT_EQ(placed().size(), c.pieces);
    EXPECT_NE(world().find("Agent(Clone)"), nullptr) << "the agent is still created";
  }
}

TEST_F(DemoSpawnerTest, TheDemoSceneLaysOutItsPiecesBakesAndItsAgentWandersWithoutAWarning) {
  std::vector<std::string> errors;
  ASSERT_TRUE(loadContent(world(), std::filesystem::path(HALVIK_SOURCE_DIR) / "assets", errors))
      << testing::PrintToString(errors);
  ASSERT_TRUE(world().scenes().loadSceneNow("demo"));
  frames(1);
  GameObject* level = world().find("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->transform().childCount(), 9) << "one piece at each of the nine spots";
  GameObject* agent = world().find("DemoNeighbor(Clone)");
  ASSERT_NE(agent, nullptr);
  const Vector3 start = agent->transform().position();
  float farthest = 0;
  for (int i = 0; i < 30; ++i) {
    seconds(1);
    // Keeps the largest distance of the 30 samples, since a wandering agent may be back near its
    // start when the time is up.
    farthest = std::max(farthest, (agent->transform().position() - start).magnitude());
  }
  EXPECT_GT(farthest, 3.0f) << "the agent wanders over the baked pieces";
  for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
