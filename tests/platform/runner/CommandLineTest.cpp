// The command line: every option, every bad argument, and the executable's exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/runner/CommandLine.h"
#include "platform/runner/InputScript.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(CommandLine, ParsesEveryOption) {
  auto r = parseCommandLine({"--headless", "--scene", "house", "--seconds", "2.5", "--seed", "42", "--data-dir",
                             "/tmp/d", "--log-file", "/tmp/l.txt", "--input", "in.txt", "--frame-time", "0.02"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.scene, "house");
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.logFile, "/tmp/l.txt");
  EXPECT_EQ(r.options.inputFile, "in.txt");
  EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
}

TEST(CommandLine, BadArgumentsGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "halvik: unknown option \"--bogus\""},
      {{"--seconds"}, "halvik: option --seconds needs a value"},
      {{"--seconds", "soon"}, "halvik: --seconds needs a number of seconds >= 0, not \"soon\""},
      {{"--seconds", "-1"}, "halvik: --seconds needs a number of seconds >= 0, not \"-1\""},
      {{"--seconds", "nan"}, "halvik: --seconds needs a number of seconds >= 0, not \"nan\""},
      {{"--seed", "1e3"}, "halvik: --seed needs a whole number >= 0, not \"1e3\""},
      {{"--scene", "--headless"}, "halvik: option --scene needs a value"},
      {{"--frame-time", "0"}, "halvik: --frame-time needs seconds in (0, 1], not \"0\""},
      {{"--scene", "a", "--play", "b"}, "halvik: --scene and --play cannot be used together"},
      {{"--trace-every", "0"}, "halvik: --trace-every needs seconds in (0, 3600], not \"0\""},
      {{"--trace"}, "halvik: option --trace needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(parseCommandLine(c.args).error, c.error);
  }
}

TEST(InputScript, ParsesTheTimelineInTimeOrder) {
  auto r = parseInputScript(
      "# comment\n"
      "2 click Resume game\n"
      "0.5 axis Horizontal -1\n"
      "1 hold W\n"
      "1.5 press Escape\n"
      "3 button Jump press\n"
      "4 tap 10 20\n",
      "in.txt");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.events.size(), 6u);
  EXPECT_EQ(r.events[0].kind, InputEvent::Kind::Axis);
  EXPECT_FLOAT_EQ(r.events[0].value, -1);
  EXPECT_EQ(r.events[3].kind, InputEvent::Kind::Click);
  EXPECT_EQ(r.events[3].name, "Resume game");
  EXPECT_EQ(r.events[5].kind, InputEvent::Kind::Tap);
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"soon hold W", "in.txt:1: expected a game time in seconds >= 0"},
      {"1 hold NoSuchKey", "in.txt:1: \"hold\" takes one key name"},
      {"1 axis Horizontal", "in.txt:1: \"axis\" takes a name and a value"},
      {"\n\n1 jump", "in.txt:3: unknown action \"jump\""},
      {"1 button Jump maybe", "in.txt:1: \"button\" takes a button name and hold, release or press"},
      {"1 click", "in.txt:1: \"click\" takes the text of an interface button"},
  };
  for (auto [text, prefix] : cases) {
    SCOPED_TRACE(text);
    auto r = parseInputScript(text, "in.txt");
    EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
    EXPECT_TRUE(r.events.empty());
  }
}

class InputScriptPlayback : public testing_support::WorldTest {};

TEST_F(InputScriptPlayback, EventsApplyAtTheirFrame) {
  auto r = parseInputScript("0.1 hold W\n0.2 release W\n", "in.txt");
  world().system<InputScriptPlayer>().setEvents(r.events);
  frames(5);  // 0.083 s
  EXPECT_FALSE(world().input().getKey(KeyCode::W));
  frames(1);  // 0.1 s
  EXPECT_TRUE(world().input().getKey(KeyCode::W));
  EXPECT_TRUE(world().input().getKeyDown(KeyCode::W));
  frames(6);
  EXPECT_FALSE(world().input().getKey(KeyCode::W));
}

int runHalvik(const std::string& args) {
  std::string cmd = std::string(HALVIK_BINARY) + " " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Executable, ExitCodes) {
  testing_support::TempDir empty, data;
  std::filesystem::create_directories(empty.path() / "scenes");
  std::ofstream(empty.path() / "scenes" / "build.json") << R"({"scenes": []})";
  const std::string common = " --assets " + empty.path().string() + " --data-dir " + data.path().string();
  EXPECT_EQ(runHalvik("--headless --seconds 2" + common), 0) << "an empty build list runs and quits";
  EXPECT_EQ(runHalvik("--bogus"), 2);
  EXPECT_EQ(runHalvik("--help"), 0);
  {
    std::ofstream(empty.path() / "bad.txt") << "1 fly\n";
  }
  EXPECT_EQ(runHalvik("--headless --seconds 1 --input " + (empty.path() / "bad.txt").string() + common), 2);
  EXPECT_EQ(runHalvik("--headless --seconds 1 --scene nowhere" + common), 1);
  EXPECT_EQ(runHalvik("--headless --seconds 1 --trace /nonexistent-folder/t.jsonl" + common), 2);
}

}  // namespace
