#pragma once
// The raw DetourCrowd baseline of the navigation and neighbour benchmarks: a crowd on the same
// mesh with the same avoidance settings as the engine's avoidance quality 3, and the same path
// shortcuts: the engine shortens each agent's corridor by visibility every 0.2 s, so the raw
// agents do too (instead of the crowd's every-frame DT_CROWD_OPTIMIZE_VIS).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <vector>

namespace bench_support {

/// The raw agents' update flags: everything the engine's agents get, shortcuts done by hand.
inline constexpr unsigned char kRawAgentFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE;
/// Seconds between an agent's path shortcuts, as in the engine's crowd.
inline constexpr float kRawVisibilityInterval = 0.2f;

inline dtCrowd* makeRawCrowd(const dtNavMesh* mesh, int maxAgents, float maxAgentRadius) {
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(maxAgents, maxAgentRadius, const_cast<dtNavMesh*>(mesh));
  dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(2);
  op.velBias = 0.5f;
  op.adaptiveDivs = 7;
  op.adaptiveRings = 2;
  op.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(2, &op);
  return crowd;
}

/// One crowd frame of the baseline: the crowd's update, then each agent's shortcut when its
/// 0.2 s are up (toward its second corner, as the engine does). `timers` holds one per agent.
inline void updateRawCrowd(dtCrowd* crowd, float dt, std::vector<float>& timers) {
  crowd->update(dt, nullptr);
  const int n = crowd->getAgentCount();
  if (static_cast<int>(timers.size()) < n) timers.resize(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    dtCrowdAgent* ag = crowd->getEditableAgent(i);
    if (!ag->active || ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    float& t = timers[static_cast<size_t>(i)];
    t += dt;
    if (t < kRawVisibilityInterval || ag->ncorners == 0) continue;
    t = 0;
    const float* next = &ag->cornerVerts[3 * std::min(1, ag->ncorners - 1)];
    ag->corridor.optimizePathVisibility(next, ag->params.pathOptimizationRange, const_cast<dtNavMeshQuery*>(crowd->getNavMeshQuery()),
                                        crowd->getFilter(ag->params.queryFilterType));
  }
}

}  // namespace bench_support
