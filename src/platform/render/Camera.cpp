/*
 * Converts between world space, the view and screen pixels, taking the pose from the transform,
 * the lens from the fields and the screen size from the world's Gui at each call. Projection,
 * pointer rays and the projection matrix share tanHalfView, which keeps them in agreement.
 * worldToGuiPoint builds on worldToScreenPoint, and that on worldToViewportPoint.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Gui.h"

namespace engine {
namespace {

// Half-extents of the view at one metre in front of the camera.
Vector2 tanHalfView(const Camera& c) {
  // The clamp keeps the tangent finite and above zero, since callers divide by it. At 60 degrees
  // and 1920 x 1080 the result is about (1.026, 0.577).
  float fov = mathf::clamp(c.fieldOfView, 1e-3f, 179.0f);
  float ty = std::tan(fov * 0.5f * kDeg2Rad);
  return {ty * c.aspect(), ty};
}

}  // namespace

void Camera::awake() { world().system<RenderSystem>().add(*this); }

Camera* Camera::main(World& world) {
  for (GameObject* o : world.findWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

int Camera::pixelWidth() const { return world().gui().screenWidth(); }
int Camera::pixelHeight() const { return world().gui().screenHeight(); }
float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::worldToViewportPoint(Vector3 worldPoint) const {
  Vector3 local = transform().rotation().inverse() * (worldPoint - transform().position());
  // A point in the camera's own plane has no projection; nudging it keeps the answer finite
  // (far off-screen) instead of dividing by zero.
  float z = std::fabs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
  Vector2 t = tanHalfView(*this);
  // z is returned without the nudge and its sign matters: behind the camera the division mirrors x
  // and y, so such a point can still land inside 0..1.
  return {(local.x / (z * t.x) + 1.0f) * 0.5f, (local.y / (z * t.y) + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 worldPoint) const {
  Vector3 v = worldToViewportPoint(worldPoint);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector2 Camera::worldToGuiPoint(Vector3 worldPoint) const {
  Vector3 s = worldToScreenPoint(worldPoint);
  return {s.x, static_cast<float>(pixelHeight()) - s.y};
}

Ray Camera::screenPointToRay(Vector2 topLeftPixels) const {
  float w = static_cast<float>(std::max(1, pixelWidth()));
  float h = static_cast<float>(std::max(1, pixelHeight()));
  float nx = topLeftPixels.x / w * 2.0f - 1.0f;
  float ny = (h - topLeftPixels.y) / h * 2.0f - 1.0f;
  Vector2 t = tanHalfView(*this);
  Vector3 local{nx * t.x, ny * t.y, 1.0f};
  Quaternion rot = transform().rotation();
  // local has z = 1, so scaling it by nearClipPlane lands on the near plane; the unit-length
  // direction would not.
  return Ray{transform().position() + rot * (local * nearClipPlane), (rot * local).normalized()};
}

Matrix4x4 Camera::projectionMatrix() const {
  Vector2 t = tanHalfView(*this);
  float n = nearClipPlane, f = farClipPlane;
  Matrix4x4 p;
  p.m.fill(0);
  p.at(0, 0) = 1.0f / t.x;
  p.at(1, 1) = 1.0f / t.y;
  // Camera space looks along +z; clip w = z, depth -1 at the near plane and +1 at the far one.
  p.at(2, 2) = (f + n) / (f - n);
  // With near 0.3 and far 1000 the two depth terms are about 1.0006 and -0.6002, so z = 0.3 gives
  // -0.3, and dividing by w = 0.3 gives -1.
  p.at(2, 3) = -2.0f * f * n / (f - n);
  p.at(3, 2) = 1.0f;
  return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  Quaternion inv = transform().rotation().inverse();
  Matrix4x4 r = Matrix4x4::trs(Vector3::zero(), inv, Vector3::one());
  // Undoes the move in camera axes: the negated position is turned by the inverse rotation. The
  // transform's scale is left out, as in worldToViewportPoint.
  Vector3 t = inv * -transform().position();
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Camera, Camera) {
  type.field("fieldOfView", &engine::Camera::fieldOfView);
  type.field("nearClipPlane", &engine::Camera::nearClipPlane);
  type.field("farClipPlane", &engine::Camera::farClipPlane);
  type.field("depth", &engine::Camera::depth);
  type.field("backgroundColor", &engine::Camera::backgroundColor);
}
