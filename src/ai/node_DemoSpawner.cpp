/*
 * Builds the level inside start in a fixed order: pieces first, then the navigation bake over
 * them, then the agent, then the camera target. A missing piece, surface, agent template or camera
 * skips only what depends on it, and the remaining steps still run.
 */
#include "ai/node_DemoSpawner.h"

#include "platform/core/World.h"
#include "platform/services/Random.h"
#include "player/followCam.h"

void node_DemoSpawner::start() {
  // The surface bakes the colliders of its own hierarchy, so the pieces go under it (keeping
  // where they were placed); without a surface they stay at the top of the scene.
  engine::NavMeshSurface* surface = myNavMeshSurface.get();
  // Unset references are dropped here, so the draw below cannot land on an empty entry. The same
  // piece may be drawn for several locations.
  std::vector<engine::GameObject*> choices;
  for (const engine::Ref<engine::GameObject>& piece : pieces)
    if (engine::GameObject* p = piece.get()) choices.push_back(p);

  for (const engine::Ref<engine::GameObject>& location : spawnLocations) {
    engine::GameObject* at = location.get();
    if (!at || choices.empty()) continue;
    const engine::Transform& spot = at->transform();
    // The upper bound is left out of the draw: three choices give index 0, 1 or 2.
    engine::GameObject& piece = *choices[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(choices.size())))];
    engine::GameObject& placed = world().instantiate(piece, spot.position(), spot.rotation());
    if (randomYRotation) {
      const float yaw = 90.0f * static_cast<float>(engine::Random::range(0, 4));
      const engine::Vector3 own = transform().eulerAngles();
      // This replaces the location's rotation: yaw is 0, 90, 180 or 270 degrees, while x and z
      // come from the spawner's own object.
      placed.transform().setEulerAngles({own.x, yaw, own.z});
    }
    if (surface) placed.transform().setParent(&surface->transform(), true);
  }

  if (surface) surface->BuildNavMesh();

  engine::GameObject* made = nullptr;
  if (engine::GameObject* templ = agent.get()) {
    engine::GameObject* spawnAt = agentSpawnLocation.get();
    made = spawnAt ? &world().instantiate(*templ, spawnAt->transform().position(), spawnAt->transform().rotation())
                   : &world().instantiate(*templ);
  }

  engine::GameObject* camera = world().findWithTagFirst("MainCamera");
  followCam* follow = camera ? camera->getComponent<followCam>() : nullptr;
  // The camera gets the new instance, not the template. Without a template made is null and the
  // camera keeps the target it had.
  if (follow && made) follow->target = *made;
}

HALVIK_COMPONENT(node_DemoSpawner) {
  type.field("pieces", &node_DemoSpawner::pieces);
  type.field("spawnLocations", &node_DemoSpawner::spawnLocations);
  type.field("randomYRotation", &node_DemoSpawner::randomYRotation);
  type.field("agent", &node_DemoSpawner::agent);
  type.field("agentSpawnLocation", &node_DemoSpawner::agentSpawnLocation);
  type.field("myNavMeshSurface", &node_DemoSpawner::myNavMeshSurface);
}
