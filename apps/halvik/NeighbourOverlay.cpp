#include "NeighbourOverlay.h"

#include <algorithm>

#include "ai/node_AIMovement.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

using namespace engine;

namespace {

const char* alertState(const node_AIMovement& ai) {
  if (ai.chase) return "chase";
  if (ai.campLastKnownSpot) return "camp";
  if (ai.lostTrailCheck) return "search";
  if (ai.checkingForPlayer) return "noticing";
  if (ai.cautious) return "cautious";
  return "patrol";
}

}  // namespace

void NeighbourOverlay::collect(World& world, DebugOverlayData& out) {
  for (node_AIMovement* ai : world.findObjectsOfType<node_AIMovement>()) {
    Color marker = ai->markerSettings.markerUnawareColor;
    if (GameObject* mark = ai->markerSettings.myMark.get())
      if (auto* r = mark->getComponent<Renderer>())
        if (const Material* m = r->drawnMaterial(0)) marker = m->color;
    marker.a = 1;
    const Vector3 head = ai->transform().position() + Vector3{0, 2.7f, 0};
    out.labels.push_back({head, alertState(*ai), marker});

    GameObject* eyes = ai->detectionSettings.myEyes.get();
    GameObject* target = ai->target.get();
    if (!eyes || !target) continue;
    const Vector3 from = eyes->transform().position();
    const Vector3 toTarget = target->transform().position() - from;
    const float reach = std::min(ai->detectionSettings.visionDistance, toTarget.magnitude());
    const Vector3 to = ai->hit.collider ? ai->hit.point : from + toTarget.normalized() * reach;
    out.lines.push_back({from, to, ai->canSeePlayer ? Color(1, 0.15f, 0.1f, 1) : Color(0.75f, 0.75f, 0.75f, 0.9f)});
  }
}
