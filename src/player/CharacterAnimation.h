#pragma once
// CharacterAnimation: the local player's body leans with the view. Every frame the character's
// upper spine takes its own X and Y angles and the negated pitch of the first-person camera as
// its Z angle (with the rig's axes: looking down 20 degrees rolls the spine by -20), and the
// model's legacy clip animates the upper body through that spine.
//
// A character that is not the local player's never has CameraRotation set; its spine is left
// with its own pose rather than being given the all-zero rotation CameraRotation starts with.
//
// Engine moments: start (finds the animation controller, the character and, unless set, the
// camera rig carrying FPSCamera), update. Messages: none. Routines: none.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"

class CharacterSystem;

class CharacterAnimation : public engine::Component {
 public:
  engine::Ref<engine::GameObject> upperSpine;  // the spine bone that is turned; default none
  engine::Ref<engine::GameObject> headCamera;  // default: the FPSCamera rig among the children
  engine::Quaternion CameraRotation{0, 0, 0, 0};  // the spine's local rotation for this frame

  void start() override;
  void update() override;

 private:
  void UpdateHeadRotation(engine::Quaternion rotation) { CameraRotation = rotation; }
  engine::Ref<engine::Animator> animator;
  engine::Ref<CharacterSystem> character;
};
