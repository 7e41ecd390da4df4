// The local player in the trace (docs/trace-format.md): every sample gives the character's
// name, position and facing (null while there is none, e.g. between a catch and the respawn),
// and a "spawn" event marks each new character as it appears. A scene run without the player
// manager (--scene on a test level) is traced through its object tagged "Player".
#include <memory>

#include "ai/node_AIState.h"
#include "game/Halvik.h"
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

class PlayerTrace : public engine::TraceSource {
 public:
  explicit PlayerTrace(engine::World& world) : world_(world) {}

  void frameEnded(engine::TraceSystem& trace) override {
    engine::GameObject* now = localCharacter(world_);
    if (!now || last_.get() == now) return;
    last_ = now;
    trace.event("spawn", {{"name", now->name()}, {"position", now->transform().position()}});
  }

  void sample(engine::TraceJson& out) override {
    engine::GameObject* p = localCharacter(world_);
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

 private:
  engine::World& world_;
  engine::Ref<engine::GameObject> last_;
};

[[maybe_unused]] const int kPlayerTrace =
    engine::registerTraceSource("player", [](engine::World& w) { return std::make_unique<PlayerTrace>(w); });

}  // namespace
