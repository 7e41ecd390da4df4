#pragma once
// What the debug overlay shows (F3 in a window, or --debug-overlay): the navigation mesh, each
// agent's remaining path, and whatever the game's providers add, such as an agent's vision ray
// and its alert state as a coloured label above it. This is data only; the desktop backend
// draws it (lines over the 3D view, labels on the screen, frame time and fps in a corner).
//
// The engine fills the navigation part itself. Game code adds a DebugOverlayProvider to say
// more about its own objects, in its own words; the engine never learns the game's names.
// Providers are asked only while the overlay is on, once per drawn frame, after the frame's
// updates (so the lines match the picture).
//
// Engine moments: none (collect() is called by the backend at present time). Messages: none.
// Routines: none.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

class World;

struct OverlayLineRecord {
  Vector3 from, to;  // world space, metres
  Color color = Color::white();
};

struct OverlayLabel {
  Vector3 position;  // world space: the label is drawn centred on the point's screen position
  std::string text;  // UTF-8
  Color color = Color::white();
};

struct DebugOverlayData {
  std::vector<OverlayLineRecord> lines;
  std::vector<OverlayLabel> labels;
  void clear() {
    lines.clear();
    labels.clear();
  }
};

class DebugOverlayProvider {
 public:
  virtual ~DebugOverlayProvider() = default;
  /// Adds lines and labels for the current frame.
  virtual void collect(World& world, DebugOverlayData& out) = 0;
};

class DebugOverlay : public System {
 public:
  static constexpr Color kNavMeshColor{0.15f, 0.85f, 1.0f, 0.55f};
  static constexpr Color kAgentPathColor{1.0f, 0.85f, 0.1f, 0.95f};

  explicit DebugOverlay(World& world) : world_(world) {}

  void addProvider(std::shared_ptr<DebugOverlayProvider> provider) { providers_.push_back(std::move(provider)); }

  /// The overlay's data for this frame: navigation mesh and agent paths, then every provider's.
  const DebugOverlayData& collect();
  const DebugOverlayData& last() const { return data_; }

 private:
  World& world_;
  std::vector<std::shared_ptr<DebugOverlayProvider>> providers_;
  DebugOverlayData data_;
  std::vector<OverlayLineRecord> meshLines_;  // the mesh changes only when it bakes
  int meshBake_ = -1;
};

}  // namespace engine
