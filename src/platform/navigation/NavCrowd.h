#pragma once
// Steerable agents on a navigation mesh, built on DetourCrowd.
//
// Each agent keeps its own path corridor and decides every step how fast it wants to go and
// where: toward the next corner of its path, at its speed, braking to stop at its stopping
// distance before the end. DetourCrowd then applies acceleration, avoidance of the other
// agents and of walls, collision and the constraint to the mesh surface.
//
// Arrival: an agent has arrived when its remaining distance along the path is within its
// stopping distance (or within 1 cm when that is 0); it then wants zero velocity until it
// gets a new destination. A braking agent is held where it arrived.
// Stuck check: an agent that wants to move but covers less than a quarter of the ground its
// speed allows over one second computes its path again from where it stands and, for
// 1.5 s, steers without the velocity-obstacle avoidance, which is what pins crowd agents at
// wall ends and door jambs. stuckRecoveries() counts these.
//
// Paths are computed synchronously when a destination is set, so pathPending() is always
// false once setDestination() has returned.
// No engine moments, messages or routines; NavigationSystem advances a crowd once per frame.
#include <memory>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/navigation/NavTypes.h"

namespace engine {

class NavMesh;

/// Steering settings of one agent.
struct NavAgentParams {
  float speed = 3.5f;             ///< m/s, top speed while following a path
  float angularSpeed = 120.0f;    ///< degrees/s; for whoever turns the agent's object
  float acceleration = 8.0f;      ///< m/s², limit on every change of velocity
  float stoppingDistance = 0.0f;  ///< m; the agent stops this far (along the path) before the end
  float radius = 0.5f;            ///< m, for avoidance and collision between agents
  float height = 2.0f;            ///< m
  bool autoBraking = true;        ///< slow down so as to stop at the stopping point
  int avoidanceQuality = 3;       ///< 0 none (collisions only), 1 low .. 4 high
  int areaMask = kAllNavAreas;    ///< areas the agent may walk
  bool operator==(const NavAgentParams&) const = default;
};

using NavAgentId = int;
inline constexpr NavAgentId kNoNavAgent = -1;

class NavCrowd {
 public:
  /// `capacity` grows by itself as agents are added.
  explicit NavCrowd(std::shared_ptr<const NavMesh> mesh, int capacity = 8);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  const std::shared_ptr<const NavMesh>& mesh() const;
  /// Moves every agent onto another mesh (a re-bake): agents are placed at their nearest point
  /// and their destinations are planned again.
  void setMesh(std::shared_ptr<const NavMesh> mesh);

  /// Adds an agent at the mesh point nearest to `position`. An agent that finds no mesh near
  /// it still exists but is off the mesh (isOnNavMesh false) until warped onto it.
  NavAgentId addAgent(Vector3 position, const NavAgentParams& params = {});
  void removeAgent(NavAgentId id);
  bool contains(NavAgentId id) const;
  int agentCount() const;

  void setParams(NavAgentId id, const NavAgentParams& params);
  const NavAgentParams& params(NavAgentId id) const;

  /// Plans a path to `target` and follows it. False (and the old path kept) when the agent is
  /// off the mesh or `target` has no mesh near it. A partial path is followed to its end.
  bool setDestination(NavAgentId id, Vector3 target);
  /// Plans a path from the agent's position without following it.
  bool calculatePath(NavAgentId id, Vector3 target, NavPath& path) const;
  /// Drops the path; the agent brakes to a halt.
  void resetPath(NavAgentId id);
  /// A stopped agent keeps its path but wants zero velocity.
  void setStopped(NavAgentId id, bool stopped);
  /// Puts the agent at the mesh point nearest to `position`, at rest; a path it had is
  /// planned again from there. False, and nothing changes, when no mesh is near.
  bool warp(NavAgentId id, Vector3 position);
  /// The agent's object was moved by something else: follow it along the mesh surface (up to
  /// 2 m away; farther is a warp, and with no mesh near the agent is off the mesh there).
  void moveAgent(NavAgentId id, Vector3 position);

  /// One simulation step of every agent.
  void update(float dt);

  Vector3 position(NavAgentId id) const;         ///< simulated position on the mesh
  Vector3 velocity(NavAgentId id) const;         ///< m/s, actual
  Vector3 desiredVelocity(NavAgentId id) const;  ///< m/s, along the path, before avoidance
  Vector3 destination(NavAgentId id) const;      ///< last destination set (or the position)
  /// Metres along the path to its end; infinity while unknown (the end lies beyond the
  /// corners known so far); 0 without a path.
  float remainingDistance(NavAgentId id) const;
  bool hasPath(NavAgentId id) const;
  bool isStopped(NavAgentId id) const;
  bool isOnNavMesh(NavAgentId id) const;
  bool pathPending(NavAgentId id) const { return (void)id, false; }
  /// True from the step in which the agent came within its stopping distance until the next
  /// destination, path reset or warp.
  bool hasArrived(NavAgentId id) const;
  NavPathStatus pathStatus(NavAgentId id) const;
  /// Corners still ahead, starting at the agent's position (for debug views).
  std::vector<Vector3> pathCorners(NavAgentId id) const;
  int stuckRecoveries(NavAgentId id) const;

  /// Each agent's remaining path as line segments, for debug drawing.
  std::vector<NavLine> debugPathLines() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
