#include "house/CatchTriggers.h"

#include "ai/node_AIMovement.h"
#include "house/ChaseWatchers.h"
#include "house/HouseLookups.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/physics/Collider.h"
#include "player/LocalPlayer.h"

void attacpl::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& walker = other.gameObject();
  if (!player::isLocalPlayerCharacter(walker)) return;
  const auto* brain = gameObject().getComponentInParent<node_AIMovement>();
  const engine::GameObject& catcher = brain ? brain->gameObject() : transform().root().gameObject();
  engine::traceEvent(world(), "catch", {{"by", catcher.name()}, {"player", walker.name()}});
  house::removeCaughtCharacter(walker);
  if (auto* music = gameObject().getComponentInParent<ActiveMusic>()) music->StopMusic();
}

void attacNe::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().compareTag("Enemy")) world().destroy(other.gameObject());
}

void AiDoorKill::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().compareTag("Door")) world().destroy(other.gameObject());
}

HALVIK_COMPONENT(attacpl) {}
HALVIK_COMPONENT(attacNe) {}
HALVIK_COMPONENT(AiDoorKill) {}
