/*
 * Moves the camera once per frame in lateUpdate. The wheel first adjusts height and Space may flip
 * followTarget; then either the free branch adds input to movement and returns, or the follow
 * branch derives the position from the target. Both ease the camera's height by the same damping.
 */
#include "player/followCam.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

using engine::Vector3;

void followCam::start() {
  tempSpeed = speed;
  if (!followTarget) movement = transform().position();
}

void followCam::lateUpdate() {
  engine::Input& in = world().input();
  engine::Transform& cam = transform();
  const float dt = world().time().deltaTime;
  const float cameraY = cam.position().y;

  // Zoom; a height outside the limits is only brought back this frame.
  const float scroll = in.getAxisRaw("Mouse ScrollWheel");
  // Positive scroll lowers height: from 10 with camera Y 10, scroll 0.1 and dt 0.02, the change is
  // 0.02 * -1 * 50 = -1, giving 9.
  if (height >= kMinHeight && height <= kMaxHeight) height += dt * (-scroll * cameraY) * kScrollFactor;
  height = std::clamp(height, kMinHeight, kMaxHeight);

  if (in.getKeyDown(engine::KeyCode::Space)) followTarget = !followTarget;

  if (!followTarget) {
    // Computed from tempSpeed, so repeated presses do not multiply the boost.
    if (in.getKeyDown(engine::KeyCode::LeftShift)) speed = tempSpeed * kFastMoveFactor;
    if (in.getKeyUp(engine::KeyCode::LeftShift)) speed = tempSpeed;
    const Vector3 input(in.getAxis("Horizontal"), 0, in.getAxis("Vertical"));
    const float y = engine::mathf::lerp(cameraY, height, heightDamping * dt);
    movement += Vector3(input.x * speed * dt, 0, input.z * speed * dt);
    cam.setPosition({movement.x, y, movement.z});
    return;
  }

  engine::GameObject* t = target.get();
  if (!t) return;
  const Vector3 tp = t->transform().position();
  const float y = engine::mathf::lerp(cameraY, tp.y + height, heightDamping * dt);
  // Also moves the free-mode anchor, so switching modes continues from this X and Z.
  movement = Vector3(tp.x, y, tp.z - distance);
  cam.setPosition(movement);
  cam.lookAt(tp);
}

HALVIK_COMPONENT(followCam) {
  type.field("followTarget", &followCam::followTarget);
  type.field("target", &followCam::target);
  type.field("distance", &followCam::distance);
  type.field("height", &followCam::height);
  type.field("heightDamping", &followCam::heightDamping);
  type.field("rotationDamping", &followCam::rotationDamping);
  type.field("speed", &followCam::speed);
  type.field("tempSpeed", &followCam::tempSpeed);
  type.field("movement", &followCam::movement);
}
