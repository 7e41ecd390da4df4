#pragma once
// Scripted way points: the handler that drives an agent whose way points are scripted, the
// conditional way points at which such an agent waits for a choice, a way point the player
// moves by tapping the floor, and a text shown while the agent stands.
//
// node_ConditionalWayPointHandler (on the agent, next to node_AIMovement): wake — takes the
//   agent's way-point list and first target; update — its own arrival test, and the release
//   of a conditional way point once a choice was made. It writes the agent's targetWayPoint,
//   navigation speed and destination.
// node_WayPointConditional (on each way point the handler targets): update — while an agent
//   stands here, the number keys 1..4 choose the next way point by the names "red", "blue",
//   "orange", "green".
// node_MoveWayPoint (on a way point): start — remembers its position and the agent's brain;
//   update — a pointer press or touch on a collider tagged "floor" moves the way point 1 m
//   above the point hit and re-sends the agent (its wayPointHit(0, true) routine).
// node_ConditionalText (on the agent): start — finds the brain; update — shows `demoText`
//   while the agent's navigation speed is 0.
// No messages or invocations.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

class node_AIMovement;

class node_ConditionalWayPointHandler : public engine::Component {
 public:
  engine::Ref<engine::GameObject> myTargetWayPoint;  // may be set in the scene as the first target
  bool usePatrol = false;     // after a plain way point, go on to the next of the list
  int wayPointIndex = 0;      // into myWayPoints
  std::vector<engine::Ref<engine::GameObject>> myWayPoints;  // the agent's wayPointSettings.wayPoints
  bool atWayPoint = false;    // kept for the scenes; nothing reads it
  bool atConditionalWayPoint = false;  // standing at a conditional way point, waiting for a choice
  engine::Ref<node_AIMovement> myaiMovement;
  float wayPointDistance = 0;  // m, agent to myTargetWayPoint

  void awake() override;
  void update() override;
  /// The arrival step at myTargetWayPoint.
  void wayPointHit();
};

class node_WayPointConditional : public engine::Component {
 public:
  bool conditionalWayPoint = false;  // an arriving agent waits here for a choice
  std::string wayPointName;          // "red", "blue", "orange" or "green"
  bool atThisWayPoint = false;       // an agent arrived and has not left yet
  std::vector<engine::Ref<engine::GameObject>> thingsWayPoints;  // that agent's way-point list
  engine::Ref<engine::GameObject> thingAtThisWayPoint;          // that agent
  engine::Ref<engine::GameObject> nextWayPointConditional;      // the way point chosen as next
  bool moveToNextWayPoint = false;   // a choice was made and not yet carried out

  void update() override;
};

class node_MoveWayPoint : public engine::Component {
 public:
  engine::Ref<engine::GameObject> myAI;  // the agent following this way point; required
  engine::Vector3 newPosition;           // the way point's latest position
  float tempMoveSpeed = 0;               // kept for the scenes; nothing reads it
  engine::Ref<node_AIMovement> myAIM;

  void start() override;
  void update() override;
};

class node_ConditionalText : public engine::Component {
 public:
  engine::Ref<engine::GameObject> demoText;  // shown while the agent stands
  engine::Ref<node_AIMovement> myaiMovement;

  void start() override;
  void update() override;
};
