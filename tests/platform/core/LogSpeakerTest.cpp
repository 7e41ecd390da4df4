// Log lines written by components carry the game time and the object's name ahead of the
// message, whatever engine moment the component is in; the message itself stays as written.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

struct Talker : Component {
  Ref<GameObject> listener;
  void awake() override { Log::info("awake"); }
  void update() override {
    // Frame 2 at 60 frames a second is 2/60 s, which gives the 0.033 in the expected lines.
    if (world().time().frameCount != 2) return;
    Log::warning("update");
    // The handler runs on the listener in the middle of this update, so the line it writes must
    // carry the listener's name, not the sender's. The last argument makes a missing handler an
    // error. The object without a listener skips the send.
    if (listener) listener->sendMessage("Hear", {}, true);
    startRoutine(later());
  }
  Routine later() {
    // Counted from 2/60 s, a wait of 0.1 s ends at 8/60 s, the 0.133 of both routine lines.
    co_await wait::seconds(0.1f);
    Log::error("routine");
  }
  // The third argument stays out of the record's text, which is just "heard"; format() adds it in
  // brackets.
  void Hear() { Log::write(LogLevel::Info, "heard", "from the talker"); }
};

HALVIK_COMPONENT(Talker) { type.op("Hear", &Talker::Hear); }

using LogSpeakers = WorldTest;

TEST_F(LogSpeakers, EachLineNamesTheObjectWhoseComponentWroteItAndTheGameTime) {
  LogCapture log;
  GameObject& ear = world().createObject("Kitchen door");
  ear.addComponent<Talker>();
  GameObject& mouth = world().createObject("Neighbor");
  // awake has already run inside addComponent, before listener is set here, which is why its line
  // comes ahead of "outside".
  mouth.addComponent<Talker>().listener = &ear;
  Log::info("outside");
  frames(12);
  Log::info("outside again");

  struct Expected {
    const char* text;
    const char* object;
    const char* formatted;
  };
  // Lines are compared by index, so the order in this table is tested as well as the wording.
  const Expected expected[] = {
      {"awake", "Kitchen door", "[info] 0.000 Kitchen door: awake"},
      {"awake", "Neighbor", "[info] 0.000 Neighbor: awake"},
      {"outside", "", "[info] 0.000 outside"},
      {"update", "Kitchen door", "[warning] 0.033 Kitchen door: update"},
      {"update", "Neighbor", "[warning] 0.033 Neighbor: update"},
      {"heard", "Kitchen door", "[info] 0.033 Kitchen door: heard (from the talker)"},  // the receiver speaks
      {"routine", "Kitchen door", "[error] 0.133 Kitchen door: routine"},
      {"routine", "Neighbor", "[error] 0.133 Neighbor: routine"},
      {"outside again", "", "[info] 0.200 outside again"},
  };
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].formatted);
    EXPECT_EQ(lines[i].text, expected[i].text);
    EXPECT_EQ(lines[i].object, expected[i].object);
    EXPECT_EQ(Log::format(lines[i]), expected[i].formatted);
  }
}

TEST(LogClock, OnlyTheFirstWorldOwnsTheClockAndLinesWithoutOneHaveNoTime) {
  const bool echo = Log::echo();
  Log::setEcho(false);
  LogCapture log;
  {
    World first;
    World scratch;  // a checking world made while a game runs does not take over the clock
    first.step(0.5f);
    // Had this step moved the clock, the next line would not read 0.500.
    scratch.step(2.0f);
    Log::info("ticking");
  }
  // Both worlds are gone here, and the line must then leave the time out instead of printing
  // 0.000.
  Log::info("no world");
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Log::format(lines[0]), "[info] 0.500 ticking");
  EXPECT_EQ(Log::format(lines[1]), "[info] no world");
  Log::setEcho(echo);
}

}  // namespace
