#pragma once
// The raw DetourCrowd baseline of the navigation and neighbour benchmarks: a crowd on the same
// mesh with the same avoidance settings as the engine's avoidance quality 3.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

namespace bench_support {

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

}  // namespace bench_support
