#include "platform/navigation/NavCrowd.h"

#include <gtest/gtest.h>

#include <random>

#include "NavTestLevels.h"
#include "platform/navigation/NavMesh.h"

namespace engine {
namespace {

using namespace navtest;

constexpr float kDt = 1.0f / 30.0f;

// The mesh lies up to a cell height above the floor, so positions are compared from above.
float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavCrowdSmallLevel : public ::testing::Test {
 protected:
  std::shared_ptr<const NavMesh> mesh_ = smallLevelMesh();
  NavCrowd crowd{mesh_};

  // Steps until `done` or `limit` seconds; returns the time taken (limit if never).
  template <class F>
  float runUntil(F done, float limit) {
    float t = 0;
    while (t < limit && !done()) {
      crowd.update(kDt);
      t += kDt;
    }
    return t;
  }
};

TEST_F(NavCrowdSmallLevel, AgentWalksTenMetresAtItsSpeedAndStopsWithinItsStoppingDistance) {
  struct Case {
    float speed, stoppingDistance;
    bool autoBraking;
  };
  for (const Case c : {Case{0.5f, 0.0f, true}, Case{0.5f, 1.0f, true}, Case{3.5f, 0.0f, true}, Case{0.5f, 0.0f, false}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " stopping " << c.stoppingDistance << " braking " << c.autoBraking);
    NavAgentParams p;
    p.speed = c.speed;
    p.stoppingDistance = c.stoppingDistance;
    p.autoBraking = c.autoBraking;
    const NavAgentId id = crowd.addAgent(kOpenStart, p);
    ASSERT_TRUE(crowd.isOnNavMesh(id));
    EXPECT_EQ(crowd.remainingDistance(id), 0.0f);  // no path yet
    ASSERT_TRUE(crowd.setDestination(id, kOpenTenMetres));
    EXPECT_NEAR(crowd.remainingDistance(id), 10.0f, 0.05f);
    EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Complete);

    // Cruising time plus what speeding up (and braking) at 8 m/s² costs.
    const float expected = (10.0f - c.stoppingDistance) / c.speed + c.speed / p.acceleration * (c.autoBraking ? 1.0f : 0.5f);
    const float t = runUntil([&] { return crowd.hasArrived(id); }, expected * 2);
    EXPECT_NEAR(t, expected, 0.02f * expected + 0.1f);
    EXPECT_LE(crowd.remainingDistance(id), c.stoppingDistance + 0.011f);
    // It stays there (a non-braking agent may coast a little past the point).
    runUntil([] { return false; }, 2.0f);
    EXPECT_NEAR(flatDistance(crowd.position(id), kOpenTenMetres), c.stoppingDistance, c.autoBraking ? 0.02f : 0.1f);
    EXPECT_LT(crowd.velocity(id).magnitude(), 0.01f);
    EXPECT_EQ(crowd.desiredVelocity(id), Vector3::zero());
    crowd.removeAgent(id);
  }
}

TEST_F(NavCrowdSmallLevel, SpeedZeroAndStopHoldTheAgentStill) {
  NavAgentParams still;
  still.speed = 0;
  const NavAgentId a = crowd.addAgent(kOpenStart, still);
  const NavAgentId b = crowd.addAgent({-12, 0, -8});
  ASSERT_TRUE(crowd.setDestination(a, kOpenTenMetres));
  ASSERT_TRUE(crowd.setDestination(b, {-2, 0, -8}));
  const Vector3 startA = crowd.position(a);
  runUntil([] { return false; }, 1.0f);
  crowd.setStopped(b, true);
  runUntil([] { return false; }, 1.0f);  // b brakes
  const Vector3 stoppedB = crowd.position(b);
  runUntil([] { return false; }, 3.0f);
  EXPECT_LT(Vector3::distance(crowd.position(a), startA), 1e-3f);
  EXPECT_LT(Vector3::distance(crowd.position(b), stoppedB), 1e-3f);
  EXPECT_TRUE(crowd.hasPath(a) && crowd.hasPath(b));
  EXPECT_GT(crowd.remainingDistance(b), 5.0f);
  crowd.setStopped(b, false);
  EXPECT_LT(runUntil([&] { return crowd.hasArrived(b); }, 10.0f), 10.0f);
}

TEST_F(NavCrowdSmallLevel, DesiredVelocityPointsAlongThePathIntoTheRoom) {
  const NavAgentId id = crowd.addAgent(kOpenStart);
  ASSERT_TRUE(crowd.setDestination(id, kRoomInside));
  int checked = 0;
  const float t = runUntil(
      [&] {
        const std::vector<Vector3> corners = crowd.pathCorners(id);
        const Vector3 desired = crowd.desiredVelocity(id);
        if (corners.size() >= 2 && desired.magnitude() > 1.0f) {
          Vector3 along = corners[1] - corners[0];
          along.y = 0;
          EXPECT_LT(Vector3::angle(desired, along), 2.0f) << "at " << corners[0];
          ++checked;
        }
        return crowd.hasArrived(id);
      },
      30.0f);
  EXPECT_LT(t, 30.0f);
  EXPECT_GT(checked, 50);
  EXPECT_LT(flatDistance(crowd.position(id), kRoomInside), 0.02f);
}

TEST_F(NavCrowdSmallLevel, PartialPathIsWalkedToItsEndAndWarpsReplan) {
  const NavAgentId id = crowd.addAgent(kOpenStart);
  ASSERT_TRUE(crowd.setDestination(id, kIsland));
  EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Partial);
  EXPECT_LT(runUntil([&] { return crowd.hasArrived(id); }, 30.0f), 30.0f);
  EXPECT_NEAR(crowd.position(id).x, 14.5f, 0.3f);

  // Warped into the room, the agent plans its way to the same destination from there.
  ASSERT_TRUE(crowd.warp(id, kRoomInside + Vector3(0, 0.3f, 0)));
  EXPECT_LT(flatDistance(crowd.position(id), kRoomInside), 0.02f);
  EXPECT_EQ(crowd.velocity(id), Vector3::zero());
  EXPECT_TRUE(crowd.hasPath(id));
  EXPECT_FALSE(crowd.hasArrived(id));
  EXPECT_EQ(crowd.pathStatus(id), NavPathStatus::Partial);
  // A warp to nowhere changes nothing; being carried off the mesh leaves it.
  const Vector3 before = crowd.position(id);
  EXPECT_FALSE(crowd.warp(id, {0, 40, 0}));
  EXPECT_EQ(crowd.position(id), before);
  EXPECT_TRUE(crowd.hasPath(id));
  crowd.moveAgent(id, {0, 40, 0});
  EXPECT_FALSE(crowd.isOnNavMesh(id));
  EXPECT_FALSE(crowd.hasPath(id));
  EXPECT_FALSE(crowd.setDestination(id, kOpenStart));
  crowd.moveAgent(id, kOpenStart);
  EXPECT_TRUE(crowd.isOnNavMesh(id));
}

// An agent standing in the door gap pins a walker against the jamb (avoidance finds no way
// past); the stuck check re-plans and drops avoidance for a moment, so the walker shoulders
// through instead of waiting for ever.
TEST_F(NavCrowdSmallLevel, WalkerBlockedInTheDoorwayRecoversAndArrives) {
  NavAgentParams standing;
  standing.speed = 0;
  crowd.addAgent(kDoorGap, standing);
  const NavAgentId walker = crowd.addAgent({10, 0, -3});
  ASSERT_TRUE(crowd.setDestination(walker, kRoomInside));
  EXPECT_LT(runUntil([&] { return crowd.hasArrived(walker); }, 30.0f), 15.0f);
  EXPECT_GE(crowd.stuckRecoveries(walker), 1);
}

TEST_F(NavCrowdSmallLevel, CrowdGrowsPastItsCapacityAndKeepsAgentsMoving) {
  NavCrowd small(mesh_, 2);
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 9; ++i) {
    ids.push_back(small.addAgent({-13.0f + 1.5f * static_cast<float>(i % 3), 0, -8.0f + 1.5f * static_cast<float>(i / 3)}));
    ASSERT_TRUE(small.isOnNavMesh(ids.back()));
    ASSERT_TRUE(small.setDestination(ids.back(), {small.position(ids.back()).x + 10, 0, small.position(ids.back()).z + 12}));
    small.update(kDt);
  }
  for (int i = 0; i < 600; ++i) small.update(kDt);
  for (NavAgentId id : ids) EXPECT_TRUE(small.hasArrived(id)) << id << " at " << small.position(id);
}

// 100 agents cross a real, irregular level between random points. Each has a time budget of
// its path length at full speed, plus half again, plus 5 s for crowding; almost all must keep
// it, and none may be left standing short of its goal.
TEST(NavCrowdRealLevel, HundredAgentsCrossNavTestAndNoneIsLeftStuck) {
  ObjMesh obj;
  std::string error;
  ASSERT_TRUE(loadObjFile(navTestObjPath(), obj, error)) << error;
  NavGeometry g;
  g.addMesh(obj, {}, NavArea::Walkable);
  const NavBakeResult baked = NavMesh::bake(g, navTestSettings());
  ASSERT_TRUE(baked.ok) << baked.error;
  const NavMesh& mesh = *baked.mesh;

  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  auto random01 = [&] { return u(rng); };
  NavCrowd crowd(baked.mesh, 128);
  struct Trip {
    NavAgentId id;
    float budget, arrivedAt = -1;
  };
  std::vector<Trip> trips;
  NavAgentParams params;
  params.radius = 0.5f;
  while (trips.size() < 100) {
    Vector3 from, to;
    ASSERT_TRUE(mesh.randomPoint(random01, from));
    ASSERT_TRUE(mesh.randomPoint(random01, to));
    NavPath path;
    if (!mesh.calculatePath(from, to, path) || path.status != NavPathStatus::Complete || path.length() < 5) continue;
    const NavAgentId id = crowd.addAgent(from, params);
    ASSERT_TRUE(crowd.setDestination(id, to));
    trips.push_back({id, path.length() / params.speed * 1.5f + 5.0f});
  }
  float longest = 0;
  for (const Trip& t : trips) longest = std::max(longest, t.budget);
  int arrived = 0, inBudget = 0;
  for (float t = 0; t < 2 * longest && arrived < 100; t += kDt) {
    crowd.update(kDt);
    for (Trip& trip : trips)
      if (trip.arrivedAt < 0 && crowd.hasArrived(trip.id)) {
        trip.arrivedAt = t;
        ++arrived;
        inBudget += t <= trip.budget;
      }
  }
  int recoveries = 0;
  for (const Trip& t : trips) recoveries += crowd.stuckRecoveries(t.id);
  RecordProperty("stuckRecoveries", recoveries);
  EXPECT_GE(inBudget, 95) << recoveries << " stuck recoveries";
  for (const Trip& t : trips)
    EXPECT_GE(t.arrivedAt, 0) << "agent " << t.id << " stuck at " << crowd.position(t.id) << ", "
                              << crowd.remainingDistance(t.id) << " m short";
}

}  // namespace
}  // namespace engine
