/*
 * Publishes the surface's tunables as component fields and leaves baking and removal to the
 * world's NavigationSystem, passing itself by reference.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"

HALVIK_COMPONENT_AS(engine::NavMeshSurface, NavMeshSurface) {
  using S = engine::NavMeshSurface;
  type.field("agentRadius", &S::agentRadius);
  type.field("agentHeight", &S::agentHeight);
  type.field("agentMaxClimb", &S::agentMaxClimb);
  type.field("agentMaxSlope", &S::agentMaxSlope);
  type.field("layerMask", &S::layerMask);
}

namespace engine {

// Settings not copied here keep their defaults, so a radius of 0.5 gives voxels 0.5 / 3, about
// 0.167 m wide.
NavBuildSettings NavMeshSurface::buildSettings() const {
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  return s;
}

bool NavMeshSurface::BuildNavMesh() { return world().system<NavigationSystem>().bakeSurface(*this); }

void NavMeshSurface::onDisable() {
  // A null result from find means no removal is attempted.
  if (NavigationSystem* nav = NavigationSystem::find(world())) nav->removeSurface(*this);
}

}  // namespace engine
