#pragma once
// node_AIMovement: the neighbour's brain, one per enemy agent, on the agent's root object.
//
// It patrols in one of four modes while unaware of the player (wander, node wander, way points,
// guard), turns cautious inside its vision distance, notices the player by sight after a
// reaction time that grows with distance, at once by closeness, noise ("bang" objects), damage
// or a "wakeUp" call; it chases, wakes the agents around it, searches for `searchTime` after
// losing sight, camps `campTime` at the last known spot and resumes its patrol. Its marker
// shows the alert state by colour: exactly `markerAttackColor` while chasing.
//
// Engine moments: wake (drops routine handles copied from a running original), start (start-up
// and mode selection), update (the decision loop), fixedUpdate (noise reset) and onTriggerStay
// (noise check).
//
// The player is the object tagged "Player". It is looked up at start and, while it is absent
// (caught and not yet respawned, or spawned after the neighbours started, as in a level played
// by path), again every kTargetSearchInterval seconds. A chase whose player disappears (the
// catch) ends at once: the agent camps where it stands, then resumes its patrol. A chase that
// never had a player (a "wakeUp" in a level without one) runs blind as any other.
// Messages answered: "wakeUp" (no argument, or any argument, which is ignored).
// Messages sent: "wakeUp" to agents tagged "Enemy" within 7 m (and their ancestors).
// Routines: detectPlayer (handle locatePlayer), lostTrailTimeOut (trailCheck), playerEscaped
// (playerGone); without a handle: "updatePlayerPos" and "wakeUpTimeOut" (started by name),
// nodeWanderHit, wayPointHit, wanderSpotHit. Repeating invocation: "alertOthers".
//
// Timing the level designers rely on: a routine runs up to its first wait inside the call that
// starts it; waits are game time; the sighting routine's end is checked in the frame's routine
// step, after the decision loop of that frame.
#include <vector>

#include "ai/node_AIOptions.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

class node_AIAnimation;
class node_NodeManager;

class node_AIMovement : public engine::Component {
 public:
  /// Patrol mode chosen in the editor.
  enum class AIType : int {
    wander = 0,      // random reachable spots within wanderRadius, pausing at each
    nodeWander = 1,  // the node manager's nodes, at random or in list order
    wayPoints = 2,   // a fixed list of way points, or the scripted way-point handler
    guard = 3,       // stand at the start spot facing the start direction
  };

  // ---- editor settings ----
  AIType aiType = AIType::wander;
  engine::LayerMask interactionLayers;  // what vision rays can hit: level, player, enemies
  engine::LayerMask enemyLayers;        // searched when alerting other agents
  engine::Ref<engine::GameObject> myBody;  // optional model turned toward the player
  WanderOptions wanderSettings;
  NodeWanderOptions nodeWanderSettings;
  WayPointOptions wayPointSettings;
  SpeedOptions speedSettings;
  DistanceOptions distanceSettings;
  MarkerOptions markerSettings;
  DetectionOptions detectionSettings;
  AdvancedOptions advancedSettings;

  // ---- run-time state (read and written by the companions) ----
  bool canSeePlayer = false;   // while chasing: the player was visible in the latest frame
  bool chase = false;          // pursuing the player
  bool attackOk = false;       // chasing within attackingDistance
  bool pauseMovement = false;  // kept for the scenes; nothing reads it
  engine::Ref<engine::GameObject> target;          // the player (tag "Player")
  engine::Ref<engine::GameObject> targetWayPoint;  // way point heading for
  float distance = 0;          // m, straight line to the player, measured every frame
  float stoppingDistance = 0;  // m, chase halt distance in front of a visible player
  engine::Ref<engine::NavMeshAgent> agent;
  bool adjustRotation = false;     // a guard turning toward its spot's facing
  bool cautious = false;           // the player is within vision distance, no chase
  bool campLastKnownSpot = false;  // standing at the last known spot after a chase
  bool checkingForPlayer = false;  // the reaction wait of a sighting is running
  bool lostTrailCheck = false;     // the lost-trail timer is running
  bool moveToGoalNode = false;
  bool moveToWanderSpot = false;
  bool moveToWayPoint = false;
  bool returnToGuardSpot = false;
  bool timerReset = false;  // the reaction wait's start time was taken
  bool useWander = false;
  bool useWayPoints = false;
  bool useNodeWander = false;
  bool useGuard = false;
  bool wokenUp = false;          // the wake-up cool-down is running
  bool wanderSpotFound = false;
  float isInFront = 0;           // (player - agent) . forward, not normalised
  float guardSpotDistance = 0;   // m
  float m_TurnAmount = 0;        // rad, heading error of the desired velocity
  float m_ForwardAmount = 0;     // forward part of the desired velocity in the agent's frame
  float nodeGoalDistance = 0;    // m
  float wayPointDistance = 0;    // m
  float wanderSpotDistance = 0;  // m, horizontal (at the agent's height)
  float step = 0;                // rad, rotateSpeed x the previous frame's duration
  float reactionTime = 0;        // s, for the current distance
  float startTime = 0;           // s of game time: start, then the reaction wait's start
  float tempReactionTime = 0;    // s, captured when the reaction wait began
  float tempFloater = 0;         // 0..1 reaction progress for the marker blend
  float xOffset = 0;             // kept for the scenes; nothing reads it
  float zOffset = 0;             // kept for the scenes; nothing reads it
  engine::Ref<node_AIAnimation> myAnim;
  engine::Ref<node_NodeManager> nManager;
  int findWanderSpotTimeOutMax = 1000;  // attempts per wander-spot search
  int timeOutClock = 0;                 // attempts used in the current search
  int nodeWanderSequenceID = 0;
  int wayPointIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> myNodes;
  engine::RaycastHit hit;  // the latest vision ray
  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::GameObject> goalNode;
  engine::Ref<engine::GameObject> guardSpot;   // created at run time
  engine::Ref<engine::GameObject> wanderSpot;  // created at run time
  engine::Vector3 rotationTarget;
  engine::RoutineHandle trailCheck;
  engine::RoutineHandle playerGone;
  engine::RoutineHandle locatePlayer;
  bool signal = false;  // a "bang" object was inside the trigger volume this physics step

  /// Seconds between two searches for the player while it is absent. Shorter than the shortest
  /// reaction wait (0.5 s), so a late find never delays a sighting more than reacting does,
  /// and one tag search per agent per half second costs nothing next to the vision rays.
  static constexpr float kTargetSearchInterval = 0.5f;

  // ---- engine moments ----
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerStay(engine::Collider& other) override;

  // ---- public operations ----
  /// One vision ray from the eyes toward the player's aim point; true when it hits the
  /// player's layer first. Stores the hit in `hit`.
  bool playerVisible();
  void pursuePlayer(bool playerInSight);
  void activateMark();
  void lookAtPlayer();
  /// Answer to the "wakeUp" message.
  void wakeUp();
  void guardSpotHit();
  engine::Routine wayPointHit(float wayPointWaitTime, bool resumePatrol);
  /// Turns the desired motion into heading error, forward amount, root turn and animation.
  void Move(engine::Vector3 move, bool crouch, bool jump);

  // ---- routines and operations started by name (public for the registry) ----
  engine::Routine updatePlayerPos();
  engine::Routine wakeUpTimeOut();
  void alertOthers();

 private:
  engine::Routine detectPlayer();
  engine::Routine lostTrailTimeOut();
  engine::Routine playerEscaped();
  engine::Routine nodeWanderHit(float pointWaitTime, bool resumePatrol);
  engine::Routine wanderSpotHit(float pointWaitTime, bool resumePatrol);
  bool RandomPoint(engine::Vector3 center, float range, engine::Vector3& result);
  void setKinematic(bool newValue);
  void ApplyExtraTurnRotation();

  // shared steps
  void keepTarget();
  void searchWanderSpot();
  void becomeGuardHere();
  engine::GameObject* randomNode() const;
  bool arrived(float measured) const;
  void setMarkerColor(const engine::Color& c);
  float navSpeed() const;
  void setNavSpeed(float s);
  void sendAgentTo(engine::Vector3 p);
  float now() const;
  int playerLayer() const;
  void debugLine(engine::Vector3 to, const engine::Color& c);

  double nextTargetSearch_ = 0;  // game time of the next search for an absent player
  bool hadTarget_ = false;       // the player was there in an earlier frame
};

HALVIK_ENUM(node_AIMovement::AIType, {{"wander", node_AIMovement::AIType::wander},
                                      {"nodeWander", node_AIMovement::AIType::nodeWander},
                                      {"wayPoints", node_AIMovement::AIType::wayPoints},
                                      {"guard", node_AIMovement::AIType::guard}})
