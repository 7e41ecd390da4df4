/*
 * Turns each node_AIMovement in the world into one label and, when it has both eyes and a target,
 * one line, appending both to the caller's overlay data.
 */
#include "NeighbourOverlay.h"

#include <algorithm>

#include "ai/node_AIMovement.h"
#include "ai/node_AIState.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

using namespace engine;

void NeighbourOverlay::collect(World& world, DebugOverlayData& out) {
  for (node_AIMovement* ai : world.findObjectsOfType<node_AIMovement>()) {
    // The same words as the trace (node_AIState.h), so the overlay and a plot agree.
    const AgentStateView state = describeAgent(*ai);
    Color marker = state.marker.value_or(ai->markerSettings.markerUnawareColor);
    // Forces full alpha, so a marker colour with a low alpha still gives an opaque label.
    marker.a = 1;
    const Vector3 head = state.position + Vector3{0, 2.7f, 0};
    out.labels.push_back({head, alertStateName(state.alert), marker});

    GameObject* eyes = ai->detectionSettings.myEyes.get();
    GameObject* target = ai->target.get();
    // The label is already pushed, so such an agent loses only its ray.
    if (!eyes || !target) continue;
    const Vector3 from = eyes->transform().position();
    const Vector3 toTarget = target->transform().position() - from;
    // Length used when nothing was hit: with a vision distance of 6, a target 10 away gives 6, one
    // 4 away gives 4.
    const float reach = std::min(ai->detectionSettings.visionDistance, toTarget.magnitude());
    const Vector3 to = ai->hit.collider ? ai->hit.point : from + toTarget.normalized() * reach;
    out.lines.push_back({from, to, ai->canSeePlayer ? Color(1, 0.15f, 0.1f, 1) : Color(0.75f, 0.75f, 0.75f, 0.9f)});
  }
}
