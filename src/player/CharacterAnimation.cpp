/*
 * Works out a spine rotation from the camera for the local player and applies it every frame,
 * before the legacy clip's state is given the spine. CameraRotation carries the result from the
 * first step to the second, so a value set from elsewhere is applied too when the character is not
 * the local player's.
 */
#include "player/CharacterAnimation.h"

#include "kit/CharacterSystem.h"
#include "platform/animation/Animation.h"
#include "platform/core/Transform.h"
#include "player/FPSCamera.h"

using engine::Quaternion;

void CharacterAnimation::start() {
  animator = gameObject().getComponent<engine::Animator>();
  character = gameObject().getComponent<CharacterSystem>();
  if (!headCamera) {
    if (FPSCamera* rig = gameObject().getComponentInChildren<FPSCamera>(true)) headCamera = &rig->gameObject();
  }
}

void CharacterAnimation::update() {
  engine::GameObject* spine = upperSpine.get();
  // Without a spine nothing below runs, the legacy clip's setup included.
  if (!animator || !character || !spine) return;
  if (character->IsMine) {
    if (engine::GameObject* head = headCamera.get()) {
      // X and Y are read back from the spine each frame, so only Z is replaced.
      const engine::Vector3 own = spine->transform().localEulerAngles();
      const float pitch = head->transform().eulerAngles().x;
      UpdateHeadRotation(Quaternion::euler(own.x, own.y, -pitch));
    }
  }
  // All four components zero is "never set", not a rotation: the spine keeps its own pose.
  const Quaternion& r = CameraRotation;
  if (r.x != 0.0f || r.y != 0.0f || r.z != 0.0f || r.w != 0.0f) spine->transform().setLocalRotation(r);

  // The default clip is looked up again every frame, so a change of clip after start is picked up.
  if (auto* legacy = animator->gameObject().getComponent<engine::Animation>()) {
    if (engine::AnimationState* state = legacy->state(legacy->defaultClip())) state->addMixingTransform(spine->transform());
  }
}

HALVIK_COMPONENT(CharacterAnimation) {
  type.field("upperSpine", &CharacterAnimation::upperSpine);
  type.field("headCamera", &CharacterAnimation::headCamera);
  type.field("CameraRotation", &CharacterAnimation::CameraRotation);
}
