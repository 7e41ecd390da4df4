#pragma once
// node_DemoSpawner: builds a small random level for a demonstration of the enemy agent. When it
// starts it places one randomly chosen piece at each spawn location (optionally turned by a
// random quarter turn about the vertical), bakes the navigation surface over them, creates the
// agent, and points the follow camera (the object tagged "MainCamera") at it. The agent is made
// after the bake, so its start-up finds wander spots and paths.
//
// The placed pieces become children of the surface's object, because a surface bakes the
// colliders of its own hierarchy.
//
// A scene without pieces, without the surface or without a follow camera skips the step that
// needs them: no piece is placed from an empty list, and the agent is still created.
//
// Engine moments: start. Messages: none. Routines: none.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshSurface.h"

class node_DemoSpawner : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> pieces;        // level piece templates to choose from
  std::vector<engine::Ref<engine::GameObject>> spawnLocations;  // one piece at each, in order
  bool randomYRotation = false;                               // turn each piece by a random quarter turn
  engine::Ref<engine::GameObject> agent;                      // the agent template
  engine::Ref<engine::GameObject> agentSpawnLocation;         // where the agent is created
  engine::Ref<engine::NavMeshSurface> myNavMeshSurface;       // baked once the pieces are placed

  void start() override;
};
