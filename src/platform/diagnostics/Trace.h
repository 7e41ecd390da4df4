#pragma once
// The trace: a JSON Lines file of what happens in a run, for level designers and their tools
// (format: docs/trace-format.md; `halvik --trace FILE`). The first line describes the run; then
// samples every `every` seconds of game time and events as they happen, in the order they
// happened. Nothing in it depends on the wall clock or on memory addresses, so the same seed,
// input and content give the same bytes.
//
// The engine knows no game names: the game says what a sample holds and which events exist.
//   - A source (registerTraceSource, one instance per World with diagnostics) writes one value
//     of every sample under its key ("agents", "player"; sources run in key order), may look at
//     the world at the end of every frame to notice changes between samples (an agent's alert
//     state) and report them as events, and hears of components becoming active or inactive, so
//     it can keep its own list instead of searching the scene every frame.
//   - traceEvent(world, kind, fields) is the one call a component makes to report an event; it
//     costs a look-up when diagnostics are on and nothing else when they are off.
// The engine itself reports "scene" (a scene loaded), "level" (its static colliders and its
// navigation mesh, for plots) and "log" (every log line, with its level, object and note). Events are also counted by kind, so a run can end with a summary even
// without a trace file.
//
// Engine moments: endOfFrame (watchers, due samples, the frame's log lines), sceneLoaded.
// Messages: none. Routines: none.
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/System.h"
#include "platform/diagnostics/TraceJson.h"
#include "platform/services/Log.h"

namespace engine {

class World;

/// One field of an event: a key and a value of a plain kind.
struct TraceField {
  using Value = std::variant<std::nullptr_t, bool, int64_t, double, std::string, Vector3, Color>;
  TraceField(std::string_view k, bool v) : key(k), value(v) {}
  TraceField(std::string_view k, int v) : key(k), value(static_cast<int64_t>(v)) {}
  TraceField(std::string_view k, int64_t v) : key(k), value(v) {}
  TraceField(std::string_view k, float v) : key(k), value(static_cast<double>(v)) {}
  TraceField(std::string_view k, double v) : key(k), value(v) {}
  TraceField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
  TraceField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
  TraceField(std::string_view k, const std::string& v) : key(k), value(v) {}
  TraceField(std::string_view k, Vector3 v) : key(k), value(v) {}
  TraceField(std::string_view k, Color v) : key(k), value(v) {}
  TraceField(std::string_view k, std::nullptr_t) : key(k), value(nullptr) {}
  std::string_view key;
  Value value;
};

class TraceSystem;
class Component;

/// What one part of the game adds to the trace of one World.
class TraceSource {
 public:
  virtual ~TraceSource() = default;
  /// The end of every frame while the trace is not paused, before a due sample.
  virtual void frameEnded(TraceSystem& /*trace*/) {}
  /// This source's value of one sample: exactly one value (object, array or null) with an empty
  /// key, e.g. `out.beginArray(); ... out.endArray();`. Nothing written reads as null.
  virtual void sample(TraceJson& /*out*/) {}
  /// A component became active-and-enabled or stopped being so (also just before it goes).
  virtual void componentActivityChanged(Component& /*c*/, bool /*active*/) {}
};
using TraceSourceFactory = std::function<std::unique_ptr<TraceSource>(World& world)>;

/// Static registration from game code (a file-scope initialiser); `key` must be unique. Each
/// World's TraceSystem makes its own source with `make` when it is created.
int registerTraceSource(std::string key, TraceSourceFactory make);

/// Reports an event: written to the trace (when one is open) and counted. Does nothing when
/// the world runs without diagnostics.
void traceEvent(World& world, std::string_view kind, std::initializer_list<TraceField> fields = {});

class TraceSystem : public System {
 public:
  explicit TraceSystem(World& world);
  ~TraceSystem() override;

  /// Starts writing the trace to `path` (replacing the file), a sample every `every` seconds of
  /// game time from the end of the first frame on. False with `error` set when the file
  /// cannot be written. `runFields` go into the first line (seed, frame time).
  bool open(const std::string& path, double every, std::initializer_list<TraceField> runFields,
            std::string* error);
  bool isOpen() const { return out_.is_open(); }
  /// Writes what is pending and closes the file.
  void close();

  void event(std::string_view kind, std::initializer_list<TraceField> fields);
  /// Events reported so far, by kind (also without a trace file).
  int64_t count(std::string_view kind) const;
  /// Counts an occurrence without writing a line (what a watcher notices for the summary).
  void tally(std::string_view kind);
  /// Samples written so far.
  int64_t samples() const { return samples_; }

  /// While paused the end of a frame does nothing (no watchers, samples or log lines; the lines
  /// of the paused frames are dropped), as if the run had no diagnostics; events reported by
  /// components are still counted and written.
  void setPaused(bool paused) { paused_ = paused; }

  /// Writes one sample now (the runner's benchmarks and tests; endOfFrame does it when due).
  void writeSample();

  World& world() const { return world_; }

  void endOfFrame() override;
  void sceneLoaded() override;
  void componentActivityChanged(Component& c, bool active) override;
  void componentDestroyed(Component& c) override;

 private:
  void drainLog();
  void writeLevel();  // TraceLevel.cpp
  void writeLine(const std::string& line);
  void beginEvent(TraceJson& j, std::string_view kind, double time);

  World& world_;
  std::ofstream out_;
  double every_ = 0.1;
  int64_t nextSample_ = 0;  // index of the next sample on the grid 0, every, 2 every, ...
  int64_t samples_ = 0;
  bool levelPending_ = false;
  bool paused_ = false;  // a scene loaded; its "level" event is written at the frame's end
  std::map<std::string, int64_t, std::less<>> counts_;
  std::unique_ptr<LogCapture> log_;
  struct Source {
    std::string key;
    std::unique_ptr<TraceSource> source;
  };
  std::vector<Source> sources_;  // key order
  TraceJson json_;
  std::string lineBuffer_;
};

}  // namespace engine
