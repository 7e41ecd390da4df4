// The trace: its numbers and strings are written the same way every time, samples fall on the
// game-time grid, events and log lines come in the order they happened, and counting works
// without a file.
#include "platform/diagnostics/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

TEST(TraceJson, NumbersAndStringsHaveOneSpellingEach) {
  // Values are rounded to three decimals and trailing zeros dropped, so 2/3 becomes 0.667 and
  // 0.0004 becomes 0. Negative zero, and negatives that round to zero, lose their sign. Infinity
  // and NaN, which JSON cannot express, become null.
  const std::pair<double, const char*> numbers[] = {
      {0, "0"},          {-0.0, "0"},          {1.5, "1.5"},       {-0.25, "-0.25"},  {0.0004, "0"},
      {-0.0004, "0"},    {0.0005, "0.001"},    {2.0 / 3, "0.667"}, {100, "100"},      {0.05, "0.05"},
      {1e300, "1.0000000000000001e+300"},   {1.0 / 0.0, "null"},  {0.0 / 0.0, "null"}, {123456.789, "123456.789"},
  };
  for (auto [v, text] : numbers) {
    // appendNumber adds to the string it is given, so each value needs an empty one.
    std::string out;
    TraceJson::appendNumber(out, v);
    EXPECT_EQ(out, text) << v;
  }
  std::string s;
  TraceJson::appendString(s, "a\"b\\c\nd\x01 ✓");
  EXPECT_EQ(s, R"("a\"b\\c\nd\u0001 ✓")");

  // The outer object is open from the start and closed by finish(), which is why only the inner
  // objects have begin and end calls. The writer places the commas itself.
  TraceJson j;
  j.field("t", 0.1);
  j.beginArray("agents");
  j.beginObject();
  j.field("name", "Neighbor");
  j.field("position", Vector3(1, 0, -2.5f));
  j.null("destination");
  j.endObject();
  j.endArray();
  j.key("player");
  j.beginObject();
  j.field("seen", true);
  j.endObject();
  EXPECT_EQ(j.finish(),
            R"({"t":0.1,"agents":[{"name":"Neighbor","position":[1,0,-2.5],"destination":null}],"player":{"seen":true}})");
}

// Writes a log line and then an event in the same update, so the trace test can check that their
// order is kept.
struct Probe : Component {
  void update() override {
    if (world().time().frameCount == 3) {
      Log::warning("before the bang");
      traceEvent(world(), "bang", {{"loud", true}, {"at", Vector3(1, 2, 3)}});
    }
  }
};
HALVIK_COMPONENT(Probe) {}

class Tracing : public WorldTest {
 protected:
  std::vector<std::string> readLines() {
    std::ifstream in(file_);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The initializer calls dataDir() while the fixture is being constructed, which works because
  // the base class part is complete by then.
  std::string file_ = (dataDir() / "trace.jsonl").string();
};

TEST_F(Tracing, SamplesFallOnTheGameTimeGridAndEventsKeepTheirOrder) {
  world().createObject("Probe").addComponent<Probe>();
  TraceSystem& trace = world().system<TraceSystem>();
  // The extra fields passed here end up behind the fixed ones in the first line of the file.
  ASSERT_TRUE(trace.open(file_, 0.1, {{"seed", 7}}, nullptr));
  frames(30);  // 0.5 s
  // The trace is closed before the file is read back.
  trace.close();
  const auto lines = readLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], R"({"type":"run","format":1,"every":0.1,"seed":7})");
  // Each sample is cut off before its frame number, leaving just type and time to compare. The
  // first frame is sampled at 1/60 s, off the grid; from then on samples fall at multiples of 0.1
  // s, that is frames 6, 12, 18, 24 and 30.
  std::vector<std::string> times;
  for (const std::string& l : lines)
    if (l.rfind(R"({"type":"sample")", 0) == 0) times.push_back(l.substr(0, l.find(",\"frame\"")));
  const std::vector<std::string> expected = {
      R"({"type":"sample","t":0.017)", R"({"type":"sample","t":0.1)", R"({"type":"sample","t":0.2)",
      R"({"type":"sample","t":0.3)",   R"({"type":"sample","t":0.4)", R"({"type":"sample","t":0.5)"};
  EXPECT_EQ(times, expected);
  // The log line written before the event comes before it, both in frame 3, before that
  // frame's sample.
  auto at = [&](const std::string& part) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return static_cast<int>(i);
    // A missing line gives -1, which is below every real index and would satisfy the order checks.
    // The ASSERT_GE lines rule that out first.
    return -1;
  };
  const int log = at(R"("event":"log","level":"warning","object":"Probe","text":"before the bang")");
  // Frame 3 is 3/60 s, written as 0.05.
  const int bang = at(R"("t":0.05,"frame":3,"event":"bang","loud":true,"at":[1,2,3])");
  ASSERT_GE(log, 0);
  ASSERT_GE(bang, 0);
  EXPECT_LT(log, bang);
  EXPECT_LT(bang, at(R"("type":"sample","t":0.1,)"));
  EXPECT_EQ(trace.count("bang"), 1);
}

TEST_F(Tracing, WithoutAFileEventsAreOnlyCountedAndWithoutTheSystemNothingHappens) {
  world().createObject("Probe").addComponent<Probe>();
  frames(5);  // no diagnostics: the event goes nowhere and nothing is created
  // findSystem only looks, while system<TraceSystem>() creates what it does not find; using the
  // latter here would spoil the check.
  EXPECT_EQ(world().findSystem<TraceSystem>(), nullptr);
  // A new world counts frames from the start again, so a new Probe reaches frame 3 once more, this
  // time with the system present.
  restartWorld();
  world().createObject("Probe").addComponent<Probe>();
  TraceSystem& trace = world().system<TraceSystem>();
  frames(5);
  EXPECT_EQ(trace.count("bang"), 1);
  EXPECT_EQ(trace.count("log"), 0);  // log lines are trace lines, not counted events
  EXPECT_FALSE(trace.isOpen());
}

TEST_F(Tracing, AnUnwritableFileIsReportedWithItsPath) {
  std::string err;
  // The folder does not exist, so opening fails; the last argument receives the reason.
  EXPECT_FALSE(world().system<TraceSystem>().open("/nonexistent-folder/t.jsonl", 0.1, {}, &err));
  EXPECT_NE(err.find("/nonexistent-folder/t.jsonl"), std::string::npos) << err;
}

}  // namespace
