/*
 * Builds a run's trace one JSON line at a time and counts events by kind. Game code registers
 * source factories in a process-wide registry, and a TraceSystem turns them into its own sources
 * when constructed. Events are written as they are reported, while samples, the level and leftover
 * log lines go out at the end of the frame. Events, samples and log lines are built in the same
 * json_, so one line must be finished before the next begins.
 */
#include "platform/diagnostics/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/World.h"

namespace engine {
namespace {

struct Registry {
  int next = 1;
  std::map<std::string, TraceSourceFactory> sources;  // key order: the order in every sample
};

// A function-local static is built on first use, so file-scope initialisers in other source files
// can register whatever order they run in.
Registry& registry() {
  static Registry r;
  return r;
}

void writeField(TraceJson& j, const TraceField& f) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>)
          j.null(f.key);
        else
          j.field(f.key, v);
      },
      f.value);
}

constexpr double kTimeEpsilon = 1e-5;

}  // namespace

// Must run before a World's TraceSystem is constructed, since the registry is read only there.
// Registering a key again replaces its factory.
int registerTraceSource(std::string key, TraceSourceFactory make) {
  Registry& r = registry();
  r.sources[std::move(key)] = std::move(make);
  return r.next++;
}

void traceEvent(World& world, std::string_view kind, std::initializer_list<TraceField> fields) {
  if (TraceSystem* t = world.findSystem<TraceSystem>()) t->event(kind, fields);
}

// A factory may return null to stay out of this World; its key then appears in no sample.
TraceSystem::TraceSystem(World& world) : world_(world), log_(std::make_unique<LogCapture>()) {
  for (auto& [key, make] : registry().sources)
    if (auto source = make(world)) sources_.push_back({key, std::move(source)});
}

void TraceSystem::componentActivityChanged(Component& c, bool active) {
  for (Source& s : sources_) s.source->componentActivityChanged(c, active);
}

void TraceSystem::componentDestroyed(Component& c) { componentActivityChanged(c, false); }

TraceSystem::~TraceSystem() { close(); }

bool TraceSystem::open(const std::string& path, double every, std::initializer_list<TraceField> runFields,
                       std::string* error) {
  // Finishes an earlier trace first, even if the new path then fails to open. Counts and the
  // sample total carry on across files.
  close();
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) {
    if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
    return false;
  }
  every_ = every > 0 ? every : 0.1;
  // The grid point at or before now, so the first frame end is already due: opening at 0.25 s with
  // every = 0.1 gives 2, due since 0.2 s.
  nextSample_ = static_cast<int64_t>(std::floor(world_.time().time / every_ + kTimeEpsilon));
  json_.clear();
  json_.field("type", "run");
  json_.field("format", 1);
  json_.field("every", every_);
  for (const TraceField& f : runFields) writeField(json_, f);
  writeLine(json_.finish());
  return true;
}

void TraceSystem::close() {
  if (!out_.is_open()) return;
  drainLog();
  out_.close();
}

void TraceSystem::writeLine(const std::string& line) {
  if (!out_.is_open()) return;
  // One call into the stream per line: the object and its line break together.
  lineBuffer_.assign(line);
  lineBuffer_ += '\n';
  out_.write(lineBuffer_.data(), static_cast<std::streamsize>(lineBuffer_.size()));
}

void TraceSystem::beginEvent(TraceJson& j, std::string_view kind, double time) {
  j.clear();
  j.field("type", "event");
  j.field("t", time);
  j.field("frame", static_cast<int64_t>(world_.time().frameCount));
  j.field("event", kind);
}

// Takes the captured lines before checking the file, so lines logged while no trace is open don't
// turn up in a later one.
void TraceSystem::drainLog() {
  const std::vector<LogLine> lines = log_->take();
  if (lines.empty() || !out_.is_open()) return;
  for (const LogLine& l : lines) {
    if (l.frame && l.frame != &world_) continue;  // another World's frame wrote it
    beginEvent(json_, "log", l.time >= 0 ? l.time : world_.time().time);
    json_.field("level", Log::levelName(l.level));
    if (!l.object.empty()) json_.field("object", l.object);
    json_.field("text", l.text);
    if (!l.note.empty()) json_.field("note", l.note);
    writeLine(json_.finish());
  }
}

void TraceSystem::tally(std::string_view kind) {
  auto it = counts_.find(kind);
  if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
  ++it->second;
}

void TraceSystem::event(std::string_view kind, std::initializer_list<TraceField> fields) {
  tally(kind);
  if (!out_.is_open()) return;
  // Has to come before beginEvent, because it builds its own lines in json_.
  drainLog();  // lines logged before the event come before it
  beginEvent(json_, kind, world_.time().time);
  for (const TraceField& f : fields) writeField(json_, f);
  writeLine(json_.finish());
}

int64_t TraceSystem::count(std::string_view kind) const {
  auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

void TraceSystem::writeSample() {
  json_.clear();
  json_.field("type", "sample");
  json_.field("t", world_.time().time);
  json_.field("frame", static_cast<int64_t>(world_.time().frameCount));
  for (Source& s : sources_) {
    json_.key(s.key);
    // A source must not report events from sample(): event() would clear the half-built line.
    s.source->sample(json_);
    if (json_.keyPending()) json_.null({});  // a source with nothing to say
  }
  writeLine(json_.finish());
  ++samples_;
}

void TraceSystem::endOfFrame() {
  if (paused_) {
    log_->take();
    return;
  }
  // Runs without a file too, so watchers can still tally; events they raise land before this
  // frame's sample.
  for (Source& s : sources_) s.source->frameEnded(*this);
  drainLog();
  if (!out_.is_open()) return;
  // Checked after the file test, so a level loaded before open() stays pending and is written once
  // a trace exists.
  if (levelPending_) {
    levelPending_ = false;
    writeLevel();
  }
  const double t = world_.time().time;
  if (t + kTimeEpsilon < static_cast<double>(nextSample_) * every_) return;
  writeSample();
  // Jumps to the first grid point after t, so a long frame yields one sample, not a burst: with
  // every = 0.1 and t = 0.35 the next index is 4, and 0.3 is not made up.
  nextSample_ = static_cast<int64_t>(std::floor(t / every_ + kTimeEpsilon)) + 1;
}

void TraceSystem::sceneLoaded() {
  const SceneInfo& s = world_.scenes().activeScene();
  event("scene", {{"name", s.name}, {"file", s.file}});
  levelPending_ = true;
}

}  // namespace engine
