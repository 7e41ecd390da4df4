#include "ai/node_AIMovement.h"

#include <cmath>

#include "ai/node_AIAnimation.h"
#include "ai/node_Nodes.h"
#include "ai/node_WayPoints.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/Renderer.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Random;
using engine::Routine;
using engine::Vector3;
namespace wait = engine::wait;
namespace mathf = engine::mathf;

namespace {
// Radius of the call for help while chasing.
constexpr float kAlertRadius = 7.0f;
// How far from a random candidate a navigation-mesh point may lie.
constexpr float kSampleDistance = 1.0f;
constexpr int kRandomPointAttempts = 30;
}  // namespace

// ---- small shared steps ---------------------------------------------------------------------

float node_AIMovement::now() const { return static_cast<float>(world().time().time); }

float node_AIMovement::navSpeed() const { return agent ? agent->speed : 0.0f; }

void node_AIMovement::setNavSpeed(float s) {
  if (agent) agent->speed = s;
}

void node_AIMovement::sendAgentTo(Vector3 p) {
  if (agent) agent->setDestination(p);
}

int node_AIMovement::playerLayer() const { return target ? target->layer() : -1; }

void node_AIMovement::setMarkerColor(const Color& c) {
  if (!markerSettings.myMark) return;
  if (auto* r = markerSettings.myMark->getComponent<engine::Renderer>()) r->material().color = c;
}

bool node_AIMovement::arrived(float measured) const {
  if (!agent) return false;
  return measured <= agent->stoppingDistance + advancedSettings.stopDistanceAdjust && navSpeed() != 0.0f;
}

void node_AIMovement::debugLine(Vector3 /*to*/, const Color& /*c*/) {
  // Debug lines belong to an editor view, which this build does not have; the calls stay so
  // that `debugTarget` keeps its place in the loop.
}

GameObject* node_AIMovement::randomNode() const {
  // The upper bound excludes count - 1, so the last node is never drawn when there are two or
  // more; level designers place their nodes knowing this.
  int i = Random::range(0, static_cast<int>(myNodes.size()) - 1);
  return myNodes[static_cast<size_t>(i)].get();
}

// ---- start-up -------------------------------------------------------------------------------

void node_AIMovement::awake() {
  // An agent instantiated from a running one copies its fields, handles included; those handles
  // name the original's routines, and stopping them before a restart would stop the original's.
  trailCheck = {};
  playerGone = {};
  locatePlayer = {};
}

void node_AIMovement::start() {
  GameObject& self = gameObject();
  if (auto* a = self.getComponent<node_AIAnimation>()) myAnim = a;
  if (GameObject* gc = world().findWithTagFirst("GameController")) nManager = gc->getComponent<node_NodeManager>();
  if (GameObject* p = world().findWithTagFirst("Player")) target = p;
  agent = self.getComponent<engine::NavMeshAgent>();
  if (markerSettings.myMark) setMarkerColor(markerSettings.markerUnawareColor);
  stoppingDistance = Random::range(distanceSettings.stoppingDistanceLow, distanceSettings.stoppingDistanceHigh);
  detectionSettings.visionDistance = detectionSettings.normalVisionDistance;
  startTime = now();

  switch (aiType) {
    case AIType::wander: useWander = true; break;
    case AIType::nodeWander: useNodeWander = true; break;
    case AIType::wayPoints: useWayPoints = true; break;
    case AIType::guard: useGuard = true; break;
  }

  if (useNodeWander) {
    // A copy of a running agent carries the original's list; it builds its own afresh.
    myNodes.clear();
    if (nManager) {
      for (auto& n : nManager->nodes) {
        if (!n) continue;
        if (nodeWanderSettings.useNodeGroup) {
          auto* node = n->getComponent<node_Node>();
          if (node && node->nodeGroup == nodeWanderSettings.nodeGroupName) myNodes.push_back(n);
        } else {
          myNodes.push_back(n);
        }
      }
      if (myNodes.empty()) {
        engine::Log::warning("No suitable Nodes");
        useNodeWander = false;
        useGuard = true;
      } else {
        if (!nodeWanderSettings.followSequence) {
          goalNode = randomNode();
        } else {
          nodeWanderSequenceID = 0;
          goalNode = myNodes[0];
        }
        setNavSpeed(speedSettings.walkSpeed);
        moveToGoalNode = true;
        if (goalNode) sendAgentTo(goalNode->transform().position());
      }
    } else {
      useNodeWander = false;
      useGuard = true;
      engine::Log::info("no node manager. using guard mode for " + self.name());
    }
  }

  if (useWayPoints) {
    auto* handler = self.getComponent<node_ConditionalWayPointHandler>();
    const bool script = wayPointSettings.useWayPointScript;
    bool haveList = false;
    if (!script && !wayPointSettings.wayPoints.empty()) {
      haveList = true;
      wayPointIndex = 0;
      targetWayPoint = wayPointSettings.wayPoints[0];
      setNavSpeed(speedSettings.walkSpeed);
      if (wayPointSettings.wayPointStopTime.size() != wayPointSettings.wayPoints.size())
        wayPointSettings.useCustomWPTime = false;
      moveToWayPoint = true;
      if (targetWayPoint) sendAgentTo(targetWayPoint->transform().position());
    } else if (script && handler && !handler->myWayPoints.empty()) {
      haveList = true;
      targetWayPoint = handler->myTargetWayPoint;
      setNavSpeed(speedSettings.walkSpeed);
      moveToWayPoint = true;
      if (targetWayPoint) sendAgentTo(targetWayPoint->transform().position());
    }
    if (!haveList) {
      engine::Log::warning("no way points found. Agent set to wander mode.");
      useWander = true;
      useWayPoints = false;
      moveToWayPoint = false;
      wayPointSettings.useCustomWPTime = false;
    }
    if (script) wayPointSettings.useCustomWPTime = false;
  }

  if (useWander) {
    useGuard = false;
    moveToWayPoint = false;
    useWayPoints = false;
    useNodeWander = false;
    setNavSpeed(speedSettings.walkSpeed);
    GameObject& spot = world().createObject(self.name() + " wander target");
    wanderSpot = spot;
    if (!wanderSpotFound) searchWanderSpot();
    if (timeOutClock >= findWanderSpotTimeOutMax) {
      engine::Log::info("valid wander spot could not be found. Agent using guard mode.");
      useWander = false;
      useGuard = true;
    }
  }

  // The guard stands where it started; returnToGuardSpot stays false until its first chase.
  if (useGuard) becomeGuardHere();

  setKinematic(true);
  if (agent) {
    agent->updateRotation = false;
    agent->updatePosition = true;
  }
  m_Rigidbody = self.getComponent<engine::Rigidbody>();
  if (m_Rigidbody) m_Rigidbody->setConstraints(engine::freeze::kRotation);
}

void node_AIMovement::searchWanderSpot() {
  while (timeOutClock < findWanderSpotTimeOutMax) {
    Vector3 point;
    if (!RandomPoint(transform().position(), wanderSettings.wanderRadius, point)) {
      wanderSpotFound = false;
      ++timeOutClock;
      continue;
    }
    engine::NavPath path;
    if (agent) agent->calculatePath(point, path);
    if (!agent || path.status != engine::NavPathStatus::Complete) {
      wanderSpotFound = false;
      // The object's name comes ahead of the line; the note says where the path was asked for.
      engine::Log::write(engine::LogLevel::Info, "partial or invalid path. fix navmesh",
                         "from " + engine::positionText(transform().position()) + " to " + engine::positionText(point));
      ++timeOutClock;
      continue;
    }
    if (wanderSpot) wanderSpot->transform().setPosition(point);
    sendAgentTo(point);
    moveToWanderSpot = true;
    wanderSpotFound = true;
    break;
  }
}

bool node_AIMovement::RandomPoint(Vector3 center, float range, Vector3& result) {
  auto* nav = engine::NavigationSystem::find(world());
  for (int i = 0; i < kRandomPointAttempts; ++i) {
    Vector3 candidate = center + Random::insideUnitSphere() * range;
    engine::NavHit navHit;
    if (nav && nav->samplePosition(candidate, kSampleDistance, navHit, engine::kAllNavAreas)) {
      result = navHit.position;
      return true;
    }
  }
  result = Vector3::zero();
  return false;
}

void node_AIMovement::setKinematic(bool newValue) {
  for (auto* rb : gameObject().getComponentsInChildren<engine::Rigidbody>()) rb->setKinematic(newValue);
  if (auto* own = gameObject().getComponent<engine::Rigidbody>()) own->setKinematic(false);
}

// ---- the decision loop ----------------------------------------------------------------------

void node_AIMovement::keepTarget() {
  // A player removed this frame (caught) is gone from now on, not from the end of the frame.
  if (target && target->isDestroyPending()) target = nullptr;
  if (target) {
    hadTarget_ = true;
    nextTargetSearch_ = 0;  // the first frame without it searches at once
    return;
  }
  const double t = world().time().time;
  if (t >= nextTargetSearch_) {
    nextTargetSearch_ = t + kTargetSearchInterval;
    if (GameObject* p = world().findWithTagFirst("Player")) target = p;
  }
  if (target || !hadTarget_) return;
  hadTarget_ = false;
  // The player went away in the middle of a chase (caught, removed): nothing is left to chase
  // or search for, so the chase ends now instead of after a search of an empty house.
  if (chase && !campLastKnownSpot) {
    stopRoutine(trailCheck);
    lostTrailCheck = false;
    canSeePlayer = false;
    stopRoutine(playerGone);
    playerGone = startRoutine(playerEscaped());
  }
}

void node_AIMovement::update() {
  keepTarget();
  const Vector3 pos = transform().position();
  // Distance and the reaction time it implies.
  if (target) distance = Vector3::distance(pos, target->transform().position());
  reactionTime = mathf::clamp(distance * detectionSettings.reactionTimeSmooth, detectionSettings.reactionTimeLow,
                              detectionSettings.reactionTimeHigh);

  // Arrival at the patrol destination.
  if (useNodeWander && goalNode && moveToGoalNode) {
    nodeGoalDistance = Vector3::distance(pos, goalNode->transform().position());
    if (arrived(nodeGoalDistance))
      startRoutine(nodeWanderHit(
          Random::range(nodeWanderSettings.nodeWanderPauseTimeLow, nodeWanderSettings.nodeWanderPauseTimeHigh), false));
    if (advancedSettings.debugTarget && goalNode) debugLine(goalNode->transform().position(), advancedSettings.debugColor);
  }
  if (useGuard && returnToGuardSpot && guardSpot) {
    guardSpotDistance = Vector3::distance(pos, guardSpot->transform().position());
    if (arrived(guardSpotDistance)) guardSpotHit();
    if (advancedSettings.debugTarget) debugLine(guardSpot->transform().position(), advancedSettings.debugColor);
  }
  if (moveToWayPoint) {
    if (!wayPointSettings.useWayPointScript && targetWayPoint) {
      wayPointDistance = Vector3::distance(pos, targetWayPoint->transform().position());
      if (arrived(wayPointDistance))
        startRoutine(wayPointHit(
            Random::range(wayPointSettings.patrolStopTimeLow, wayPointSettings.patrolStopTimeHigh), false));
    }
    if (advancedSettings.debugTarget && targetWayPoint)
      debugLine(targetWayPoint->transform().position(), advancedSettings.debugColor);
  }
  if (moveToWanderSpot && wanderSpot) {
    Vector3 spot = wanderSpot->transform().position();
    spot.y = transform().position().y;
    wanderSpotDistance = Vector3::distance(transform().position(), spot);
    if (arrived(wanderSpotDistance))
      startRoutine(
          wanderSpotHit(Random::range(wanderSettings.wanderPauseTimeLow, wanderSettings.wanderPauseTimeHigh), false));
    if (advancedSettings.debugTarget) debugLine(spot, advancedSettings.debugColor);
  }

  // Personal awareness, in any direction.
  if (target && distance <= distanceSettings.personalAwarenessDistance && !chase && playerVisible())
    pursuePlayer(true);

  // The vision zone.
  if (distance < detectionSettings.visionDistance && !chase) {
    if (!cautious) {
      setMarkerColor(markerSettings.markerCautionColor);
      cautious = true;
    }
    if (!detectionSettings.omniVision && target) {
      isInFront = Vector3::dot(target->transform().position() - transform().position(), transform().forward());
      if (isInFront > 0 && !chase && playerVisible() && !checkingForPlayer) {
        activateMark();
        stopRoutine(locatePlayer);
        locatePlayer = startRoutine(detectPlayer());
      }
    }
    if (detectionSettings.omniVision) pursuePlayer(playerVisible());
  }

  // Leaving the zone (a distance equal to the vision distance neither enters nor leaves).
  if (distance > detectionSettings.visionDistance && cautious && !checkingForPlayer) {
    cautious = false;
    setMarkerColor(markerSettings.markerUnawareColor);
  }

  // The reaction display while a sighting's wait runs.
  if (checkingForPlayer) {
    if (!timerReset) {
      startTime = now();
      timerReset = true;
    }
    if (cautious && isInFront > 0 && playerVisible()) {
      if (myBody) lookAtPlayer();
      // A reaction time of 0 (reactionTimeLow 0 at point-blank range) is full alert at once,
      // not a division by zero.
      tempFloater = tempReactionTime > 0 ? mathf::clamp01((now() - startTime) / tempReactionTime) : 1.0f;
      setMarkerColor(Color::lerp(markerSettings.markerCautionColor, markerSettings.markerAttackColor, tempFloater));
    }
  }

  // Chase speed; a visible player inside the stopping distance halts the agent.
  if (distance <= stoppingDistance && chase && playerVisible() && navSpeed() != 0.0f) setNavSpeed(0);
  if (distance > stoppingDistance && chase && navSpeed() != speedSettings.chaseSpeed)
    setNavSpeed(speedSettings.chaseSpeed);

  // Attack permission.
  if (attackOk && (distance > distanceSettings.attackingDistance || lostTrailCheck)) attackOk = false;
  if (distance <= distanceSettings.attackingDistance && !attackOk && chase) attackOk = true;

  // Sight during a chase.
  if (chase) {
    if (advancedSettings.debugTarget && target) debugLine(target->transform().position(), advancedSettings.debugColor);
    if (playerVisible()) {
      if (myBody) lookAtPlayer();
      canSeePlayer = true;
      stopRoutine(trailCheck);
      lostTrailCheck = false;
    } else {
      canSeePlayer = false;
      if (!lostTrailCheck) {
        lostTrailCheck = true;
        stopRoutine(trailCheck);
        trailCheck = startRoutine(lostTrailTimeOut());
      }
    }
  } else if (myBody && myBody->transform().localEulerAngles().y != 0.0f) {
    // Also undoes, in the same frame, the turn that the reaction display gave the body.
    myBody->transform().setLocalRotation(Quaternion::identity());
  }

  // Locomotion.
  if (agent && agent->remainingDistance() > agent->stoppingDistance)
    Move(agent->desiredVelocity(), false, false);
  else
    Move(Vector3::zero(), false, false);

  // A guard turning in place toward its spot's facing.
  if (adjustRotation) {
    Vector3 dir = Vector3::rotateTowards(transform().forward(), rotationTarget, step, 0.0f);
    transform().setRotation(Quaternion::lookRotation(dir));
    // A rotation and its negative are the same turn: compare the dot product's size, or a guard
    // whose facing lands on the negative (270 degrees, for one) turns for ever.
    if (guardSpot && std::fabs(Quaternion::dot(transform().rotation(), guardSpot->transform().rotation())) > 0.999999f)
      adjustRotation = false;
  }

  // The turn step of the next frame.
  step = speedSettings.rotateSpeed * world().time().deltaTime;
}

void node_AIMovement::Move(Vector3 move, bool /*crouch*/, bool /*jump*/) {
  if (move.magnitude() > 1.0f) move = move.normalized();
  move = transform().inverseTransformDirection(move);
  m_TurnAmount = std::atan2(move.x, move.z);
  m_ForwardAmount = move.z;
  ApplyExtraTurnRotation();
  if (myAnim)
    myAnim->UpdateAnimator(m_ForwardAmount, m_TurnAmount, speedSettings.smoothMove, speedSettings.m_AnimSpeedMultiplier);
}

void node_AIMovement::ApplyExtraTurnRotation() {
  float turnSpeed = mathf::lerp(speedSettings.m_StationaryTurnSpeed, speedSettings.m_MovingTurnSpeed, m_ForwardAmount);
  transform().rotate(Vector3(0, m_TurnAmount * turnSpeed * world().time().deltaTime, 0));
}

// ---- noise ----------------------------------------------------------------------------------

void node_AIMovement::fixedUpdate() {
  if (signal) {
    signal = false;
    detectionSettings.omniVision = false;
  }
}

void node_AIMovement::onTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() == "bang") {
    detectionSettings.omniVision = true;
    signal = true;
  }
}

// ---- detection and pursuit ------------------------------------------------------------------

bool node_AIMovement::playerVisible() {
  if (!target || !detectionSettings.myEyes) return false;
  Vector3 eyes = detectionSettings.myEyes->transform().position();
  Vector3 aim = target->transform().position() + Vector3(0, detectionSettings.heightOffset, 0);
  // The ray leaves out the agent's own body (the eyes are inside it) and ends a little beyond
  // the aim point: the player's collider holds that point, so a longer ray gives no other answer.
  constexpr float kBeyondAim = 1.0f;  // m
  const float reach = std::min(detectionSettings.visionDistance, Vector3::distance(eyes, aim) + kBeyondAim);
  const engine::BodyId self = m_Rigidbody ? m_Rigidbody->body() : engine::BodyId{};
  if (!engine::Physics::raycast(world(), eyes, aim - eyes, hit, reach, interactionLayers, self)) {
    hit = {};  // a miss leaves no stale hit behind
    return false;
  }
  return hit.collider && hit.collider->gameObject().layer() == playerLayer();
}

Routine node_AIMovement::detectPlayer() {
  setNavSpeed(0);
  checkingForPlayer = true;
  tempReactionTime = reactionTime;
  co_await wait::seconds(reactionTime);
  // Also when something else started a chase during the wait: that chase then runs a second
  // destination loop and a second repeating alert until it ends, as level timing expects.
  if (playerVisible()) pursuePlayer(true);
  if (!chase && cautious && !campLastKnownSpot) {
    setMarkerColor(markerSettings.markerCautionColor);
    setNavSpeed(speedSettings.walkSpeed);
  }
  checkingForPlayer = false;
  timerReset = false;
}

void node_AIMovement::pursuePlayer(bool playerInSight) {
  stopRoutine(playerGone);
  if (markerSettings.myMark) {
    setMarkerColor(markerSettings.markerAttackColor);
    activateMark();
  }
  if (advancedSettings.holdGround) stoppingDistance = distance;
  if (detectionSettings.alertOtherAgents) invokeRepeating("alertOthers", 0.1f, Random::range(1.0f, 1.5f));
  adjustRotation = false;
  cautious = false;
  moveToGoalNode = false;
  moveToWanderSpot = false;
  moveToWayPoint = false;
  returnToGuardSpot = false;
  canSeePlayer = playerInSight;
  setNavSpeed(speedSettings.chaseSpeed);
  chase = true;
  startRoutine("updatePlayerPos");
}

Routine node_AIMovement::updatePlayerPos() {
  if (target) sendAgentTo(target->transform().position());
  co_await wait::seconds(advancedSettings.playerUpdateInterval);
  if (chase) startRoutine("updatePlayerPos");
}

void node_AIMovement::lookAtPlayer() {
  if (detectionSettings.myEyes) debugLine(hit.point, Color::red());
  if (!myBody || !target) return;
  engine::Transform& body = myBody->transform();
  Vector3 wanted = target->transform().position();
  wanted.y = body.position().y;
  Vector3 dir = Vector3::rotateTowards(body.forward(), wanted - body.position(), step, 0.0f);
  body.setRotation(Quaternion::lookRotation(dir));
}

void node_AIMovement::activateMark() {
  if (!markerSettings.myMark) return;
  if (auto* r = markerSettings.myMark->getComponent<engine::Renderer>())
    if (!r->enabled()) r->setEnabled(true);
}

void node_AIMovement::alertOthers() {
  std::vector<engine::Collider*> found;
  engine::Physics::overlapSphere(world(), transform().position(), kAlertRadius, found, enemyLayers);
  for (engine::Collider* c : found) {
    GameObject& o = c->gameObject();
    if (o.compareTag("Enemy") && &o != &gameObject()) o.sendMessageUpwards("wakeUp", {}, false);
  }
}

void node_AIMovement::wakeUp() {
  if (chase || lostTrailCheck || wokenUp) return;
  pursuePlayer(playerVisible());
  startRoutine("wakeUpTimeOut");
}

Routine node_AIMovement::wakeUpTimeOut() {
  wokenUp = true;
  co_await wait::seconds(advancedSettings.wakeUpTimeOut);
  wokenUp = false;
}

// ---- patrol routines ------------------------------------------------------------------------

Routine node_AIMovement::nodeWanderHit(float pointWaitTime, bool /*resumePatrol*/) {
  setNavSpeed(0);
  co_await wait::seconds(pointWaitTime);
  if (myNodes.empty()) co_return;
  if (!nodeWanderSettings.followSequence) {
    goalNode = randomNode();
  } else {
    goalNode = myNodes[static_cast<size_t>(nodeWanderSequenceID)];
    if (++nodeWanderSequenceID >= static_cast<int>(myNodes.size())) nodeWanderSequenceID = 0;
  }
  moveToGoalNode = true;
  if (goalNode) sendAgentTo(goalNode->transform().position());
  setNavSpeed(speedSettings.walkSpeed);
}

void node_AIMovement::guardSpotHit() {
  setNavSpeed(0);
  returnToGuardSpot = false;
  if (guardSpot) rotationTarget = guardSpot->transform().forward();
  adjustRotation = true;
}

Routine node_AIMovement::wayPointHit(float wayPointWaitTime, bool resumePatrol) {
  setNavSpeed(0);
  auto& wp = wayPointSettings;
  // Bounds are checked because a tapped way point (node_MoveWayPoint) may start this on an agent
  // of any mode, whose lists need not match, with an index that its scene set.
  if (wp.useCustomWPTime && wayPointIndex >= 0 && wayPointIndex < static_cast<int>(wp.wayPointStopTime.size()))
    co_await wait::seconds(wp.wayPointStopTime[static_cast<size_t>(wayPointIndex)]);
  if (!resumePatrol) ++wayPointIndex;
  if (wayPointIndex >= static_cast<int>(wp.wayPoints.size()) || wayPointIndex < 0) wayPointIndex = 0;
  if (!wp.useCustomWPTime && !wp.useWayPointScript) co_await wait::seconds(wayPointWaitTime);
  if (!wp.useWayPointScript) {
    if (!wp.wayPoints.empty()) {
      targetWayPoint = wp.wayPoints[static_cast<size_t>(wayPointIndex)];
      if (targetWayPoint) sendAgentTo(targetWayPoint->transform().position());
    }
  } else if (auto* handler = gameObject().getComponent<node_ConditionalWayPointHandler>()) {
    targetWayPoint = handler->myTargetWayPoint;
    if (targetWayPoint) sendAgentTo(targetWayPoint->transform().position());
  }
  setNavSpeed(speedSettings.walkSpeed);
}

Routine node_AIMovement::wanderSpotHit(float pointWaitTime, bool /*resumePatrol*/) {
  setNavSpeed(0);
  co_await wait::seconds(pointWaitTime);
  wanderSpotFound = false;
  timeOutClock = 0;
  searchWanderSpot();
  if (timeOutClock >= findWanderSpotTimeOutMax) {
    engine::Log::info("valid wander spot could not be found. Agent using guard mode.");
    useWander = false;
    useGuard = true;
    becomeGuardHere();
  }
  setNavSpeed(speedSettings.walkSpeed);
}

void node_AIMovement::becomeGuardHere() {
  GameObject& spot = world().createObject(gameObject().name() + " guard Spot");
  spot.transform().setPositionAndRotation(transform().position(), transform().rotation());
  guardSpot = spot;
  setNavSpeed(0);
}

// ---- losing the player ----------------------------------------------------------------------

Routine node_AIMovement::lostTrailTimeOut() {
  co_await wait::seconds(detectionSettings.searchTime);
  if (!canSeePlayer) {
    stopRoutine(playerGone);
    playerGone = startRoutine(playerEscaped());
  }
  lostTrailCheck = false;
}

Routine node_AIMovement::playerEscaped() {
  cancelInvoke();
  setNavSpeed(0);
  chase = false;
  attackOk = false;
  campLastKnownSpot = true;
  setMarkerColor(markerSettings.markerUnawareColor);
  co_await wait::seconds(detectionSettings.campTime);
  cautious = false;
  campLastKnownSpot = false;
  if (useNodeWander && !myNodes.empty()) {
    if (!nodeWanderSettings.followSequence)
      goalNode = randomNode();
    else
      goalNode = myNodes[static_cast<size_t>(nodeWanderSequenceID)];
    moveToGoalNode = true;
    if (goalNode) sendAgentTo(goalNode->transform().position());
  }
  if (useWayPoints && !wayPointSettings.useWayPointScript) {
    moveToWayPoint = true;
    startRoutine(wayPointHit(Random::range(wayPointSettings.patrolStopTimeLow, wayPointSettings.patrolStopTimeHigh), true));
  }
  if (useWander) moveToWanderSpot = true;
  if (useGuard) {
    returnToGuardSpot = true;
    if (guardSpot) sendAgentTo(guardSpot->transform().position());
  }
  if (useWander)
    startRoutine(wanderSpotHit(Random::range(wanderSettings.wanderPauseTimeLow, wanderSettings.wanderPauseTimeHigh), false));
  setNavSpeed(speedSettings.walkSpeed);
}

// ---- registration ---------------------------------------------------------------------------

HALVIK_COMPONENT(node_AIMovement) {
  using A = node_AIMovement;
  type.field("aiType", &A::aiType);
  type.field("interactionLayers", &A::interactionLayers);
  type.field("enemyLayers", &A::enemyLayers);
  type.field("myBody", &A::myBody);
  type.field("wanderSettings", &A::wanderSettings);
  type.field("nodeWanderSettings", &A::nodeWanderSettings);
  type.field("wayPointSettings", &A::wayPointSettings);
  type.field("speedSettings", &A::speedSettings);
  type.field("distanceSettings", &A::distanceSettings);
  type.field("markerSettings", &A::markerSettings);
  type.field("detectionSettings", &A::detectionSettings);
  type.field("advancedSettings", &A::advancedSettings);
  // Run-time state, settable like every public field (a scene may start an agent mid-chase).
  type.field("canSeePlayer", &A::canSeePlayer);
  type.field("chase", &A::chase);
  type.field("attackOk", &A::attackOk);
  type.field("pauseMovement", &A::pauseMovement);
  type.field("target", &A::target);
  type.field("targetWayPoint", &A::targetWayPoint);
  type.field("distance", &A::distance);
  type.field("stoppingDistance", &A::stoppingDistance);
  type.field("agent", &A::agent);
  type.field("adjustRotation", &A::adjustRotation);
  type.field("cautious", &A::cautious);
  type.field("campLastKnownSpot", &A::campLastKnownSpot);
  type.field("checkingForPlayer", &A::checkingForPlayer);
  type.field("lostTrailCheck", &A::lostTrailCheck);
  type.field("moveToGoalNode", &A::moveToGoalNode);
  type.field("moveToWanderSpot", &A::moveToWanderSpot);
  type.field("moveToWayPoint", &A::moveToWayPoint);
  type.field("returnToGuardSpot", &A::returnToGuardSpot);
  type.field("timerReset", &A::timerReset);
  type.field("useWander", &A::useWander);
  type.field("useWayPoints", &A::useWayPoints);
  type.field("useNodeWander", &A::useNodeWander);
  type.field("useGuard", &A::useGuard);
  type.field("wokenUp", &A::wokenUp);
  type.field("wanderSpotFound", &A::wanderSpotFound);
  type.field("isInFront", &A::isInFront);
  type.field("guardSpotDistance", &A::guardSpotDistance);
  type.field("m_TurnAmount", &A::m_TurnAmount);
  type.field("m_ForwardAmount", &A::m_ForwardAmount);
  type.field("nodeGoalDistance", &A::nodeGoalDistance);
  type.field("wayPointDistance", &A::wayPointDistance);
  type.field("wanderSpotDistance", &A::wanderSpotDistance);
  type.field("step", &A::step);
  type.field("reactionTime", &A::reactionTime);
  type.field("startTime", &A::startTime);
  type.field("tempReactionTime", &A::tempReactionTime);
  type.field("tempFloater", &A::tempFloater);
  type.field("xOffset", &A::xOffset);
  type.field("zOffset", &A::zOffset);
  type.field("myAnim", &A::myAnim);
  type.field("nManager", &A::nManager);
  type.field("findWanderSpotTimeOutMax", &A::findWanderSpotTimeOutMax);
  type.field("timeOutClock", &A::timeOutClock);
  type.field("nodeWanderSequenceID", &A::nodeWanderSequenceID);
  type.field("wayPointIndex", &A::wayPointIndex);
  type.field("myNodes", &A::myNodes);
  type.field("m_Rigidbody", &A::m_Rigidbody);
  type.field("goalNode", &A::goalNode);
  type.field("guardSpot", &A::guardSpot);
  type.field("wanderSpot", &A::wanderSpot);
  type.field("rotationTarget", &A::rotationTarget);
  type.field("signal", &A::signal);
  type.op("wakeUp", &A::wakeUp);
  type.op("alertOthers", &A::alertOthers);
  type.op("activateMark", &A::activateMark);
  type.op("lookAtPlayer", &A::lookAtPlayer);
  type.op("guardSpotHit", &A::guardSpotHit);
  type.op("pursuePlayer", &A::pursuePlayer);
  type.routine("updatePlayerPos", &A::updatePlayerPos);
  type.routine("wakeUpTimeOut", &A::wakeUpTimeOut);
}
