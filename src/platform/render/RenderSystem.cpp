#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {
namespace {

void describeMaterial(const Material* m, DrawRecord& d) {
  if (!m) return;
  d.material = m->name;
  d.color = m->color;
  d.shader = m->shaderName();
  d.texture = m->mainTexture ? m->mainTexture->name() : std::string();
}

}  // namespace

const DrawRecord* RenderFrame::find(std::string_view objectName) const {
  for (const DrawRecord& d : draws)
    if (d.object == objectName) return &d;
  return nullptr;
}

size_t RenderFrame::count(DrawKind kind) const {
  return static_cast<size_t>(std::count_if(draws.begin(), draws.end(), [kind](const DrawRecord& d) { return d.kind == kind; }));
}

void RenderSystem::render() {
  const double now = world_.time().time;
  frame_.frame = world_.time().frameCount;
  frame_.time = now;
  frame_.draws.clear();
  frame_.lights.clear();

  frame_.camera = CameraRecord{};
  // No camera has woken: there is no main camera to look for among the objects.
  if (Camera* cam = cameras_.items().empty() ? nullptr : Camera::main(world_)) {
    frame_.camera.camera = cam;
    frame_.camera.position = cam->transform().position();
    frame_.camera.rotation = cam->transform().rotation();
    frame_.camera.fieldOfView = cam->fieldOfView;
    frame_.camera.nearClipPlane = cam->nearClipPlane;
    frame_.camera.farClipPlane = cam->farClipPlane;
    frame_.camera.aspect = cam->aspect();
  }

  renderers_.forEachActive([&](Renderer& r) {
    // What there is to draw is known before a record is made: a renderer with nothing to draw
    // (a mesh renderer without its mesh, a line of one point) costs no record.
    auto* mr = dynamic_cast<MeshRenderer*>(&r);
    auto* sr = mr ? nullptr : dynamic_cast<SkinnedMeshRenderer*>(&r);
    auto* lr = mr || sr ? nullptr : dynamic_cast<LineRenderer*>(&r);
    const bool drawable = mr ? mr->mesh != nullptr : sr ? sr->sharedMesh != nullptr : lr && lr->positionCount() >= 2;
    if (!drawable) return;  // also a renderer kind this system does not know how to draw
    DrawRecord d;
    if (mr) {
      d.kind = DrawKind::Mesh;
      d.meshData = mr->mesh;
    } else if (sr) {
      d.kind = DrawKind::SkinnedMesh;
      d.meshData = sr->sharedMesh;
    } else {
      d.kind = DrawKind::Line;
      d.points = lr->worldPositions();
      d.width = lr->width;
    }
    d.renderer = &r;
    d.object = r.gameObject().name();
    if (d.meshData) d.mesh = d.meshData->name();
    describeMaterial(r.drawnMaterial(0), d);
    if (lr) d.color = d.color * lr->color;
    d.world = r.localToWorldMatrix();
    frame_.draws.push_back(std::move(d));
  });

  lights_.forEachActive([&](Light& l) {
    LightRecord rec;
    rec.light = &l;
    rec.object = l.gameObject().name();
    rec.type = l.type;
    rec.color = l.color;
    rec.intensity = l.intensity;
    rec.range = l.range;
    rec.spotAngle = l.spotAngle;
    rec.position = l.transform().position();
    rec.direction = l.transform().forward();
    frame_.lights.push_back(rec);
  });

  // Every line is drawn at least once, even one whose time ran out before the frame drew.
  std::erase_if(debugLines_, [now](const DebugLine& l) { return l.drawn && l.until < now; });
  for (DebugLine& l : debugLines_) l.drawn = true;
  frame_.debugLines = debugLines_;

  ++framesRendered_;
  if (device_) device_->drawFrame(frame_);
}

void RenderSystem::componentDestroyed(Component& c) {
  renderers_.remove(c) || lights_.remove(c) || cameras_.remove(c);
}

void RenderSystem::drawDebugLine(Vector3 from, Vector3 to, Color color, float duration) {
  debugLines_.push_back(DebugLine{from, to, color, world_.time().time + std::max(0.0f, duration)});
}

}  // namespace engine
