/*
 * Moves an agent between way points through flags shared by two components. On arrival the handler
 * stops the agent and hands the way point its list; the way point's update turns a key press into
 * a chosen successor; the handler's update then picks up that choice and sends the agent on.
 * Navigation speed 0 marks a standing agent: it keeps the arrival from firing again, and the text
 * component goes by it too. The movable way point works apart from this and restarts the agent's
 * own routine.
 */
#include "ai/node_WayPoints.h"

#include "ai/node_AIMovement.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

using engine::GameObject;
using engine::Vector3;

// ---- node_ConditionalWayPointHandler --------------------------------------------------------

void node_ConditionalWayPointHandler::awake() {
  myaiMovement = gameObject().getComponent<node_AIMovement>();
  if (!myaiMovement) return;
  // This is a copy, so later changes to the agent's own list do not reach the handler.
  myWayPoints = myaiMovement->wayPointSettings.wayPoints;
  // With usePatrol the first list entry replaces a target set in the scene; without it, that
  // target stands.
  if ((!myTargetWayPoint || usePatrol) && !myWayPoints.empty()) myTargetWayPoint = myWayPoints[0];
}

void node_ConditionalWayPointHandler::update() {
  node_AIMovement* ai = myaiMovement.get();
  if (!ai || !ai->agent) return;
  engine::NavMeshAgent& nav = *ai->agent;
  if (myTargetWayPoint) {
    wayPointDistance = Vector3::distance(ai->transform().position(), myTargetWayPoint->transform().position());
    // With a stopping distance of 0.5 and an adjustment of 0.25, arrival counts from 0.75 m. The
    // speed test makes it fire once, because wayPointHit sets the speed to 0.
    if (wayPointDistance <= nav.stoppingDistance + ai->advancedSettings.stopDistanceAdjust && nav.speed != 0.0f)
      wayPointHit();
  }
  if (atConditionalWayPoint && myTargetWayPoint) {
    auto* wpc = myTargetWayPoint->getComponent<node_WayPointConditional>();
    if (wpc && wpc->moveToNextWayPoint) {
      // Both flags are cleared before the target changes, so a later visit to this way point waits
      // for a fresh choice.
      wpc->atThisWayPoint = false;
      wpc->moveToNextWayPoint = false;
      myTargetWayPoint = wpc->nextWayPointConditional;
      ai->targetWayPoint = myTargetWayPoint;
      // wayPointHit stopped the agent; without this it would have a destination but stand still,
      // and the arrival test above would stay off.
      nav.speed = ai->speedSettings.walkSpeed;
      if (myTargetWayPoint) nav.setDestination(myTargetWayPoint->transform().position());
      atConditionalWayPoint = false;
    }
  }
}

void node_ConditionalWayPointHandler::wayPointHit() {
  node_AIMovement* ai = myaiMovement.get();
  if (!ai || !ai->agent || !myTargetWayPoint) return;
  engine::NavMeshAgent& nav = *ai->agent;
  nav.speed = 0;
  auto* wpc = myTargetWayPoint->getComponent<node_WayPointConditional>();
  if (wpc) {
    // This flag opens the key handling in the way point's update, which searches the list handed
    // over below.
    wpc->atThisWayPoint = true;
    wpc->thingAtThisWayPoint = &ai->gameObject();
    wpc->thingsWayPoints = myWayPoints;
  }
  const bool conditional = wpc && wpc->conditionalWayPoint;
  if (conditional) atConditionalWayPoint = true;
  // Without patrol the agent stays here at speed 0. With it the index advances first: in a list of
  // three, 2 becomes 3 and wraps to 0.
  if (!usePatrol) return;
  // A scene may set the index; one outside the list starts the round again.
  if (++wayPointIndex >= static_cast<int>(myWayPoints.size()) || wayPointIndex < 0) wayPointIndex = 0;
  // The index has already moved on, but here the next target comes from the player's choice, so
  // the agent keeps waiting.
  if (conditional) return;
  // A plain way point is left at once, so it must not go on listening for keys.
  if (wpc) wpc->atThisWayPoint = false;
  // For an empty list the index was reset to 0, which would still be out of range below.
  if (myWayPoints.empty()) return;
  myTargetWayPoint = myWayPoints[static_cast<size_t>(wayPointIndex)];
  ai->targetWayPoint = myTargetWayPoint;
  nav.speed = ai->speedSettings.walkSpeed;
  if (myTargetWayPoint) nav.setDestination(myTargetWayPoint->transform().position());
}

// ---- node_WayPointConditional ---------------------------------------------------------------

void node_WayPointConditional::update() {
  if (!atThisWayPoint) return;
  static constexpr struct {
    engine::KeyCode key;
    const char* word;
  } kChoices[] = {{engine::KeyCode::Alpha1, "red"},
                  {engine::KeyCode::Alpha2, "blue"},
                  {engine::KeyCode::Alpha3, "orange"},
                  {engine::KeyCode::Alpha4, "green"}};
  engine::Input& input = world().input();
  for (const auto& choice : kChoices) {
    if (!input.getKeyDown(choice.key)) continue;
    for (auto& wp : thingsWayPoints) {
      // Skipping its own object keeps a way point from choosing itself as the next one.
      if (!wp || wp.get() == &gameObject()) continue;
      auto* other = wp->getComponent<node_WayPointConditional>();
      if (other && other->wayPointName == choice.word) {
        // The search does not stop at a match: if several way points carry the word, the last in
        // the list wins. Without a match the agent goes on waiting.
        nextWayPointConditional = wp;
        moveToNextWayPoint = true;
      }
    }
  }
}

// ---- node_MoveWayPoint ----------------------------------------------------------------------

void node_MoveWayPoint::start() {
  newPosition = transform().position();
  if (myAI) myAIM = myAI->getComponent<node_AIMovement>();
}

void node_MoveWayPoint::update() {
  engine::Input& input = world().input();
  engine::Vector2 pointer;
  bool pressed = false;
  // The mouse button comes first; touches are looked at only without it, and the first one that
  // began this frame is used.
  if (input.getMouseButtonDown(0)) {
    pressed = true;
    pointer = input.mousePosition();
  } else {
    for (const engine::Touch& t : input.touches())
      if (t.phase == engine::TouchPhase::Began) {
        pressed = true;
        pointer = t.position;
        break;
      }
  }
  if (!pressed) return;
  engine::RaycastHit floorHit;
  engine::Camera* cam = engine::Camera::main(world());
  if (!cam) return;
  const engine::Ray ray = cam->screenPointToRay(pointer);
  if (!engine::Physics::raycast(world(), ray.origin, ray.direction, floorHit)) return;
  if (!floorHit.collider || !floorHit.collider->gameObject().compareTag("floor")) return;
  // A hit at (3, 0, 5) puts the way point at (3, 1, 5).
  newPosition = floorHit.point + Vector3(0, 1, 0);
  transform().setPosition(newPosition);
  // The routine starts after the move, so it finds the way point in its new place.
  if (myAIM) myAIM->startRoutine(myAIM->wayPointHit(0, true));
}

// ---- node_ConditionalText -------------------------------------------------------------------

void node_ConditionalText::start() { myaiMovement = gameObject().getComponent<node_AIMovement>(); }

void node_ConditionalText::update() {
  if (!myaiMovement || !myaiMovement->agent || !demoText) return;
  const float speed = myaiMovement->agent->speed;
  // The activeSelf tests limit setActive to the frames in which the agent stops or sets off.
  if (speed == 0.0f && !demoText->activeSelf())
    demoText->setActive(true);
  else if (speed != 0.0f && demoText->activeSelf())
    demoText->setActive(false);
}

// ---- registration ---------------------------------------------------------------------------

HALVIK_COMPONENT(node_ConditionalWayPointHandler) {
  type.field("myTargetWayPoint", &node_ConditionalWayPointHandler::myTargetWayPoint);
  type.field("usePatrol", &node_ConditionalWayPointHandler::usePatrol);
  type.field("wayPointIndex", &node_ConditionalWayPointHandler::wayPointIndex);
  type.field("myWayPoints", &node_ConditionalWayPointHandler::myWayPoints);
  type.field("atWayPoint", &node_ConditionalWayPointHandler::atWayPoint);
  type.field("atConditionalWayPoint", &node_ConditionalWayPointHandler::atConditionalWayPoint);
  type.field("myaiMovement", &node_ConditionalWayPointHandler::myaiMovement);
  type.field("wayPointDistance", &node_ConditionalWayPointHandler::wayPointDistance);
  // Registered by name, so a call can also come from outside update; wayPointHit therefore depends
  // on its own checks of brain, agent and target.
  type.op("wayPointHit", &node_ConditionalWayPointHandler::wayPointHit);
}

HALVIK_COMPONENT(node_WayPointConditional) {
  type.field("conditionalWayPoint", &node_WayPointConditional::conditionalWayPoint);
  type.field("wayPointName", &node_WayPointConditional::wayPointName);
  type.field("atThisWayPoint", &node_WayPointConditional::atThisWayPoint);
  type.field("thingsWayPoints", &node_WayPointConditional::thingsWayPoints);
  type.field("thingAtThisWayPoint", &node_WayPointConditional::thingAtThisWayPoint);
  type.field("nextWayPointConditional", &node_WayPointConditional::nextWayPointConditional);
  type.field("moveToNextWayPoint", &node_WayPointConditional::moveToNextWayPoint);
}

HALVIK_COMPONENT(node_MoveWayPoint) {
  type.field("myAI", &node_MoveWayPoint::myAI);
  type.field("newPosition", &node_MoveWayPoint::newPosition);
  type.field("tempMoveSpeed", &node_MoveWayPoint::tempMoveSpeed);
  type.field("myAIM", &node_MoveWayPoint::myAIM);
}

HALVIK_COMPONENT(node_ConditionalText) {
  type.field("demoText", &node_ConditionalText::demoText);
  type.field("myaiMovement", &node_ConditionalText::myaiMovement);
}
