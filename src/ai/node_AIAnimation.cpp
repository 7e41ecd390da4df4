#include "ai/node_AIAnimation.h"

#include "ai/node_AIMovement.h"
#include "platform/core/World.h"

using engine::Vector3;

void node_AIAnimation::start() {
  aiM = gameObject().getComponent<node_AIMovement>();
  m_Animator = gameObject().getComponent<engine::Animator>();
  m_Rigidbody = gameObject().getComponent<engine::Rigidbody>();
}

void node_AIAnimation::UpdateAnimator(float fAmount, float tAmount, float smooth, float animSpeed) {
  if (!m_Animator) return;
  const float dt = world().time().deltaTime;
  m_Animator->setFloat("Forward", fAmount, smooth, dt);
  m_Animator->setFloat("Turn", tAmount, smooth, dt);
  m_Animator->speed = animSpeed;
}

void node_AIAnimation::onAnimatorMove(engine::Animator& animator) {
  const float dt = world().time().deltaTime;
  if (dt <= 0 || !m_Rigidbody || !aiM) return;
  const Vector3 v = animator.deltaPosition() * aiM->speedSettings.m_MoveSpeedMultiplier / dt;
  m_Rigidbody->setVelocity({v.x, m_Rigidbody->velocity().y, v.z});
}

void node_AIAnimation::onAnimatorIK(engine::Animator& animator, int /*layerIndex*/) {
  if (!useIK || !aiM || !aiM->chase || !aiM->target) return;
  animator.setLookAtWeight(1);
  animator.setLookAtPosition(aiM->target->transform().position() + Vector3(0, lookOffset, 0));
}

HALVIK_COMPONENT(node_AIAnimation) {
  type.field("useIK", &node_AIAnimation::useIK);
  type.field("lookOffset", &node_AIAnimation::lookOffset);
  type.field("m_Animator", &node_AIAnimation::m_Animator);
  type.field("aiM", &node_AIAnimation::aiM);
  type.field("m_Rigidbody", &node_AIAnimation::m_Rigidbody);
}
