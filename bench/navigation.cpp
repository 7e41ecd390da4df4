// Cost of the navigation layer against Detour's own calls on the same mesh:
//  - path computations (both ends placed on the mesh, path found, corners straightened) on
//    nav_test.obj and on a two-storey house, our NavMesh::calculatePath against the raw
//    findNearestPoly x2 + findPath + findStraightPath;
//  - one frame of 10, 100 and 1,000 walking agents, our NavCrowd::update (steering, braking,
//    arrival, stuck check) against a raw dtCrowd::update of agents following paths with the
//    same avoidance settings.
// Each benchmark reports ours_us, raw_us and `ratio` = ours / raw.
#include <benchmark/benchmark.h>

#include "support/Measure.h"
#include "support/RawCrowd.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "../tests/platform/navigation/NavTestLevels.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/ObjMesh.h"

namespace {

using engine::NavMesh;
using engine::NavPath;
using engine::Vector3;

using bench_support::seconds;

using bench_support::reportRatio;

// Bakes a level once, picks a fixed set of trips on it, then puts the same trips to our code and
// to Detour and sums the seconds of each side apart. navTest and house keep their level in a
// function static, so later callers reuse it. PathQuery replays the trips as path requests, while
// CrowdFrame takes its starts and goals from them for two crowds stepped in turn. Set-up and goal
// changes stay outside the timed lambdas.
struct Level {
  std::shared_ptr<const NavMesh> mesh;
  std::vector<std::pair<Vector3, Vector3>> trips;  // complete paths of 5 m or more
};

// Draws random pairs of mesh points and stops at 512 trips or after 100,000 tries, so a mesh with
// few long paths gives a shorter list instead of an endless loop. The fixed seed repeats the same
// draws on each run. Users index modulo trips.size(), so at least one trip must be found.
Level makeLevel(const engine::NavGeometry& geometry, const engine::NavBuildSettings& settings) {
  Level level;
  level.mesh = NavMesh::bake(geometry, settings).mesh;
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  auto random01 = [&] { return u(rng); };
  for (int attempts = 0; level.trips.size() < 512 && attempts < 100000; ++attempts) {
    Vector3 a, b;
    NavPath path;
    if (level.mesh->randomPoint(random01, a) && level.mesh->randomPoint(random01, b) && level.mesh->calculatePath(a, b, path) &&
        path.status == engine::NavPathStatus::Complete && path.length() >= 5)
      level.trips.push_back({a, b});
  }
  return level;
}

// Baked by whichever benchmark asks first, before its timed loop starts, then shared by PathQuery
// and CrowdFrame. A mesh file that cannot be loaded ends the whole program.
const Level& navTest() {
  static const Level level = [] {
    engine::ObjMesh obj;
    std::string error;
    if (!engine::loadObjFile(navtest::navTestObjPath(), obj, error)) std::abort();
    engine::NavGeometry g;
    g.addMesh(obj, {}, engine::NavArea::Walkable);
    return makeLevel(g, navtest::navTestSettings());
  }();
  return level;
}

const Level& house() {
  static const Level level = [] {
    engine::NavBuildSettings s;
    s.agentRadius = 0.3f;
    return makeLevel(navtest::houseLevel(), s);
  }();
  return level;
}

void PathQuery(benchmark::State& state, const Level& level) {
  const dtNavMesh* nav = level.mesh->detourMesh();
  dtNavMeshQuery* q = dtAllocNavMeshQuery();
  q->init(nav, 4096);
  dtQueryFilter filter;
  const float ext[3] = {2, level.mesh->settings().agentHeight, 2};
  constexpr int kCalls = 2000;
  double ours = 0, base = 0;
  for (auto _ : state) {
    ours += seconds([&] {
      NavPath path;
      for (int i = 0; i < kCalls; ++i) {
        // 2,000 calls wrap round a full list of 512: call 512 reads trip 0 again, so trips 0 to
        // 463 run four times and the others three. The raw loop below uses the same index and so
        // gets the same work.
        const auto& [a, b] = level.trips[static_cast<size_t>(i) % level.trips.size()];
        benchmark::DoNotOptimize(level.mesh->calculatePath(a, b, path));
      }
    });
    base += seconds([&] {
      // These sizes are repeated as the limits in the calls below: 1,024 polygons, and 256 corners
      // of three floats each. Change a size and its limit together, or Detour could write past the
      // end.
      static dtPolyRef polys[1024];
      static float corners[256 * 3];
      for (int i = 0; i < kCalls; ++i) {
        const auto& [a, b] = level.trips[static_cast<size_t>(i) % level.trips.size()];
        dtPolyRef sr = 0, er = 0;
        float sp[3], ep[3];
        // Detour reads three floats from the address of x, so Vector3 must keep x, y and z side by
        // side. The points placed on the mesh, sp and ep, go on to the path search.
        q->findNearestPoly(&a.x, ext, &filter, &sr, sp);
        q->findNearestPoly(&b.x, ext, &filter, &er, ep);
        int n = 0, nc = 0;
        q->findPath(sr, er, sp, ep, &filter, polys, &n, 1024);
        q->findStraightPath(sp, ep, polys, n, corners, nullptr, nullptr, &nc, 256);
        benchmark::DoNotOptimize(nc);
      }
    });
  }
  state.counters["trips"] = static_cast<double>(level.trips.size());
  reportRatio(state, ours, base, static_cast<double>(state.iterations()) * kCalls);
  dtFreeNavMeshQuery(q);
}
BENCHMARK_CAPTURE(PathQuery, nav_test, navTest())->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PathQuery, house, house())->Unit(benchmark::kMillisecond)->Iterations(3);

// Agents walk between random points of nav_test.obj and get a new goal when they arrive.
void CrowdFrame(benchmark::State& state) {
  const Level& level = navTest();
  const int n = static_cast<int>(state.range(0));
  constexpr float kDt = 1.0f / 60.0f;
  engine::NavAgentParams params;
  params.radius = 0.5f;

  engine::NavCrowd ours(level.mesh, n);
  dtCrowd* raw = bench_support::makeRawCrowd(level.mesh->detourMesh(), n, params.radius);
  dtCrowdAgentParams rp{};
  rp.radius = params.radius;
  rp.height = params.height;
  rp.maxAcceleration = params.acceleration;
  rp.maxSpeed = params.speed;
  rp.collisionQueryRange = params.radius * 12;
  rp.pathOptimizationRange = params.radius * 30;
  rp.updateFlags = bench_support::kRawAgentFlags;
  rp.obstacleAvoidanceType = 2;
  const dtNavMeshQuery* rq = raw->getNavMeshQuery();
  const float* ext = raw->getQueryExtents();

  size_t next = 0;
  // One counter serves both crowds, so goals are handed out in order of arrival. The crowds
  // therefore walk similar routes, but agent i need not have the same goal in both after its
  // first.
  auto goal = [&] { return level.trips[next++ % level.trips.size()].second; };
  auto rawTarget = [&](int idx, Vector3 to) {
    dtPolyRef ref = 0;
    float pt[3];
    rq->findNearestPoly(&to.x, ext, raw->getFilter(0), &ref, pt);
    raw->requestMoveTarget(idx, ref, pt);
  };
  std::vector<int> ids, rawIds;
  std::vector<Vector3> rawGoals;
  for (int i = 0; i < n; ++i) {
    const auto& [from, to] = level.trips[static_cast<size_t>(i) % level.trips.size()];
    // With 512 trips, agents 0 and 512 share a trip. The second is moved 0.01 m along x so that
    // the two do not start on the very same spot.
    const Vector3 start = from + Vector3(0.01f * static_cast<float>(i / 512), 0, 0);
    ids.push_back(ours.addAgent(start, params));
    ours.setDestination(ids.back(), to);
    rawIds.push_back(raw->addAgent(&start.x, &rp));
    rawGoals.push_back(to);
    rawTarget(rawIds.back(), to);
  }
  auto retarget = [&] {
    for (int i = 0; i < n; ++i) {
      if (ours.hasArrived(ids[static_cast<size_t>(i)])) ours.setDestination(ids[static_cast<size_t>(i)], goal());
      const dtCrowdAgent* ag = raw->getAgent(rawIds[static_cast<size_t>(i)]);
      const Vector3 p{ag->npos[0], ag->npos[1], ag->npos[2]};
      if (Vector3::distance(p, rawGoals[static_cast<size_t>(i)]) < 0.5f) {
        rawGoals[static_cast<size_t>(i)] = goal();
        rawTarget(rawIds[static_cast<size_t>(i)], rawGoals[static_cast<size_t>(i)]);
      }
    }
  };
  std::vector<float> rawTimers;
  for (int f = 0; f < 60; ++f) {  // a second of walking, so that every agent is under way
    ours.update(kDt);
    bench_support::updateRawCrowd(raw, kDt, rawTimers);
    retarget();
  }
  constexpr int kFrames = 20;
  double t = 0, b = 0;
  for (auto _ : state) {
    // The sides take turns frame by frame, so a slow spell of the machine falls on both. retarget
    // runs between the timed lambdas and is charged to neither.
    for (int f = 0; f < kFrames; ++f) {
      t += seconds([&] { ours.update(kDt); });
      b += seconds([&] { bench_support::updateRawCrowd(raw, kDt, rawTimers); });
      retarget();
    }
  }
  reportRatio(state, t, b, static_cast<double>(state.iterations()) * kFrames);
  dtFreeCrowd(raw);
}
BENCHMARK(CrowdFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
