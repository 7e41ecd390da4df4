#include "ai/node_AIHealth.h"

#include "ai/node_AIMovement.h"
#include "platform/core/World.h"

void node_AIHealth::awake() { aim = gameObject().getComponent<node_AIMovement>(); }

void node_AIHealth::Damage(float damage) {
  // Hits that arrive after the fatal one, before the object is gone at the end of the frame,
  // must not leave a second replacement behind.
  if (dead_) return;
  HP -= damage;
  if (HP <= 0) {
    dead_ = true;
    if (spawnOnDeath) world().instantiate(*spawnOnDeath, transform().position(), transform().rotation());
    world().destroy(gameObject());
    return;
  }
  if (aim && !aim->chase) aim->pursuePlayer(aim->playerVisible());
}

HALVIK_COMPONENT(node_AIHealth) {
  type.field("HP", &node_AIHealth::HP);
  type.field("spawnOnDeath", &node_AIHealth::spawnOnDeath);
  type.field("aim", &node_AIHealth::aim);
  type.op("Damage", &node_AIHealth::Damage);
}
