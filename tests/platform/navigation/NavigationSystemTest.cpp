/*
 * Runs navigation inside a live world: colliders become level geometry, the navigation system
 * bakes them into a mesh, and agents walk on it frame by frame. The fixture builds the same small
 * level as the mesh tests, but out of game objects, so positions and expected paths carry over.
 * Tests usually build the level, add an agent and run one frame before giving it a destination,
 * because that frame puts the agent on the mesh. Scene loading and surface components bring in a
 * mesh by other routes, and the last test checks which colliders are left out of it.
 */
#include "platform/navigation/NavigationSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "NavTestLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshArea.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using namespace navtest;

// Distance on the ground plane only, so that a small difference in height between agent and target
// does not count.
float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavigationScene : public testing_support::WorldTest {
 protected:
  // The small level as box colliders; the obstacle carries a "Not Walkable" marker.
  void buildLevel(Transform* parent = nullptr, std::vector<LevelBox> boxes = smallLevelBoxes()) {
    for (const LevelBox& b : boxes) {
      GameObject& o = world().createObject("level box");
      // Parented first and positioned afterwards, so the box ends up at its given centre whatever
      // parenting does to its placement.
      if (parent) o.transform().setParent(parent);
      o.transform().setPosition(b.center);
      o.addComponent<BoxCollider>().size = b.size;
      // Only boxes that differ from walkable get a marker; the rest rely on colliders counting as
      // walkable without one.
      if (b.area != NavArea::Walkable) o.addComponent<NavMeshArea>().area = b.area;
    }
  }
  NavMeshAgent& makeAgent(Vector3 at, float speed = 3.5f) {
    GameObject& o = world().createObject("agent");
    o.transform().setPosition(at);
    NavMeshAgent& a = o.addComponent<NavMeshAgent>();
    // Set before any frame runs, so the agent never moves at its default speed.
    a.speed = speed;
    return a;
  }
  // Looked up on each call rather than stored, because restartWorld() puts a new world in place of
  // the old one.
  NavigationSystem& nav() { return world().system<NavigationSystem>(); }
  // Frames until `done` or `limit` seconds; returns the seconds taken.
  template <class F>
  double runUntil(F done, double limit) {
    // Measures in world time, not real time. The condition is tested before each frame, so one
    // that already holds returns 0, and running out of time shows as a result of at least `limit`;
    // callers therefore compare the result with the limit to see whether the goal was reached.
    const double t0 = world().time().time;
    while (world().time().time - t0 < limit && !done()) frames(1);
    return world().time().time - t0;
  }
};

TEST_F(NavigationScene, LevelFromCollidersSamplesAndPathsAsBuilt) {
  buildLevel();
  // A dynamic box and a trigger volume are no level geometry: no mesh on top of either.
  GameObject& crate = world().createObject("crate");
  // The top of this slab would be at y = 3.1. The samples at y = 3.2 with a reach of 0.5 m would
  // find it if it had been baked, while the floor, 3.2 m down, is too far to give a false hit.
  crate.transform().setPosition({-5, 3, 6});
  crate.addComponent<BoxCollider>().size = {2, 0.2f, 2};
  // Without gravity the crate cannot fall away from the spot being sampled.
  crate.addComponent<Rigidbody>().useGravity = false;
  GameObject& zone = world().createObject("zone");
  zone.transform().setPosition({0, 3, 6});
  BoxCollider& zoneBox = zone.addComponent<BoxCollider>();
  zoneBox.size = {2, 0.2f, 2};
  zoneBox.isTrigger = true;
  ASSERT_TRUE(nav().bakeScene().ok);

  NavigationSystem* found = NavigationSystem::find(world());
  ASSERT_EQ(found, &nav());
  NavHit hit;
  EXPECT_TRUE(found->samplePosition({0, 0.5f, 0}, 1.0f, hit));
  EXPECT_FALSE(found->samplePosition({0, 5, 0}, 1.0f, hit));
  EXPECT_FALSE(found->samplePosition(kObstacleCentre, 1.0f, hit));
  EXPECT_FALSE(found->samplePosition({-5, 3.2f, 6}, 0.5f, hit));
  EXPECT_FALSE(found->samplePosition({0, 3.2f, 6}, 0.5f, hit));

  NavMeshAgent& agent = makeAgent(kOpenStart);
  struct Case {
    Vector3 to;
    NavPathStatus status;
  };
  for (const Case& c : {Case{kRoomInside, NavPathStatus::Complete}, Case{kIsland, NavPathStatus::Partial},
                        Case{{0, 40, 0}, NavPathStatus::Invalid}}) {
    NavPath path;
    EXPECT_EQ(agent.calculatePath(c.to, path), c.status != NavPathStatus::Invalid);
    EXPECT_EQ(path.status, c.status) << c.to;
  }
  EXPECT_FALSE(agent.hasPath());  // computing a path does not follow it
}

TEST_F(NavigationScene, AgentAtHalfSpeedWalksTenMetresInTwentySeconds) {
  buildLevel();
  NavMeshAgent& agent = makeAgent(kOpenStart, 0.5f);
  agent.stoppingDistance = 0.1f;
  // No bake is requested here: one frame with an agent in the world is enough for the level to get
  // its mesh and the agent its place on it.
  frames(1);
  ASSERT_TRUE(agent.isOnNavMesh());
  // With no path to follow, the remaining distance is zero, so code that waits for arrival must
  // first make sure a destination was set.
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  ASSERT_TRUE(agent.setDestination(kOpenTenMetres));
  EXPECT_TRUE(agent.hasPath());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.1f);

  Transform& t = agent.transform();
  const double took = runUntil([&] { return agent.remainingDistance() <= agent.stoppingDistance; }, 30);
  EXPECT_NEAR(took, 20.0, 0.3);  // 9.9 m at 0.5 m/s
  // The agent halts at the stopping distance, not on the target, so 0.1 m should be left.
  EXPECT_NEAR(flatDistance(t.position(), kOpenTenMetres), 0.1f, 0.02f);
  // Two more seconds show that it stays there, neither creeping on nor drifting back.
  seconds(2);
  EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance + 0.01f);
  EXPECT_EQ(agent.desiredVelocity(), Vector3::zero());
  EXPECT_LT(agent.velocity().magnitude(), 0.01f);
}

TEST_F(NavigationScene, SpeedZeroHoldsTheAgentAndItsObjectStill) {
  buildLevel();
  NavMeshAgent& agent = makeAgent(kOpenStart, 0.0f);
  frames(1);
  // Taken after the first frame, since placing the agent on the mesh may itself shift the object
  // slightly.
  const Vector3 start = agent.transform().position();
  ASSERT_TRUE(agent.setDestination(kOpenTenMetres));
  seconds(3);
  EXPECT_EQ(agent.transform().position(), start);
  EXPECT_EQ(agent.desiredVelocity(), Vector3::zero());
  // The path is accepted and kept at speed zero, with nearly all of its 10 m still ahead.
  EXPECT_GT(agent.remainingDistance(), 9.9f);
  // Raising the speed is enough to set off along the stored path, with no new destination. At 2
  // m/s, expecting just 1 m in a second leaves room for speeding up.
  agent.speed = 2;
  seconds(1);
  EXPECT_GT(flatDistance(agent.transform().position(), start), 1.0f);
}

TEST_F(NavigationScene, PositionAndRotationUpdatesCanBeTurnedOff) {
  buildLevel();
  struct Case {
    bool updatePosition, updateRotation;
  };
  // Each flag is turned off by itself once, after a run with both on for comparison.
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "position " << c.updatePosition << " rotation " << c.updateRotation);
    NavMeshAgent& agent = makeAgent({-12, 0, -8});
    agent.updatePosition = c.updatePosition;
    agent.updateRotation = c.updateRotation;
    Transform& t = agent.transform();
    const Quaternion facing = Quaternion::euler(0, 180, 0);  // facing -z; the walk goes +x
    t.setRotation(facing);
    frames(1);
    const Vector3 start = t.position();
    ASSERT_TRUE(agent.setDestination(t.position() + Vector3(6, 0, 0)));
    // Long enough for the quarter turn, 90 / 120 = 0.75 s, but too short to finish the walk, which
    // takes at least 6 / 3.5 = 1.7 s.
    seconds(1.5);
    // The agent's own position advances in all three cases. Turning updatePosition off only stops
    // it from being copied to the transform.
    EXPECT_GT(flatDistance(agent.nextPosition(), start), 2.0f);
    if (c.updatePosition)
      EXPECT_EQ(t.position(), agent.nextPosition());
    else
      EXPECT_EQ(t.position(), start);
    if (c.updateRotation)
      EXPECT_LT(Vector3::angle(t.forward(), Vector3::right()), 1.0f);  // 90 degrees at 120 per second
    else
      EXPECT_EQ(t.rotation(), facing);
    // The next case starts an agent on the same spot, so this one is removed first and the world
    // given a frame to settle.
    world().destroy(agent.gameObject());
    frames(1);
  }
}

TEST_F(NavigationScene, DesiredVelocityPointsAlongThePathAndHandMovesAreFollowed) {
  buildLevel();
  NavMeshAgent& agent = makeAgent(kOpenStart);
  frames(1);
  ASSERT_TRUE(agent.setDestination(kRoomInside));
  int checked = 0;
  runUntil(
      [&] {
        // The condition passed to runUntil() also does the checking, once before each frame, and
        // ends the run after 60 comparisons.
        const std::vector<Vector3> corners = agent.pathCorners();
        // Skips moments when there is no stretch to follow or the agent is almost at rest, where a
        // direction means little.
        if (corners.size() >= 2 && agent.desiredVelocity().magnitude() > 0.5f) {
          Vector3 along = corners[1] - corners[0];
          // The comparison is on the ground plane, so a difference in height between corners does
          // not tilt the expected direction.
          along.y = 0;
          EXPECT_LT(Vector3::angle(agent.desiredVelocity(), along), 1.0f);
          ++checked;
        }
        return checked >= 60;
      },
      10);
  // Makes sure the run did not simply time out with few or no directions compared.
  EXPECT_EQ(checked, 60);

  // Carried 1 m sideways the agent walks on from there; teleported far it is warped.
  for (Vector3 shift : {Vector3(0, 0, 1), Vector3(6, 0, -6)}) {
    // The two shifts are 1 m and about 8.5 m long, one for each way of catching up. In both the
    // agent must be at the new place after a single frame and still have its path.
    const Vector3 moved = agent.transform().position() + shift;
    agent.transform().setPosition(moved);
    frames(1);
    EXPECT_LT(flatDistance(agent.nextPosition(), moved), 0.2f) << shift;
    EXPECT_TRUE(agent.hasPath());
  }
  EXPECT_LT(runUntil([&] { return agent.remainingDistance() < 0.05f; }, 20), 20);
  EXPECT_LT(flatDistance(agent.transform().position(), kRoomInside), 0.05f);

  const NavDebugView view = nav().debugView();
  EXPECT_FALSE(view.mesh.empty());
  // The agent has arrived by now, and the debug view still lists one entry for it.
  ASSERT_EQ(view.agentPaths.size(), 1u);
}

// The neighbour's set-up: a capsule on a dynamic body with frozen rotation, position updates
// on. The body settles on the floor each physics step; the agent still walks the path.
TEST_F(NavigationScene, AgentOnADynamicBodyStillWalksItsPath) {
  buildLevel();
  NavMeshAgent& agent = makeAgent(kOpenStart);
  CapsuleCollider& capsule = agent.gameObject().addComponent<CapsuleCollider>();
  capsule.center = {0, 1, 0};
  capsule.radius = 0.4f;
  // Frozen rotation keeps physics from tipping the capsule over, and turning off updateRotation
  // below keeps the agent from turning it, so only the position is driven from both sides.
  agent.gameObject().addComponent<Rigidbody>().setConstraints(freeze::kRotation);
  agent.updateRotation = false;
  frames(1);
  ASSERT_TRUE(agent.setDestination(kRoomInside));
  EXPECT_LT(runUntil([&] { return agent.remainingDistance() < 0.05f; }, 20), 20);
  EXPECT_LT(flatDistance(agent.transform().position(), kRoomInside), 0.1f);
  // Shows that the body neither sank into the floor nor was lifted off it while both physics and
  // the agent moved it.
  EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.15f);
}

// Follows the cache through three program starts. Each gets a new world over the same data
// directory, so only what was written to disk can carry over.
TEST_F(NavigationScene, SceneLoadBakesAndTheNextStartReusesTheCacheUntilTheLevelChanges) {
  // Each start registers the level scene (with one agent) in a fresh world and loads it.
  auto start = [&](std::vector<LevelBox> boxes) -> NavigationSystem& {
    // The boxes are captured by value because the scene keeps this builder and may run it after
    // the argument is gone.
    world().scenes().registerScene("level", [this, boxes](World&) {
      buildLevel(nullptr, boxes);
      makeAgent(kOpenStart);
    });
    EXPECT_TRUE(world().scenes().loadSceneNow("level"));
    NavigationSystem* found = NavigationSystem::find(world());
    EXPECT_NE(found, nullptr);
    // Loading must bake exactly once. A bake answered from the cache counts as well, since the
    // second start also expects 1.
    EXPECT_EQ(found->bakeCount(), 1);
    EXPECT_TRUE(world().findObjectOfType<NavMeshAgent>()->isOnNavMesh());  // before its first frame
    return *found;
  };
  // Copied out of the system, because restartWorld() below ends the world that owns the result.
  const NavBakeResult first = start(smallLevelBoxes()).lastBake();
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.fromCache);
  EXPECT_EQ(std::filesystem::path(first.cacheFile).parent_path(), dataDir() / "navcache");

  restartWorld();
  const NavBakeResult second = start(smallLevelBoxes()).lastBake();
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.key, first.key);

  restartWorld();
  std::vector<LevelBox> changed = smallLevelBoxes();
  // Box 5 is the part of the room's south wall west of the door, so the geometry changes while the
  // number of boxes stays the same.
  changed[5].center.x -= 1.0f;  // a wall of the room moves
  const NavBakeResult third = start(changed).lastBake();
  EXPECT_FALSE(third.fromCache);
  EXPECT_NE(third.key, first.key);
}

TEST_F(NavigationScene, SurfaceBakesPiecesPlacedAtRunTime) {
  GameObject& root = world().createObject("level");
  NavMeshSurface& surface = root.addComponent<NavMeshSurface>();
  NavMeshAgent& agent = makeAgent(kOpenStart);
  // Unlike in the tests above, this frame finds no colliders, so there is no mesh to put the agent
  // on and its destination is refused.
  frames(1);
  EXPECT_FALSE(agent.isOnNavMesh());  // nothing to walk on yet
  EXPECT_FALSE(agent.setDestination(kOpenTenMetres));

  // The pieces go under the object that carries the surface, after the agent has already run a
  // frame without a mesh.
  buildLevel(&root.transform());
  ASSERT_TRUE(surface.BuildNavMesh());
  EXPECT_TRUE(agent.isOnNavMesh());  // moved onto the new mesh at once
  // The destination refused earlier has to be set again now that there is a mesh.
  ASSERT_TRUE(agent.setDestination(kRoomInside));
  EXPECT_EQ(agent.pathStatus(), NavPathStatus::Complete);
  EXPECT_LT(runUntil([&] { return agent.remainingDistance() < 0.05f; }, 20), 20);

  // A surface going away takes its mesh with it.
  surface.setEnabled(false);
  NavHit hit;
  EXPECT_FALSE(nav().samplePosition(kRoomInside, 1.0f, hit));
  EXPECT_FALSE(agent.isOnNavMesh());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Whatever walks or moves is no level: the player's capsule (with a child collider, as a
// character's camera or hands may carry), a neighbour's body, a dynamic crate or a trigger,
// standing in the room's door gap or anywhere else, leaves the mesh and its cache key as the
// bare level gives them.
TEST_F(NavigationScene, WalkersBodiesAndTriggersNeverBecomeLevelGeometry) {
  buildLevel();
  // Kept as a copy to serve as the reference that each later bake is compared with.
  const NavBakeResult bare = nav().bakeScene();
  ASSERT_TRUE(bare.ok);
  struct Walker {
    const char* what;
    // A plain function pointer is enough, as the builders capture nothing and reach the world
    // through the object they are given.
    void (*build)(GameObject&);
  };
  const Walker walkers[] = {
      {"the player's character controller and a child collider",
       [](GameObject& o) {
         o.addComponent<CharacterController>();
         GameObject& hands = o.world().createObject("hands");
         hands.transform().setParent(&o.transform(), false);
         // The door gap is 1.5 m wide, and 0.5 m of margin on each side leaves 0.5 m to walk
         // through. A collider 1.4 m wide standing there would close the room if it were baked.
         hands.addComponent<BoxCollider>().size = {1.4f, 0.5f, 0.5f};
       }},
      {"a navigation agent's body",
       [](GameObject& o) {
         o.addComponent<CapsuleCollider>();
         o.addComponent<NavMeshAgent>();
       }},
      {"a dynamic body", [](GameObject& o) { o.addComponent<BoxCollider>().size = {1.5f, 2, 1}; o.addComponent<Rigidbody>(); }},
      {"a trigger", [](GameObject& o) { o.addComponent<BoxCollider>().isTrigger = true; }},
  };
  for (const Walker& w : walkers) {
    // The gap is where a stray collider would cut the path, and the open spot is where the path
    // begins.
    for (Vector3 at : {kDoorGap, kOpenStart}) {
      SCOPED_TRACE(std::string(w.what) + (at == kDoorGap ? " in the door gap" : " in the open"));
      GameObject& o = world().createObject("walker");
      o.transform().setPosition(at + Vector3(0, 1, 0));
      w.build(o);
      // Bakes straight after the walker is built, with no frame in between, so its components
      // alone must be enough to leave it out.
      const NavBakeResult& again = nav().bakeScene();
      // Equal keys mean the walker added nothing to the bake's input; the path check then confirms
      // that the door is still open.
      EXPECT_EQ(again.key, bare.key);
      NavPath path;
      EXPECT_TRUE(nav().calculatePath(kOpenStart, kRoomInside, path));
      EXPECT_EQ(path.status, NavPathStatus::Complete);
      // Removed, with a frame run, before the next walker takes its turn, so that each is tested
      // alone.
      world().destroy(o);
      frames(1);
    }
  }
}

}  // namespace
}  // namespace engine
