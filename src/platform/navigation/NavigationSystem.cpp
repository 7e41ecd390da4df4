/*
 * Keeps one navigation mesh for a world and moves its agents over it. Geometry is held in separate
 * lists, the scene's and one per surface, and every bake merges them in bakeUnion, which hands the
 * crowd the new mesh on success. Queries and agent steps read the mesh the crowd holds, after
 * ensureBaked has run a first bake if there was none.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavSceneGeometry.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace engine {
namespace {

// The walk starts at the object itself, so a surface covers its own object too. A disabled surface
// claims nothing.
bool underActiveSurface(GameObject& obj) {
  for (Transform* t = &obj.transform(); t; t = t->parent())
    for (NavMeshSurface* s : t->gameObject().getComponents<NavMeshSurface>())
      if (s->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

// The crowd starts on an empty mesh, so queries have one to read even when the first bake fails.
NavigationSystem::NavigationSystem(World& world) : world_(world), crowd_(NavMesh::makeEmpty()) {}

NavigationSystem::~NavigationSystem() {
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->id_ = kNoNavAgent;
  }
}

NavigationSystem* NavigationSystem::find(const World& world) { return world.findSystem<NavigationSystem>(); }

std::string NavigationSystem::cacheFolder() const {
  const auto& dir = world_.options().dataDir;
  return dir.empty() ? std::string() : (dir / "navcache").string();
}

// A failed bake also sets baked_, so later queries use the mesh at hand instead of baking again
// each time.
void NavigationSystem::ensureBaked() {
  if (!baked_) bakeScene();
}

bool NavigationSystem::samplePosition(Vector3 point, float maxDistance, NavHit& hit, int areaMask) {
  ensureBaked();
  return crowd_.mesh()->samplePosition(point, maxDistance, hit, areaMask);
}

bool NavigationSystem::calculatePath(Vector3 from, Vector3 to, NavPath& path, int areaMask) {
  ensureBaked();
  return crowd_.mesh()->calculatePath(from, to, path, areaMask);
}

bool NavigationSystem::randomPoint(Vector3& out, int areaMask) {
  ensureBaked();
  return crowd_.mesh()->randomPoint([] { return Random::value(); }, out, areaMask);
}

const NavMesh& NavigationSystem::mesh() {
  ensureBaked();
  return *crowd_.mesh();
}

NavCrowd& NavigationSystem::crowd() {
  ensureBaked();
  return crowd_;
}

const NavBakeResult& NavigationSystem::bakeScene() {
  NavBuildSettings s = settings;
  surfaces_.clear();
  bool first = true;
  for (NavMeshSurface* surface : world_.findObjectsOfType<NavMeshSurface>()) {
    if (!surface->isActiveAndEnabled()) continue;
    // Only the first active surface decides the settings, while each surface keeps its own
    // layerMask.
    if (first) s = surface->buildSettings();
    first = false;
    surfaces_.push_back({surface, collectGeometryUnder(surface->gameObject(), surface->layerMask)});
  }
  // Objects under an active surface are left out here, or the union would hold them twice.
  sceneGeometry_ = collectSceneGeometry(world_, LayerMask::everything(), underActiveSurface);
  return bakeUnion(s);
}

bool NavigationSystem::bakeSurface(NavMeshSurface& surface) {
  if (!baked_) {
    // The scene's own geometry first; that bake already collects this surface.
    bakeScene();
  }
  NavGeometry g = collectGeometryUnder(surface.gameObject(), surface.layerMask);
  // A surface has at most one entry, so baking it again replaces its old geometry.
  auto it = std::find_if(surfaces_.begin(), surfaces_.end(), [&](const SurfaceGeometry& e) { return e.surface == &surface; });
  if (it == surfaces_.end())
    surfaces_.push_back({&surface, std::move(g)});
  else
    it->geometry = std::move(g);
  return bakeUnion(surface.buildSettings()).ok;
}

void NavigationSystem::removeSurface(NavMeshSurface& surface) {
  auto it = std::find_if(surfaces_.begin(), surfaces_.end(), [&](const SurfaceGeometry& e) { return e.surface == &surface; });
  if (it == surfaces_.end()) return;
  surfaces_.erase(it);
  if (!world_.isLoading() && !world_.isQuitting()) bakeUnion(settings);
}

const NavBakeResult& NavigationSystem::bakeUnion(const NavBuildSettings& s) {
  // Works on a copy, so sceneGeometry_ stays free of surface geometry for the next bake.
  NavGeometry all = sceneGeometry_;
  for (const SurfaceGeometry& e : surfaces_) all.append(e.geometry);
  last_ = NavMesh::bake(all, s, cacheFolder());
  ++bakes_;
  baked_ = true;
  // A world without level geometry (a menu scene) needs no word about its empty mesh.
  if (!all.empty())
    for (const std::string& w : last_.warnings) Log::warning(w);
  // On failure the crowd keeps its previous mesh, while last_ carries the error.
  if (!last_.ok) {
    Log::error("navigation bake failed: " + last_.error);
    return last_;
  }
  crowd_.setMesh(last_.mesh);
  return last_;
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
  agents_.push_back(&agent);
  agent.system_ = this;
  agent.pushed_ = agent.params();
  // The crowd is given the feet, not the object's origin: at height 3 with baseOffset 1 the agent
  // enters at 2.
  const Vector3 feet = agent.transform().position() - Vector3(0, agent.baseOffset, 0);
  agent.id_ = crowd_.addAgent(feet, agent.pushed_);
  crowd_.setStopped(agent.id_, agent.stopped_);
  agent.lastSynced_ = agent.transform().position();
  agent.synced_ = true;
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
  auto it = std::find(agents_.begin(), agents_.end(), &agent);
  if (it != agents_.end()) agents_.erase(it);
  if (agent.id_ != kNoNavAgent) crowd_.removeAgent(agent.id_);
  agent.id_ = kNoNavAgent;
  agent.system_ = nullptr;
}

void NavigationSystem::sceneLoaded() {
  bakeScene();
  checkAgents_ = true;
}

NavDebugView NavigationSystem::debugView() {
  NavDebugView v;
  v.mesh = mesh().debugLines();
  for (NavMeshAgent* a : agents_) v.agentPaths.push_back(crowd_.pathCorners(a->id_));
  return v;
}

// Without agents nothing bakes, and checkAgents_ stays set for a later step. Agents sync in before
// the crowd advances and sync out after it, so their objects follow this step's result.
void NavigationSystem::navigationStep(float dt) {
  if (agents_.empty()) return;
  ensureBaked();
  for (NavMeshAgent* a : agents_) a->syncIn();
  if (checkAgents_) warnAgentsOffMesh();
  crowd_.update(dt);
  for (NavMeshAgent* a : agents_) a->syncOut(dt);
}

}  // namespace engine
