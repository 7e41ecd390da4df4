// The warning a level designer needs when agents cannot walk: which level, which agents, where.
// An agent joins the crowd at the mesh point nearest to it; one with no mesh near it (or a
// level whose mesh came out empty) stands still for the whole level without any other sign.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/services/Log.h"

namespace engine {

void NavigationSystem::warnAgentsOffMesh() {
  checkAgents_ = false;
  const bool emptyMesh = crowd_.mesh()->empty();
  std::string list;
  int count = 0;
  for (NavMeshAgent* a : agents_) {
    if (!emptyMesh && a->isOnNavMesh()) continue;
    list += count++ ? ", " : "";
    list += Log::quoted(a->gameObject().name()) + " at " + positionText(a->transform().position());
  }
  if (count == 0) return;
  const SceneInfo& scene = world_.scenes().activeScene();
  const std::string level = scene.file.empty() ? Log::quoted(scene.name) : scene.file;
  const std::string agents = count == 1 ? "1 agent" : std::to_string(count) + " agents";
  if (emptyMesh)
    Log::warning(level + ": the navigation mesh is empty, so " + agents +
                 " cannot move: " + list +
                 " (give the level a floor: a collider that is no trigger, on an object without a rigid body,"
                 " character controller or navigation agent)");
  else
    Log::warning(level + ": " + agents + " off the navigation mesh cannot move: " + list +
                 " (place each within reach of a walkable floor)");
}

}  // namespace engine
