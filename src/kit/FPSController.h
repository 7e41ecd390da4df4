#pragma once
// FPSController: the kit's first-person controller. Input sources (the touch controller on the
// local character, the kit's own keyboard-and-mouse FPSInputController elsewhere) give it a
// move direction in the character's own axes, a jump input, a boost and a look input; once a
// frame it turns the body (yaw) and the camera rig (pitch, within the limits) by the look input
// and then steps the CharacterMotor with the move turned into world axes.
//
// Look: each frame, while MouseLock.mouseLocked is set, yaw grows by mouseDirection.x x
// sensitivityX x lookSpeed degrees and pitch by mouseDirection.y x sensitivityY x lookSpeed
// (positive looks up), pitch kept within minimumY..maximumY. The look axes give about 0.1 per
// pointer pixel, so at sensitivity 0.4 one pixel turns 0.2 degrees.
//
// Engine moments: awake (finds its motor, character and camera rig), onEnable/onDisable (takes
// over or hands back the motor's stepping), lateUpdate (look, then the motor's move: after every
// update hook, so inputs set by any component during the frame count in the same frame).
// Messages: none. Routines: none.
#include "kit/CharacterMotor.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "player/FPSCamera.h"

class CharacterSystem;

class FPSController : public engine::Component {
 public:
  float sensitivityX = 0.4f;       // look speed factor of the yaw (the control settings set it)
  float sensitivityY = 0.4f;       // look speed factor of the pitch
  float lookSpeed = 5.0f;          // degrees per unit of look input at sensitivity 1
  float minimumY = -80.0f;         // degrees: lowest pitch (looking down)
  float maximumY = 80.0f;          // degrees: highest pitch (looking up)
  engine::Vector2 mouseDirection;  // look input of this frame (x yaw, y pitch); used up by the frame
  engine::Ref<CharacterSystem> character;  // default: the CharacterSystem on this object
  engine::Ref<::FPSCamera> FPSCamera;      // default: the FPSCamera among this object's children
  engine::Ref<CharacterMotor> motor;       // default: the CharacterMotor on this object

  /// Wanted movement in the character's own axes (X sideways, Z forward), length up to 1, for
  /// this frame (a source gives it every frame it wants the character to move).
  void Move(engine::Vector3 direction) { moveDirection_ = direction; }
  void Jump(bool jump);
  /// Speed factor for this frame's move only.
  void Boost(float mult);
  /// Current pitch of the camera rig, degrees (positive up).
  float pitch() const { return pitch_; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void look();
  engine::Vector3 moveDirection_;
  float pitch_ = 0.0f;
};
