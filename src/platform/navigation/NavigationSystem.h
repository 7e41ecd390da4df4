#pragma once
// NavigationSystem: the world's navigation mesh and the crowd of NavMeshAgents on it.
//
// The mesh: baked from the static colliders of the scene (see NavSceneGeometry.h) when a
// scene has loaded, and again whenever a NavMeshSurface bakes on request. It is one mesh made
// from the geometry of the scene's objects outside any surface (as collected at the scene
// bake) plus each surface's objects (as collected at that surface's last bake), so surfaces
// placed on a level join its mesh. Bakes are cached in <data folder>/navcache/ by a hash of
// geometry and settings, so an unchanged level loads its mesh instead of baking; a world
// without a data folder bakes every time. When nothing has baked yet, the first query or step
// bakes the scene as it stands (scenes built in code).
// Bake settings: those of the first active NavMeshSurface for the scene bake (so a scene
// file can set the agent size), else `settings`; a surface's own for its bake.
//
// Queries for game code go through the system: NavigationSystem::find(world) gives it (null
// when the world uses no navigation), then samplePosition / calculatePath / randomPoint.
//
// Engine moments: navigationStep (frame step 7) advances the crowd and moves the agents'
// objects; sceneLoaded bakes. Messages: none. Routines: none.
// Log lines: once per scene load, at the first navigation step with agents, a warning naming
// the level file and every agent that stands off the mesh (or all of them when the mesh is
// empty), with its position; a warning for every bake warning (level geometry with nothing walkable, a
// damaged cache file replaced; a world without level geometry bakes silently), an error
// "navigation bake failed: <why>" when a bake fails.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;
class World;

/// What a debug renderer draws: every mesh triangle as three lines, and each agent's
/// remaining path from its position through its corners.
struct NavDebugView {
  std::vector<NavLine> mesh;
  std::vector<std::vector<Vector3>> agentPaths;
};

class NavigationSystem : public System {
 public:
  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;

  /// The world's navigation, or null when nothing in it uses navigation yet.
  static NavigationSystem* find(const World& world);

  /// Default bake settings (see above).
  NavBuildSettings settings;

  // ---- queries (bake the scene first if nothing has baked yet) ----
  bool samplePosition(Vector3 point, float maxDistance, NavHit& hit, int areaMask = kAllNavAreas);
  bool calculatePath(Vector3 from, Vector3 to, NavPath& path, int areaMask = kAllNavAreas);
  /// A random mesh point drawn with the engine's Random.
  bool randomPoint(Vector3& out, int areaMask = kAllNavAreas);
  const NavMesh& mesh();
  NavCrowd& crowd();

  // ---- bakes ----
  /// Collects the scene's static geometry and bakes now.
  const NavBakeResult& bakeScene();
  /// The result of the latest bake (key, cache use, warnings, time).
  const NavBakeResult& lastBake() const { return last_; }
  /// Number of bakes run (cache loads included).
  int bakeCount() const { return bakes_; }
  /// Where bakes are cached; "" when the world has no data folder.
  std::string cacheFolder() const;

  NavDebugView debugView();

  void navigationStep(float dt) override;
  void sceneLoaded() override;

 private:
  friend class NavMeshAgent;
  friend class NavMeshSurface;
  struct SurfaceGeometry {
    NavMeshSurface* surface;
    NavGeometry geometry;
  };

  void ensureBaked();
  void addAgent(NavMeshAgent& agent);
  void removeAgent(NavMeshAgent& agent);
  bool bakeSurface(NavMeshSurface& surface);
  void removeSurface(NavMeshSurface& surface);
  const NavBakeResult& bakeUnion(const NavBuildSettings& settings);
  // NavAgentCheck.cpp: the once-per-level warning about agents that cannot move.
  void warnAgentsOffMesh();

  World& world_;
  NavCrowd crowd_;
  NavBakeResult last_;
  int bakes_ = 0;
  bool baked_ = false;
  bool checkAgents_ = false;  // a scene loaded and its agents were not checked yet
  NavGeometry sceneGeometry_;  // objects outside any surface, as of the last scene bake
  std::vector<SurfaceGeometry> surfaces_;
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace engine
