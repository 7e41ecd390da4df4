// The neighbour agents in the trace (docs/trace-format.md): every sample lists each active
// agent as describeAgent (node_AIState.h) sees it, and the end of every frame reports each
// change of an agent's alert state as an "alert" event, so a sighting's reaction time can be
// read to the frame, and what the agent's latest vision ray hit then (the player, or what hid
// the player from it when it lost the trail). It also counts, for the run summary, the times an agent noticed the player
// ("seen": from calm, cautious or camping into reacting or chasing) and the chases begun
// ("chase": into chasing from anything but searching).
#include <algorithm>
#include <memory>
#include <vector>

#include "ai/node_AIMovement.h"
#include "ai/node_AIState.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"

namespace {

void writeAgent(engine::TraceJson& out, const AgentStateView& v) {
  out.beginObject();
  out.field("name", v.name);
  out.field("position", v.position);
  out.field("facing", v.facing);
  out.field("mode", v.mode);
  out.field("alert", alertStateName(v.alert));
  if (v.marker)
    out.field("marker", *v.marker);
  else
    out.null("marker");
  out.field("seesPlayer", v.seesPlayer);
  out.field("distance", v.distance);
  if (v.destination)
    out.field("destination", *v.destination);
  else
    out.null("destination");
  out.field("path", v.path);
  out.endObject();
}

// The agents of a World and the alert state each showed last. The list follows components
// becoming active or inactive, so neither the per-frame watch nor a sample searches the scene.
class AgentTrace : public engine::TraceSource {
 public:
  explicit AgentTrace(engine::World& world) {
    for (node_AIMovement* a : world.findObjectsOfType<node_AIMovement>()) agents_.push_back({a, AlertState::calm});
  }

  void componentActivityChanged(engine::Component& c, bool active) override {
    auto* a = dynamic_cast<node_AIMovement*>(&c);
    if (!a) return;
    auto it = std::find_if(agents_.begin(), agents_.end(), [&](const Seen& s) { return s.agent.get() == a; });
    if (active && it == agents_.end()) agents_.push_back({a, AlertState::calm});
    if (!active && it != agents_.end()) agents_.erase(it);
  }

  void frameEnded(engine::TraceSystem& trace) override {
    for (Seen& seen : agents_) {
      node_AIMovement* a = seen.agent.get();
      if (!a || !a->hasStarted()) continue;
      const AlertState now = alertStateOf(*a);
      const AlertState before = seen.state;
      if (now == before) continue;
      seen.state = now;
      if (noticing(now) && !noticing(before) && before != AlertState::searching) trace.tally("seen");
      if (now == AlertState::chasing && before != AlertState::searching) trace.tally("chase");
      const engine::GameObject* rayHit = a->hit.gameObject.get();
      const engine::TraceField hitField = rayHit ? engine::TraceField("rayHit", rayHit->name())
                                                 : engine::TraceField("rayHit", nullptr);
      trace.event("alert", {{"agent", a->gameObject().name()},
                            {"from", alertStateName(before)},
                            {"to", alertStateName(now)},
                            {"position", a->transform().position()},
                            {"distance", a->distance},
                            {"reactionTime", a->tempReactionTime},
                            hitField});
    }
  }

  void sample(engine::TraceJson& out) override {
    out.beginArray();
    for (const Seen& seen : agents_)
      if (const node_AIMovement* a = seen.agent.get()) writeAgent(out, describeAgent(*a));
    out.endArray();
  }

 private:
  static bool noticing(AlertState s) { return s == AlertState::reacting || s == AlertState::chasing; }
  struct Seen {
    engine::Ref<node_AIMovement> agent;
    AlertState state;
  };
  std::vector<Seen> agents_;  // in the order they became active
};

[[maybe_unused]] const int kAgentTrace =
    engine::registerTraceSource("agents", [](engine::World& w) { return std::make_unique<AgentTrace>(w); });

}  // namespace
