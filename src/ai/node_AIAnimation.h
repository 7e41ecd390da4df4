#pragma once
// node_AIAnimation: the bridge from the neighbour's brain to its animation controller. The
// brain's Move hands it the forward amount and heading error every frame; it feeds them to the
// controller's damped "Forward" and "Turn" parameters, makes the head look at a point above the
// player while chasing (with `useIK`), and turns the controller's root motion into the rigid
// body's horizontal velocity (the controller itself never moves the object).
//
// Engine moments: start (finds the brain, controller and body on its own object); the
// controller's root-motion and look-at requests (frame step 8, in that order).
// No messages, routines or invocations.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

class node_AIMovement;

class node_AIAnimation : public engine::Component,
                         public engine::AnimatorMoveListener,
                         public engine::AnimatorIKListener {
 public:
  bool useIK = false;    // the head looks at the player while chasing (rigs that support it)
  float lookOffset = 2;  // m above the player's position for the look-at point
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<node_AIMovement> aiM;
  engine::Ref<engine::Rigidbody> m_Rigidbody;

  void start() override;
  /// Called by node_AIMovement::Move every frame: forward amount, heading error (rad), damping
  /// time (s) and playback speed.
  void UpdateAnimator(float fAmount, float tAmount, float smooth, float animSpeed);
  /// Root-motion request: the clip's motion becomes the body's horizontal velocity.
  void onAnimatorMove(engine::Animator& animator) override;
  /// Look-at request: the head follows the player while chasing.
  void onAnimatorIK(engine::Animator& animator, int layerIndex) override;
};
