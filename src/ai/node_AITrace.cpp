// The neighbour agents in the trace (docs/trace-format.md): every sample lists each active
// agent as describeAgent (node_AIState.h) sees it, and the end of every frame reports each
// change of an agent's alert state as an "alert" event, so a sighting's reaction time can be
// read to the frame. It also counts, for the run summary, the times an agent noticed the player
// ("seen": from calm, cautious or camping into reacting or chasing) and the chases begun
// ("chase": into chasing from anything but searching).
#include <algorithm>
#include <vector>

#include "ai/node_AIMovement.h"
#include "ai/node_AIState.h"
#include "platform/core/System.h"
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

// Last alert state of each agent, per World.
class AgentAlertWatch : public engine::System {
 public:
  explicit AgentAlertWatch(engine::World&) {}
  struct Seen {
    engine::Ref<node_AIMovement> agent;
    AlertState state;
  };
  std::vector<Seen> agents;
};

bool noticing(AlertState s) { return s == AlertState::reacting || s == AlertState::chasing; }

void watchAgents(engine::World& world) {
  auto* trace = world.findSystem<engine::TraceSystem>();
  if (!trace) return;
  AgentAlertWatch& watch = world.system<AgentAlertWatch>();
  std::erase_if(watch.agents, [](const AgentAlertWatch::Seen& s) { return !s.agent; });
  for (node_AIMovement* a : world.findObjectsOfType<node_AIMovement>()) {
    if (!a->hasStarted()) continue;
    const AlertState now = alertStateOf(*a);
    auto it = std::find_if(watch.agents.begin(), watch.agents.end(),
                           [&](const AgentAlertWatch::Seen& s) { return s.agent.get() == a; });
    const AlertState before = it == watch.agents.end() ? AlertState::calm : it->state;
    if (it == watch.agents.end())
      watch.agents.push_back({engine::Ref<node_AIMovement>(a), now});
    else
      it->state = now;
    if (now == before) continue;
    if (noticing(now) && !noticing(before) && before != AlertState::searching) trace->tally("seen");
    if (now == AlertState::chasing && before != AlertState::searching) trace->tally("chase");
    engine::traceEvent(world, "alert",
                       {{"agent", a->gameObject().name()},
                        {"from", alertStateName(before)},
                        {"to", alertStateName(now)},
                        {"position", a->transform().position()},
                        {"distance", a->distance},
                        {"reactionTime", a->tempReactionTime}});
  }
}

void sampleAgents(engine::World& world, engine::TraceJson& out) {
  out.beginArray();
  for (node_AIMovement* a : world.findObjectsOfType<node_AIMovement>()) writeAgent(out, describeAgent(*a));
  out.endArray();
}

[[maybe_unused]] const int kAgentSampler = engine::registerTraceSampler("agents", sampleAgents);
[[maybe_unused]] const int kAgentWatcher = engine::registerTraceWatcher(watchAgents);

}  // namespace
