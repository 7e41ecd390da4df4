// libFuzzer target for scripted input timelines (--input FILE): every input is a timeline's
// text. A refused one must say why on one clean line naming the file; an accepted one must be
// in time order and every event must play into a World's input without harm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzPromise.h"
#include "platform/core/World.h"
#include "platform/runner/InputScript.h"
#include "platform/services/Log.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = [] {
    Log::setEcho(false);
    return new World();
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  InputScriptResult r = parseInputScript(text, "fuzz.txt");
  if (!r.error.empty()) {
    fuzz::requireGoodError(r.error, "fuzz.txt:");
    fuzz::require(r.events.empty(), "a refused timeline has no events");
    return 0;
  }
  for (size_t i = 1; i < r.events.size(); ++i)
    fuzz::require(r.events[i - 1].time <= r.events[i].time, "events are in time order");
  for (InputEvent& e : r.events) {
    fuzz::require(std::isfinite(e.time) && e.time >= 0, "an event time is finite and >= 0");
    fuzz::require(std::isfinite(e.value) && std::isfinite(e.x) && std::isfinite(e.y), "event values are finite");
    e.time = 0;  // play everything now
  }
  world->system<InputScriptPlayer>().setEvents(std::move(r.events));
  world->step(1.0f / 60);
  fuzz::require(world->system<InputScriptPlayer>().finished(), "every due event is played");
  return 0;
}
