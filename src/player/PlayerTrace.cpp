// The local player in the trace (docs/trace-format.md): every sample gives the character's
// name, position and facing (null while there is none, e.g. between a catch and the respawn),
// and a "spawn" event marks each new character as it appears. A scene run without the player
// manager (--scene on a test level) is traced through its object tagged "Player".
#include "ai/node_AIState.h"
#include "game/Halvik.h"
#include "platform/core/System.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "player/LocalPlayer.h"
#include "player/PlayerManager.h"

namespace {

engine::GameObject* localCharacter(engine::World& world) {
  if (PlayerManager* manager = Halvik::playerManager.get())
    if (CharacterSystem* playing = manager->playingCharacter.get()) return &playing->gameObject();
  if (engine::GameObject* named = world.find(player::kLocalCharacterName)) return named;
  return world.findWithTagFirst("Player");
}

class PlayerWatch : public engine::System {
 public:
  explicit PlayerWatch(engine::World&) {}
  engine::Ref<engine::GameObject> last;
};

void watchPlayer(engine::World& world) {
  engine::GameObject* now = localCharacter(world);
  PlayerWatch& watch = world.system<PlayerWatch>();
  if (!now || watch.last.get() == now) return;
  watch.last = now;
  engine::traceEvent(world, "spawn", {{"name", now->name()}, {"position", now->transform().position()}});
}

void samplePlayer(engine::World& world, engine::TraceJson& out) {
  engine::GameObject* p = localCharacter(world);
  if (!p) {
    out.null({});
    return;
  }
  out.beginObject();
  out.field("name", p->name());
  out.field("position", p->transform().position());
  out.field("facing", facingOf(p->transform().forward()));
  out.endObject();
}

[[maybe_unused]] const int kPlayerSampler = engine::registerTraceSampler("player", samplePlayer);
[[maybe_unused]] const int kPlayerWatcher = engine::registerTraceWatcher(watchPlayer);

}  // namespace
