#include "house/CatchTriggers.h"

#include "ai/node_AIMovement.h"
#include "game/Halvik.h"
#include "house/ChaseWatchers.h"
#include "house/HouseLookups.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/physics/Collider.h"
#include "player/LocalPlayer.h"
#include "player/PlayerManager.h"

namespace {
// True when the player's character is meeting the volume in the first physics step of its life:
// it was spawned inside it (the neighbour standing at the spawner right after a catch there).
bool appearedInside(const engine::World& world, const engine::GameObject& walker) {
  const PlayerManager* manager = Halvik::playerManager.get();
  const CharacterSystem* playing = manager ? manager->playingCharacter.get() : nullptr;
  if (!playing || &playing->gameObject() != &walker) return false;
  return world.time().fixedTime - manager->spawnFixedTime <= world.time().fixedDeltaTime * 1.5;
}
}  // namespace

void attacpl::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& walker = other.gameObject();
  if (!player::isLocalPlayerCharacter(walker)) return;
  // A character that appears inside the catch volume is not caught by appearing there, or every
  // new character would be caught the moment it spawns while the neighbour stands at the spawner;
  // it is caught when it walks into the neighbour, or the neighbour into it.
  if (appearedInside(world(), walker)) return;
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
