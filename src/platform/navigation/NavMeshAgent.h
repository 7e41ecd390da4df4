#pragma once
// NavMeshAgent: walks its object over the scene's navigation mesh. Give it a destination and
// it plans a path (corners plus a complete / partial / invalid status), steers along it at its
// speed with its acceleration, brakes to stop within its stopping distance, avoids other
// agents, and moves and turns its object, unless told not to.
//
// Engine moments: onEnable joins the NavigationSystem's crowd at the mesh point nearest to
// the object (an agent with no mesh near it is off the mesh: it stays put and setDestination
// fails); onDisable leaves it. The agent advances in the frame's navigation step (step 7,
// after the update hooks and due routines, before animation and lateUpdate): values read in
// update() are those of the previous step, and a destination set in update() is walked
// toward in the same frame.
// Messages: none. Routines: none.
//
// Position: the object sits at the agent's mesh position raised by baseOffset. Moving the
// object by other means (a warp-free teleport, physics) is noticed at the next step: the agent
// follows along the mesh (or is warped there when it moved more than 2 m).
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavTypes.h"

namespace engine {

class NavigationSystem;

class NavMeshAgent : public Component {
 public:
  // ---- settings (scene fields) ----
  float speed = 3.5f;             ///< m/s, top speed along the path; default 3.5
  float angularSpeed = 120.0f;    ///< degrees/s, how fast the object turns to its heading; default 120
  float acceleration = 8.0f;      ///< m/s²; default 8
  float stoppingDistance = 0.0f;  ///< m, stop this far (along the path) before the end; default 0
  float radius = 0.5f;            ///< m, for avoiding other agents; default 0.5
  float height = 2.0f;            ///< m; default 2
  bool updatePosition = true;     ///< move the object to the agent's position each step; default true
  bool updateRotation = true;     ///< turn the object toward its heading each step; default true
  bool autoBraking = true;        ///< slow down to stop at the stopping point; default true
  float baseOffset = 0.0f;        ///< m, height of the object's origin above the mesh; default 0
  int avoidanceQuality = 3;       ///< 0 none (collisions only) .. 4 high; default 3
  int areaMask = kAllNavAreas;    ///< areas it may walk (bit n = area n); default all

  NavMeshAgent() = default;
  NavMeshAgent(const NavMeshAgent& o);

  // ---- run-time ----
  /// Plans a path to `point` and follows it. False when the agent is not on the mesh (or not
  /// active) or no mesh lies near `point`; the previous path is kept then.
  bool setDestination(Vector3 point);
  /// The last destination set (the agent's position before any).
  Vector3 destination() const;
  /// Metres along the path to its end; infinity while unknown; 0 without a path.
  float remainingDistance() const;
  /// Where the agent wants to go this step, m/s, along its path (zero once arrived, while
  /// stopped, or without a path).
  Vector3 desiredVelocity() const;
  /// Actual velocity, m/s.
  Vector3 velocity() const;
  bool isStopped() const;
  /// A stopped agent keeps its path but brakes to a halt; false lets it walk on.
  void setStopped(bool stopped);
  void stop() { setStopped(true); }
  void resume() { setStopped(false); }
  bool hasPath() const;
  /// Paths are planned at once, so this is false whenever a call has returned.
  bool pathPending() const { return false; }
  NavPathStatus pathStatus() const;
  /// Plans a path from the agent's position to `point` without following it. True unless the
  /// status is Invalid.
  bool calculatePath(Vector3 point, NavPath& path) const;
  /// Puts agent and object at the mesh point nearest to `point`, at rest. False (nothing
  /// moves) when no mesh is near. A path is planned again from there.
  bool warp(Vector3 point);
  /// Drops the path; the agent brakes to a halt.
  void resetPath();
  /// The simulated position on the mesh (differs from the object's when updatePosition is off).
  Vector3 nextPosition() const;
  bool isOnNavMesh() const;
  /// Corners still ahead, starting at the agent's position.
  std::vector<Vector3> pathCorners() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationSystem;
  NavAgentParams params() const;
  NavCrowd* crowd() const;
  // Before the crowd steps: new settings in, and a hand-moved object followed.
  void syncIn();
  // After it: the object moved and turned.
  void syncOut(float dt);

  NavAgentId id_ = kNoNavAgent;
  NavigationSystem* system_ = nullptr;
  NavAgentParams pushed_;  // what the crowd has
  Vector3 lastSynced_;     // object position the agent last wrote or followed
  bool synced_ = false;
  bool stopped_ = false;
};

}  // namespace engine
