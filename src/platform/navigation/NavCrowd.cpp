#include "platform/navigation/NavCrowd.h"

#include <DetourCrowd.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/navigation/NavMeshImpl.h"

namespace engine {
namespace {

using navdetail::makeFilter;
using navdetail::ptr;
using navdetail::vec;

constexpr int kCorridorMax = 256;        // what a DetourCrowd corridor holds; ours match
constexpr int kSteerCorners = 4;         // corners looked at for steering
constexpr int kFullCorners = 64;         // corners looked at for the remaining distance
constexpr float kArrivalTolerance = 0.01f;  // m; closer than this to the end counts as there
constexpr float kStopMargin = 0.005f;       // m; agents aim this much inside their stopping distance
constexpr float kStuckWindow = 1.0f;        // s
constexpr float kStuckFraction = 0.25f;     // of the distance the agent wanted to cover
constexpr float kAvoidanceOffTime = 1.5f;   // s
constexpr float kVisibilityInterval = 0.2f; // s between path shortcuts
constexpr float kFollowLimit = 2.0f;        // m; farther external moves are warps
constexpr float kCorridorDrift = 0.1f;      // m between the crowd's and our position before re-planning

float dist2D(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Agent {
  bool used = false;
  int crowdIndex = -1;
  NavAgentParams params;
  dtQueryFilter filter;  // of params.areaMask, made once: a filter is 64 area costs to fill
  std::unique_ptr<dtPathCorridor> corridor;
  Vector3 position, destination, desiredVelocity, velocity;
  bool hasPath = false, stopped = false, arrived = false, truncated = false;
  NavPathStatus status = NavPathStatus::Invalid;
  float corners[kSteerCorners * 3] = {};
  unsigned char cornerFlags[kSteerCorners] = {};
  int ncorners = 0;
  mutable bool remainingCached = false;
  mutable float remainingValue = 0;
  float visibilityTimer = 0;
  float windowTime = 0, windowExpected = 0;
  Vector3 windowStart;
  float avoidanceOff = 0;
  int recoveries = 0;
  bool besideCrowd = false;  // our corridor starts where the crowd's does, before its update
};

}  // namespace

struct NavCrowd::Impl {
  std::shared_ptr<const NavMesh> mesh;
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  int capacity = 64;
  std::vector<Agent> agents;
  std::vector<int> filterMasks;  // crowd query filter type -> area mask
  int count = 0;
  float lastDt = 1.0f / 60.0f;   // step length the desired velocities were worked out for

  ~Impl() { release(); }

  void release() {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
  }

  dtNavMesh* nav() const { return const_cast<dtNavMesh*>(mesh ? mesh->detourMesh() : nullptr); }

  Agent& at(NavAgentId id) {
    assert(id >= 0 && id < static_cast<int>(agents.size()) && agents[static_cast<size_t>(id)].used);
    return agents[static_cast<size_t>(id)];
  }
  const Agent& at(NavAgentId id) const { return const_cast<Impl*>(this)->at(id); }

  Vector3 placementExtents(const NavAgentParams& p) const {
    const float h = std::max(1.0f, 2.0f * p.radius);
    return {h, std::max(1.0f, p.height), h};
  }

  int filterType(int mask) {
    for (size_t i = 0; i < filterMasks.size(); ++i)
      if (filterMasks[i] == mask) return static_cast<int>(i);
    if (filterMasks.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;  // all areas
    filterMasks.push_back(mask);
    if (crowd) *crowd->getEditableFilter(static_cast<int>(filterMasks.size() - 1)) = makeFilter(mask);
    return static_cast<int>(filterMasks.size() - 1);
  }

  dtCrowdAgentParams crowdParams(const Agent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.0f, a.params.radius);
    p.height = std::max(0.01f, a.params.height);
    p.maxAcceleration = std::max(0.0f, a.params.acceleration);
    p.maxSpeed = std::max(0.0f, a.params.speed);
    p.collisionQueryRange = std::max(0.5f, p.radius * 12.0f);
    p.pathOptimizationRange = std::max(1.0f, p.radius * 30.0f);
    p.separationWeight = 0;
    const int q = std::clamp(a.params.avoidanceQuality, 0, 4);
    p.updateFlags = (q > 0 && a.avoidanceOff <= 0) ? DT_CROWD_OBSTACLE_AVOIDANCE : 0;
    p.obstacleAvoidanceType = static_cast<unsigned char>(q > 0 ? q - 1 : 0);
    p.queryFilterType = static_cast<unsigned char>(filterType(a.params.areaMask));
    return p;
  }

  bool createCrowd(int cap) {
    dtNavMesh* nm = nav();
    if (!nm) return false;
    crowd = dtAllocCrowd();
    float maxRadius = mesh->settings().agentRadius;
    for (const Agent& a : agents)
      if (a.used) maxRadius = std::max(maxRadius, a.params.radius);
    if (!crowd || !crowd->init(cap, std::max(0.1f, maxRadius), nm)) {
      dtFreeCrowd(crowd);
      crowd = nullptr;
      return false;
    }
    capacity = cap;
    // Avoidance qualities 1..4, from few velocity samples to many.
    static const unsigned char kDivs[4] = {5, 5, 7, 7}, kRings[4] = {2, 2, 2, 3}, kDepth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
      dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(i);
      op.velBias = 0.5f;
      op.adaptiveDivs = kDivs[i];
      op.adaptiveRings = kRings[i];
      op.adaptiveDepth = kDepth[i];
      crowd->setObstacleAvoidanceParams(i, &op);
    }
    for (size_t i = 0; i < filterMasks.size(); ++i) *crowd->getEditableFilter(static_cast<int>(i)) = makeFilter(filterMasks[i]);
    return true;
  }

  // Re-creates the crowd (bigger, or on a new mesh) with every on-mesh agent in it again.
  void rebuildCrowd(int cap) {
    std::vector<Vector3> vel(agents.size());
    for (size_t i = 0; i < agents.size(); ++i)
      if (agents[i].used && agents[i].crowdIndex >= 0 && crowd) vel[i] = vec(crowd->getAgent(agents[i].crowdIndex)->vel);
    dtFreeCrowd(crowd);
    crowd = nullptr;
    const bool ok = createCrowd(cap);
    for (size_t i = 0; i < agents.size(); ++i) {
      Agent& a = agents[i];
      if (!a.used || a.crowdIndex < 0) continue;
      a.crowdIndex = -1;
      if (!ok) continue;
      const dtCrowdAgentParams p = crowdParams(a);
      a.crowdIndex = crowd->addAgent(ptr(a.position), &p);
      if (a.crowdIndex >= 0) std::memcpy(crowd->getEditableAgent(a.crowdIndex)->vel, ptr(vel[i]), sizeof(float) * 3);
    }
  }

  // Finds the mesh point nearest to `pos` and puts the agent there, at rest. With no mesh
  // near, the agent is left off the mesh at `pos`, or, with `keepOnFailure`, as it was.
  bool place(Agent& a, Vector3 pos, bool keepOnFailure = false) {
    dtPolyRef ref = 0;
    float pt[3];
    if (query) {
      const dtQueryFilter& filter = a.filter;
      const Vector3 ext = placementExtents(a.params);
      if (dtStatusFailed(query->findNearestPoly(ptr(pos), ptr(ext), &filter, &ref, pt))) ref = 0;
    }
    if (!ref && keepOnFailure) return false;
    if (crowd && a.crowdIndex >= 0) crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
    a.position = pos;
    a.velocity = a.desiredVelocity = Vector3::zero();
    if (!ref) return false;
    if (!crowd && !createCrowd(capacity)) return false;
    const dtCrowdAgentParams p = crowdParams(a);
    int idx = crowd->addAgent(pt, &p);
    if (idx < 0) {
      rebuildCrowd(capacity * 2);
      idx = crowd ? crowd->addAgent(pt, &p) : -1;
    }
    if (idx < 0) return false;
    a.crowdIndex = idx;
    a.position = vec(pt);
    a.corridor->reset(ref, pt);
    a.ncorners = 0;
    a.remainingCached = false;
    return true;
  }

  // Warps: the agent goes to the mesh point nearest to `pos` and plans its path again from
  // there. Without mesh near `pos` it stays as it was (`keepOnFailure`) or leaves the mesh.
  bool relocate(Agent& a, Vector3 pos, bool keepOnFailure) {
    const bool had = a.hasPath;
    if (!place(a, pos, keepOnFailure)) {
      if (a.crowdIndex < 0) a.hasPath = a.arrived = false;
      return false;
    }
    a.hasPath = a.arrived = false;
    if (had) plan(a, a.destination);
    resetWindow(a);
    return true;
  }

  void resetWindow(Agent& a) {
    a.windowTime = 0;
    a.windowExpected = 0;
    a.windowStart = a.position;
  }

  void refreshCorners(Agent& a) {
    const dtQueryFilter& filter = a.filter;
    dtPolyRef polys[kSteerCorners];
    a.ncorners = a.corridor->findCorners(a.corners, a.cornerFlags, polys, kSteerCorners, query, &filter);
    a.remainingCached = false;
  }

  bool plan(Agent& a, Vector3 target) {
    if (a.crowdIndex < 0 || !query) return false;
    const dtQueryFilter& filter = a.filter;
    const Vector3 ext = mesh->pathSearchExtents();
    dtPolyRef startRef = a.corridor->getFirstPoly();
    float startPt[3];
    std::memcpy(startPt, ptr(a.position), sizeof(startPt));
    if (!startRef || !query->isValidPolyRef(startRef, &filter)) {
      if (dtStatusFailed(query->findNearestPoly(ptr(a.position), ptr(placementExtents(a.params)), &filter, &startRef, startPt)) ||
          !startRef)
        return false;
    }
    dtPolyRef endRef = 0;
    float endPt[3];
    if (dtStatusFailed(query->findNearestPoly(ptr(target), ptr(ext), &filter, &endRef, endPt)) || !endRef) return false;
    dtPolyRef polys[navdetail::kMaxPathPolys];
    int n = 0;
    const dtStatus st = query->findPath(startRef, endRef, startPt, endPt, &filter, polys, &n, navdetail::kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
    float goal[3];
    std::memcpy(goal, endPt, sizeof(goal));
    a.truncated = false;
    if (n >= kCorridorMax) {
      // The corridor holds less than this route; walk its first part and plan the rest near
      // its end.
      n = kCorridorMax - 1;
      a.truncated = true;
    }
    if (partial || a.truncated) query->closestPointOnPoly(polys[n - 1], endPt, goal, nullptr);
    a.corridor->reset(startRef, startPt);
    a.corridor->setCorridor(goal, polys, n);
    a.destination = target;
    a.hasPath = true;
    a.arrived = false;
    a.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    a.visibilityTimer = 0;
    resetWindow(a);
    refreshCorners(a);
    refreshDesired(a);
    return true;
  }

  // What the agent wants from where it stands now; the next step uses it.
  void refreshDesired(Agent& a) { a.desiredVelocity = a.crowdIndex >= 0 ? computeDesired(a, lastDt) : Vector3::zero(); }

  // Distance to the end through the steering corners; `exact` false when the end is beyond
  // them (then it is a lower bound).
  float steerDistance(const Agent& a, bool& exact) const {
    float d = 0;
    Vector3 from = a.position;
    for (int i = 0; i < a.ncorners; ++i) {
      Vector3 c = vec(&a.corners[3 * i]);
      d += Vector3::distance(from, c);
      from = c;
    }
    exact = !a.truncated && (a.ncorners == 0 || (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END));
    return d;
  }

  float remaining(const Agent& a) const {
    if (!a.hasPath || a.crowdIndex < 0) return 0;
    if (a.remainingCached) return a.remainingValue;
    bool exact = false;
    float d = steerDistance(a, exact);
    if (!exact && !a.truncated) {
      float buf[kFullCorners * 3];
      unsigned char flags[kFullCorners];
      dtPolyRef polys[kFullCorners];
      const dtQueryFilter& filter = a.filter;
      const int n = a.corridor->findCorners(buf, flags, polys, kFullCorners, query, &filter);
      d = 0;
      Vector3 from = a.position;
      for (int i = 0; i < n; ++i) {
        d += Vector3::distance(from, vec(&buf[3 * i]));
        from = vec(&buf[3 * i]);
      }
      exact = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END);
    }
    a.remainingValue = exact ? d : kInfinity;
    a.remainingCached = true;
    return a.remainingValue;
  }

  Vector3 computeDesired(Agent& a, float dt) {
    const NavAgentParams& p = a.params;
    if (!a.hasPath || a.stopped || a.arrived || p.speed <= 0 || a.ncorners == 0) return Vector3::zero();
    Vector3 dir = vec(&a.corners[0]) - a.position;
    dir.y = 0;
    dir = dir.normalized();
    if (dir == Vector3::zero()) return dir;
    bool exact = false;
    float toEnd = steerDistance(a, exact);
    const float brakeDistance = p.acceleration > 0 ? p.speed * p.speed / (2 * p.acceleration) : 0;
    if (!exact && toEnd - p.stoppingDistance < brakeDistance + p.speed * dt) {
      const float full = remaining(a);
      if (std::isfinite(full)) {
        toEnd = full;
        exact = true;
      }
    }
    float speed = p.speed;
    if (exact) {
      // Aim a little inside the stopping distance so that arrival reads remaining <= it.
      const float toStop = std::max(0.0f, toEnd - std::max(0.0f, p.stoppingDistance - kStopMargin));
      if (p.autoBraking && p.acceleration > 0) {
        // Fastest speed from which braking at `acceleration`, one step at a time, still halts
        // within toStop: v²/2a + v·dt/2 = toStop.
        const float a = p.acceleration, h = 0.5f * dt;
        speed = std::min(speed, a * (std::sqrt(h * h + 2 * toStop / a) - h));
      }
      // Land on the stopping point instead of stepping past it.
      if (dt > 0) speed = std::min(speed, toStop / dt);
    }
    return dir * speed;
  }

  void setAvoidanceOff(Agent& a, float seconds) {
    a.avoidanceOff = seconds;
    if (a.crowdIndex < 0) return;
    const dtCrowdAgentParams p = crowdParams(a);
    crowd->updateAgentParameters(a.crowdIndex, &p);
  }

  void afterStep(Agent& a, float dt) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex);
    const Vector3 crowdPos = vec(ag->npos);
    a.velocity = vec(ag->vel);
    a.position = crowdPos;
    if (!a.hasPath) return;
    const dtQueryFilter& filter = a.filter;
    if (!followCrowd(a, *ag)) a.corridor->movePosition(ag->npos, query, &filter);
    if (Vector3::distance(vec(a.corridor->getPos()), crowdPos) > kCorridorDrift) {
      // The crowd pushed the agent somewhere our corridor does not reach.
      if (!plan(a, a.destination)) a.hasPath = false;
      return;
    }
    refreshCorners(a);
    a.visibilityTimer += dt;
    if (a.visibilityTimer >= kVisibilityInterval && a.ncorners > 0) {
      a.visibilityTimer = 0;
      const float* next = &a.corners[3 * std::min(1, a.ncorners - 1)];
      a.corridor->optimizePathVisibility(next, std::max(1.0f, a.params.radius * 30.0f), query, &filter);
      refreshCorners(a);
    }
    bool exact = false;
    float toEnd = steerDistance(a, exact);
    if (a.truncated && (a.ncorners == 0 || (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END))) {
      // Near the end of the part of a long route we hold: plan the rest from here.
      if (!plan(a, a.destination)) a.hasPath = false;
      return;
    }
    if (!a.arrived) {
      const float arriveWithin = std::max(a.params.stoppingDistance, kArrivalTolerance);
      if (!exact && toEnd <= arriveWithin) toEnd = remaining(a);
      if ((exact || std::isfinite(toEnd)) && toEnd <= arriveWithin) {
        a.arrived = true;
        // A braking agent is crawling by now; holding it here keeps the avoidance's sampled
        // velocity from carrying it past the point. A non-braking one coasts to a halt.
        if (a.params.autoBraking) {
          dtCrowdAgent* e = crowd->getEditableAgent(a.crowdIndex);
          std::memset(e->vel, 0, sizeof(e->vel));
          std::memset(e->nvel, 0, sizeof(e->nvel));
          a.velocity = Vector3::zero();
        }
      }
    }
    checkStuck(a, dt);
    refreshDesired(a);
  }

  // The crowd has just moved the agent along the surface from the polygon our corridor starts
  // in, to where it now stands. When it stayed in that polygon or went on into the next one of
  // our path, the corridor follows by leaving behind what was passed and standing where the
  // crowd put the agent: what a second move along the surface from the same start gives (to
  // rounding). Otherwise (pushed off the path) it moves by itself.
  bool followCrowd(Agent& a, const dtCrowdAgent& ag) {
    if (!a.besideCrowd) return false;
    const dtPolyRef now = ag.corridor.getFirstPoly();
    const dtPolyRef* path = a.corridor->getPath();
    const int n = a.corridor->getPathCount();
    const int passed = n > 0 && path[0] == now ? 0 : n > 1 && path[1] == now ? 1 : -1;
    if (passed < 0) return false;
    float target[3];
    std::memcpy(target, a.corridor->getTarget(), sizeof(target));
    dtPolyRef rest[kCorridorMax];
    std::memcpy(rest, path + passed, sizeof(dtPolyRef) * static_cast<size_t>(n - passed));
    a.corridor->reset(now, ag.npos);
    a.corridor->setCorridor(target, rest, n - passed);
    return true;
  }

  void checkStuck(Agent& a, float dt) {
    const float wanted = a.desiredVelocity.magnitude();
    if (a.arrived || a.stopped || wanted < 0.05f) {
      resetWindow(a);
      return;
    }
    a.windowTime += dt;
    a.windowExpected += wanted * dt;
    if (a.windowTime < kStuckWindow) return;
    const bool stuck = a.windowExpected > 0.1f && dist2D(a.position, a.windowStart) < kStuckFraction * a.windowExpected;
    if (stuck) {
      ++a.recoveries;
      if (!plan(a, a.destination)) a.hasPath = false;
      setAvoidanceOff(a, kAvoidanceOffTime);
    }
    resetWindow(a);
  }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, int capacity) : impl_(std::make_unique<Impl>()) {
  impl_->capacity = std::max(1, capacity);
  impl_->filterMasks.push_back(kAllNavAreas);
  setMesh(std::move(mesh));
}

NavCrowd::~NavCrowd() = default;

const std::shared_ptr<const NavMesh>& NavCrowd::mesh() const { return impl_->mesh; }

void NavCrowd::setMesh(std::shared_ptr<const NavMesh> mesh) {
  Impl& m = *impl_;
  for (Agent& a : m.agents)
    if (a.used && a.crowdIndex >= 0 && m.crowd) {
      m.crowd->removeAgent(a.crowdIndex);
      a.crowdIndex = -1;
    }
  m.release();
  m.mesh = mesh ? std::move(mesh) : NavMesh::makeEmpty();
  if (dtNavMesh* nm = m.nav()) {
    m.query = dtAllocNavMeshQuery();
    if (m.query && dtStatusFailed(m.query->init(nm, navdetail::kQueryNodes))) {
      dtFreeNavMeshQuery(m.query);
      m.query = nullptr;
    }
    if (m.query) m.createCrowd(m.capacity);
  }
  for (Agent& a : m.agents) {
    if (!a.used) continue;
    const bool had = a.hasPath;
    a.hasPath = false;
    a.arrived = false;
    if (m.place(a, a.position) && had && m.plan(a, a.destination)) continue;
  }
}

NavAgentId NavCrowd::addAgent(Vector3 position, const NavAgentParams& params) {
  Impl& m = *impl_;
  size_t id = 0;
  while (id < m.agents.size() && m.agents[id].used) ++id;
  if (id == m.agents.size()) m.agents.emplace_back();
  Agent& a = m.agents[id];
  a = Agent{};
  a.used = true;
  a.params = params;
  a.filter = makeFilter(params.areaMask);
  a.corridor = std::make_unique<dtPathCorridor>();
  a.corridor->init(kCorridorMax);
  a.destination = position;
  m.place(a, position);
  if (a.crowdIndex >= 0) a.destination = a.position;
  m.resetWindow(a);
  ++m.count;
  return static_cast<NavAgentId>(id);
}

void NavCrowd::removeAgent(NavAgentId id) {
  if (!contains(id)) return;
  Agent& a = impl_->at(id);
  if (a.crowdIndex >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex);
  a = Agent{};
  --impl_->count;
}

bool NavCrowd::contains(NavAgentId id) const {
  return id >= 0 && id < static_cast<int>(impl_->agents.size()) && impl_->agents[static_cast<size_t>(id)].used;
}

int NavCrowd::agentCount() const { return impl_->count; }

void NavCrowd::setParams(NavAgentId id, const NavAgentParams& params) {
  Agent& a = impl_->at(id);
  a.params = params;
  a.filter = makeFilter(params.areaMask);
  if (a.crowdIndex >= 0) {
    const dtCrowdAgentParams p = impl_->crowdParams(a);
    impl_->crowd->updateAgentParameters(a.crowdIndex, &p);
  }
  impl_->refreshDesired(a);
}

const NavAgentParams& NavCrowd::params(NavAgentId id) const { return impl_->at(id).params; }

bool NavCrowd::setDestination(NavAgentId id, Vector3 target) { return impl_->plan(impl_->at(id), target); }

bool NavCrowd::calculatePath(NavAgentId id, Vector3 target, NavPath& path) const {
  const Agent& a = impl_->at(id);
  path.clear();
  if (a.crowdIndex < 0) return false;
  return impl_->mesh->calculatePath(a.position, target, path, a.params.areaMask);
}

void NavCrowd::resetPath(NavAgentId id) {
  Agent& a = impl_->at(id);
  a.hasPath = false;
  a.arrived = false;
  a.truncated = false;
  a.ncorners = 0;
  a.status = NavPathStatus::Invalid;
  a.desiredVelocity = Vector3::zero();
  a.remainingCached = false;
  if (a.crowdIndex >= 0) a.corridor->reset(a.corridor->getFirstPoly(), ptr(a.position));
}

void NavCrowd::setStopped(NavAgentId id, bool stopped) {
  Agent& a = impl_->at(id);
  a.stopped = stopped;
  impl_->resetWindow(a);
  impl_->refreshDesired(a);
}

bool NavCrowd::warp(NavAgentId id, Vector3 position) { return impl_->relocate(impl_->at(id), position, true); }

void NavCrowd::moveAgent(NavAgentId id, Vector3 position) {
  Impl& m = *impl_;
  Agent& a = m.at(id);
  if (a.crowdIndex < 0 || dist2D(a.position, position) > kFollowLimit) {
    m.relocate(a, position, false);
    return;
  }
  dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex);
  const dtQueryFilter& filter = a.filter;
  // The crowd's corridor holds the polygon the agent stands on; move along the surface from it.
  ag->corridor.movePosition(ptr(position), m.query, &filter);
  std::memcpy(ag->npos, ag->corridor.getPos(), sizeof(float) * 3);
  ag->boundary.reset();
  a.position = vec(ag->npos);
  if (a.hasPath) {
    a.corridor->movePosition(ag->npos, m.query, &filter);
    m.refreshCorners(a);
  }
  m.refreshDesired(a);
}

void NavCrowd::update(float dt) {
  Impl& m = *impl_;
  if (!m.crowd || dt <= 0) return;
  for (Agent& a : m.agents) {
    if (!a.used || a.crowdIndex < 0) continue;
    if (a.avoidanceOff > 0) {
      a.avoidanceOff -= dt;
      if (a.avoidanceOff <= 0) m.setAvoidanceOff(a, 0);
    }
    if (dt != m.lastDt) a.desiredVelocity = m.computeDesired(a, dt);
    m.crowd->requestMoveVelocity(a.crowdIndex, ptr(a.desiredVelocity));
    const dtPathCorridor& theirs = m.crowd->getAgent(a.crowdIndex)->corridor;
    a.besideCrowd = a.hasPath && a.corridor->getFirstPoly() == theirs.getFirstPoly() &&
                    std::memcmp(a.corridor->getPos(), theirs.getPos(), sizeof(float) * 3) == 0;
  }
  m.lastDt = dt;
  m.crowd->update(dt, nullptr);
  for (Agent& a : m.agents)
    if (a.used && a.crowdIndex >= 0) m.afterStep(a, dt);
}

Vector3 NavCrowd::position(NavAgentId id) const { return impl_->at(id).position; }
Vector3 NavCrowd::velocity(NavAgentId id) const { return impl_->at(id).velocity; }
Vector3 NavCrowd::desiredVelocity(NavAgentId id) const { return impl_->at(id).desiredVelocity; }
Vector3 NavCrowd::destination(NavAgentId id) const { return impl_->at(id).destination; }
float NavCrowd::remainingDistance(NavAgentId id) const { return impl_->remaining(impl_->at(id)); }
bool NavCrowd::hasPath(NavAgentId id) const { return impl_->at(id).hasPath; }
bool NavCrowd::isStopped(NavAgentId id) const { return impl_->at(id).stopped; }
bool NavCrowd::isOnNavMesh(NavAgentId id) const { return impl_->at(id).crowdIndex >= 0; }
bool NavCrowd::hasArrived(NavAgentId id) const { return impl_->at(id).arrived; }
int NavCrowd::stuckRecoveries(NavAgentId id) const { return impl_->at(id).recoveries; }

NavPathStatus NavCrowd::pathStatus(NavAgentId id) const {
  const Agent& a = impl_->at(id);
  return a.hasPath ? a.status : NavPathStatus::Invalid;
}

std::vector<Vector3> NavCrowd::pathCorners(NavAgentId id) const {
  const Agent& a = impl_->at(id);
  std::vector<Vector3> out;
  if (!a.hasPath || a.crowdIndex < 0) return out;
  float buf[kFullCorners * 3];
  unsigned char flags[kFullCorners];
  dtPolyRef polys[kFullCorners];
  const dtQueryFilter& filter = a.filter;
  const int n = a.corridor->findCorners(buf, flags, polys, kFullCorners, impl_->query, &filter);
  out.push_back(a.position);
  for (int i = 0; i < n; ++i) out.push_back(vec(&buf[3 * i]));
  return out;
}

std::vector<NavLine> NavCrowd::debugPathLines() const {
  std::vector<NavLine> lines;
  for (size_t i = 0; i < impl_->agents.size(); ++i) {
    if (!impl_->agents[i].used) continue;
    const std::vector<Vector3> c = pathCorners(static_cast<NavAgentId>(i));
    for (size_t k = 1; k < c.size(); ++k) lines.push_back({c[k - 1], c[k]});
  }
  return lines;
}

}  // namespace engine
