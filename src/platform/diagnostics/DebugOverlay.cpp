/*
 * Gathers the frame's debug drawing as plain data: the navigation mesh and agent paths first, then
 * what providers append.
 */
#include "platform/diagnostics/DebugOverlay.h"

#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"

namespace engine {

const DebugOverlayData& DebugOverlay::collect() {
  data_.clear();
  if (NavigationSystem* nav = NavigationSystem::find(world_)) {
    NavDebugView view = nav->debugView();
    if (meshBake_ != nav->bakeCount()) {
      meshBake_ = nav->bakeCount();
      meshLines_.clear();
      for (const NavLine& l : view.mesh) meshLines_.push_back({l.from, l.to, kNavMeshColor});
    }
    data_.lines = meshLines_;
    // A path of n points gives n - 1 segments; writing i + 1 < size keeps an empty path from
    // wrapping round.
    for (const auto& path : view.agentPaths)
      for (size_t i = 0; i + 1 < path.size(); ++i) data_.lines.push_back({path[i], path[i + 1], kAgentPathColor});
  }
  for (auto& p : providers_) p->collect(world_, data_);
  return data_;
}

}  // namespace engine
