#pragma once
// What the debug overlay says about each neighbour: its alert state as a label above its head,
// in its marker's colour (the trace's words: "calm", "cautious", "reacting", "chasing",
// "searching", "camping"; src/ai/node_AIState.h), and its
// latest vision ray from the eyes (red while it sees the player, grey otherwise).
// Engine moments: none (DebugOverlay asks it while the overlay is on).
#include "platform/diagnostics/DebugOverlay.h"

class NeighbourOverlay : public engine::DebugOverlayProvider {
 public:
  void collect(engine::World& world, engine::DebugOverlayData& out) override;
};
