#pragma once
// The neighbour's settings: the eight option groups of node_AIMovement, as
// level designers tune them in scene files ("wanderSettings": {"wanderRadius": 12}, ...).
// Plain records created with their owner; each field's default and unit stands beside it.
// Distances are metres, times seconds, `rotateSpeed` radians per second, the two turn speeds
// degrees per second per radian of heading error.
// No engine moments, messages or routines.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/math/Color.h"

class WanderOptions {
 public:
  float wanderPauseTimeLow = 3;   // s, shortest pause at a reached wander spot
  float wanderPauseTimeHigh = 6;  // s, longest pause
  float wanderRadius = 25;        // m, sphere around the agent in which new spots are sampled
};

class NodeWanderOptions {
 public:
  bool useNodeGroup = false;          // only the nodes whose group equals nodeGroupName
  std::string nodeGroupName;          // exact, case-sensitive group name
  bool followSequence = false;        // list order (patrol); otherwise a random node each time
  float nodeWanderPauseTimeLow = 6;   // s, shortest pause at a node
  float nodeWanderPauseTimeHigh = 6;  // s, longest pause
};

class WayPointOptions {
 public:
  float patrolStopTimeLow = 4;         // s, shortest stop at a way point
  float patrolStopTimeHigh = 8;        // s, longest stop
  bool useCustomWPTime = false;        // a stop time of its own for each way point
  std::vector<int> wayPointStopTime;   // whole s per way point; used only with one per way point
  bool useWayPointScript = false;      // node_ConditionalWayPointHandler drives the route
  std::vector<engine::Ref<engine::GameObject>> wayPoints;  // the patrol route, in order
};

class SpeedOptions {
 public:
  float chaseSpeed = 1;               // m/s, navigation speed while chasing
  float walkSpeed = 0.5f;             // m/s, navigation speed for every other movement
  float m_MovingTurnSpeed = 360;      // deg/s per rad, extra turn rate at full forward amount
  float m_StationaryTurnSpeed = 180;  // deg/s per rad, extra turn rate when not moving forward
  float m_MoveSpeedMultiplier = 1;    // scales the root-motion velocity
  float m_AnimSpeedMultiplier = 1;    // playback speed of the animation controller
  float rotateSpeed = 7;              // rad/s, body toward the player, guard toward its facing
  float smoothMove = 0.2f;            // s, damping time of "Forward" and "Turn"
};

class DistanceOptions {
 public:
  float stoppingDistanceHigh = 7;        // m, upper bound of the chase stopping distance
  float stoppingDistanceLow = 2.5f;      // m, lower bound
  float attackingDistance = 100;         // m, a chasing agent may attack within this
  float personalAwarenessDistance = 3;   // m, a visible player this close is noticed at once
};

class MarkerOptions {
 public:
  engine::Ref<engine::GameObject> myMark;  // optional marker above the head, with a renderer
  bool markActiveOnAlert = true;           // kept for the scenes; the marker always shows on alert
  engine::Color markerUnawareColor{0, 1, 0, 1};
  engine::Color markerCautionColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  engine::Color markerAttackColor{1, 0, 0, 1};
};

class DetectionOptions {
 public:
  bool omniVision = false;            // pursue at once within vision distance (also set by noise)
  float normalVisionDistance = 40;    // m, copied into visionDistance at start
  float pursueVisionDistance = 100;   // m, kept for the scenes; nothing reads it
  float visionDistance = 40;          // m, vision ray length and radius of the cautious zone
  float reactionTimeLow = 0.5f;       // s, shortest reaction time
  float reactionTimeHigh = 5;         // s, longest reaction time
  float reactionTimeSmooth = 0.15f;   // s per m of distance
  float searchTime = 10;              // s, chase goes on this long after sight is lost
  float campTime = 2;                 // s, standing at the last known spot
  bool alertOtherAgents = true;       // wake agents within 7 m repeatedly while chasing
  float heightOffset = 0;             // m, added to the player's height for the aim point
  engine::Ref<engine::GameObject> myEyes;  // origin of vision rays; required
};

class AdvancedOptions {
 public:
  bool holdGround = false;            // stopping distance becomes the distance at each pursuit start
  float wakeUpTimeOut = 60;           // s, further "wakeUp" messages are ignored this long
  bool debugTarget = false;           // debug lines from the eyes to the current target
  engine::Color debugColor{0, 0, 0, 0};
  float playerUpdateInterval = 0.1f;  // s between destination updates while chasing
  float stopDistanceAdjust = 0.5f;    // m, added to the agent's stopping distance in arrival tests
};

HALVIK_STRUCT(WanderOptions) {
  s.field("wanderPauseTimeLow", &WanderOptions::wanderPauseTimeLow);
  s.field("wanderPauseTimeHigh", &WanderOptions::wanderPauseTimeHigh);
  s.field("wanderRadius", &WanderOptions::wanderRadius);
}

HALVIK_STRUCT(NodeWanderOptions) {
  s.field("useNodeGroup", &NodeWanderOptions::useNodeGroup);
  s.field("nodeGroupName", &NodeWanderOptions::nodeGroupName);
  s.field("followSequence", &NodeWanderOptions::followSequence);
  s.field("nodeWanderPauseTimeLow", &NodeWanderOptions::nodeWanderPauseTimeLow);
  s.field("nodeWanderPauseTimeHigh", &NodeWanderOptions::nodeWanderPauseTimeHigh);
}

HALVIK_STRUCT(WayPointOptions) {
  s.field("patrolStopTimeLow", &WayPointOptions::patrolStopTimeLow);
  s.field("patrolStopTimeHigh", &WayPointOptions::patrolStopTimeHigh);
  s.field("useCustomWPTime", &WayPointOptions::useCustomWPTime);
  s.field("wayPointStopTime", &WayPointOptions::wayPointStopTime);
  s.field("useWayPointScript", &WayPointOptions::useWayPointScript);
  s.field("wayPoints", &WayPointOptions::wayPoints);
}

HALVIK_STRUCT(SpeedOptions) {
  s.field("chaseSpeed", &SpeedOptions::chaseSpeed);
  s.field("walkSpeed", &SpeedOptions::walkSpeed);
  s.field("m_MovingTurnSpeed", &SpeedOptions::m_MovingTurnSpeed);
  s.field("m_StationaryTurnSpeed", &SpeedOptions::m_StationaryTurnSpeed);
  s.field("m_MoveSpeedMultiplier", &SpeedOptions::m_MoveSpeedMultiplier);
  s.field("m_AnimSpeedMultiplier", &SpeedOptions::m_AnimSpeedMultiplier);
  s.field("rotateSpeed", &SpeedOptions::rotateSpeed);
  s.field("smoothMove", &SpeedOptions::smoothMove);
}

HALVIK_STRUCT(DistanceOptions) {
  s.field("stoppingDistanceHigh", &DistanceOptions::stoppingDistanceHigh);
  s.field("stoppingDistanceLow", &DistanceOptions::stoppingDistanceLow);
  s.field("attackingDistance", &DistanceOptions::attackingDistance);
  s.field("personalAwarenessDistance", &DistanceOptions::personalAwarenessDistance);
}

HALVIK_STRUCT(MarkerOptions) {
  s.field("myMark", &MarkerOptions::myMark);
  s.field("markActiveOnAlert", &MarkerOptions::markActiveOnAlert);
  s.field("markerUnawareColor", &MarkerOptions::markerUnawareColor);
  s.field("markerCautionColor", &MarkerOptions::markerCautionColor);
  s.field("markerAttackColor", &MarkerOptions::markerAttackColor);
}

HALVIK_STRUCT(DetectionOptions) {
  s.field("omniVision", &DetectionOptions::omniVision);
  s.field("normalVisionDistance", &DetectionOptions::normalVisionDistance);
  s.field("pursueVisionDistance", &DetectionOptions::pursueVisionDistance);
  s.field("visionDistance", &DetectionOptions::visionDistance);
  s.field("reactionTimeLow", &DetectionOptions::reactionTimeLow);
  s.field("reactionTimeHigh", &DetectionOptions::reactionTimeHigh);
  s.field("reactionTimeSmooth", &DetectionOptions::reactionTimeSmooth);
  s.field("searchTime", &DetectionOptions::searchTime);
  s.field("campTime", &DetectionOptions::campTime);
  s.field("alertOtherAgents", &DetectionOptions::alertOtherAgents);
  s.field("heightOffset", &DetectionOptions::heightOffset);
  s.field("myEyes", &DetectionOptions::myEyes);
}

HALVIK_STRUCT(AdvancedOptions) {
  s.field("holdGround", &AdvancedOptions::holdGround);
  s.field("wakeUpTimeOut", &AdvancedOptions::wakeUpTimeOut);
  s.field("debugTarget", &AdvancedOptions::debugTarget);
  s.field("debugColor", &AdvancedOptions::debugColor);
  s.field("playerUpdateInterval", &AdvancedOptions::playerUpdateInterval);
  s.field("stopDistanceAdjust", &AdvancedOptions::stopDistanceAdjust);
}
