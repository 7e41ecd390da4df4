/*
 * These functions translate the brain's flags into the words and values of an AgentStateView, and
 * describeAgent gathers them in one pass without changing the agent. Several flags can be set at
 * once, so the order of the tests decides which state or mode is named.
 */
#include "ai/node_AIState.h"

#include <cmath>

#include "ai/node_AIMovement.h"
#include "platform/render/Renderer.h"

const char* alertStateName(AlertState state) {
  switch (state) {
    case AlertState::calm: return "calm";
    case AlertState::cautious: return "cautious";
    case AlertState::reacting: return "reacting";
    case AlertState::chasing: return "chasing";
    case AlertState::searching: return "searching";
    case AlertState::camping: return "camping";
  }
  return "calm";
}

AlertState alertStateOf(const node_AIMovement& a) {
  // Chase outranks the other flags: with chase, lostTrailCheck and cautious all set, the answer is
  // searching.
  if (a.chase) return a.lostTrailCheck ? AlertState::searching : AlertState::chasing;
  // A reaction wait may start while camping; it is the more urgent thing to show.
  if (a.checkingForPlayer) return AlertState::reacting;
  if (a.campLastKnownSpot) return AlertState::camping;
  if (a.cautious) return AlertState::cautious;
  return AlertState::calm;
}

const char* patrolModeName(const node_AIMovement& a) {
  // The use flags come before aiType because the mode in force can differ from the one asked for:
  // aiType wayPoints with only useWander set gives "wander".
  if (a.useGuard) return "guard";
  if (a.useWayPoints) return "wayPoints";
  if (a.useNodeWander) return "nodeWander";
  if (a.useWander) return "wander";
  switch (a.aiType) {  // before start-up: the mode asked for
    case node_AIMovement::AIType::nodeWander: return "nodeWander";
    case node_AIMovement::AIType::wayPoints: return "wayPoints";
    case node_AIMovement::AIType::guard: return "guard";
    case node_AIMovement::AIType::wander: break;
  }
  return "wander";
}

float facingOf(engine::Vector3 f) {
  // A forward pointing straight up or down has no heading, so it reports 0.
  if (f.x == 0 && f.z == 0) return 0;
  // Passing x before z puts 0 at +z: (1, 0, 0) gives 90, and (-1, 0, 0) gives -90, which becomes
  // 270 below.
  float deg = std::atan2(f.x, f.z) * 57.29577951308232f;
  if (deg < 0) deg += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float; returning 0 keeps the result
  // below 360.
  return deg >= 360.0f ? 0.0f : deg;
}

namespace {

const char* pathName(const engine::NavMeshAgent& nav) {
  if (!nav.hasPath()) return "none";
  switch (nav.pathStatus()) {
    case engine::NavPathStatus::Complete: return "complete";
    case engine::NavPathStatus::Partial: return "partial";
    case engine::NavPathStatus::Invalid: return "invalid";
  }
  return "none";
}

}  // namespace

AgentStateView describeAgent(const node_AIMovement& a) {
  AgentStateView v;
  const engine::GameObject& self = a.gameObject();
  v.name = self.name();
  v.position = self.transform().position();
  v.facing = facingOf(self.transform().forward());
  v.mode = patrolModeName(a);
  v.alert = alertStateOf(a);
  if (a.markerSettings.myMark)
    if (const auto* r = a.markerSettings.myMark->getComponent<engine::Renderer>())
      if (const engine::Material* m = r->drawnMaterial(0)) v.marker = m->color;
  v.distance = a.distance;
  // While chasing the brain keeps its own answer; otherwise its latest ray tells, as long as
  // the player is still within the distance at which it casts rays at all.
  if (a.chase)
    v.seesPlayer = a.canSeePlayer;
  else
    v.seesPlayer = a.target && a.hit.collider && a.distance < a.detectionSettings.visionDistance &&
                   a.hit.collider->gameObject().layer() == a.target->layer();
  if (a.agent) {
    v.path = pathName(*a.agent);
    // Without a path the destination stays empty, so readers must test it before use.
    if (a.agent->hasPath()) v.destination = a.agent->destination();
  }
  return v;
}
