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
#include "platform/services/SettingsStore.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(CommandLine, ParsesEveryOption) {
  auto r = parseCommandLine({"--headless", "--scene", "house", "--seconds", "2.5", "--seed", "42", "--data-dir",
                             "/tmp/d", "--log-file", "/tmp/l.txt", "--input", "in.txt", "--frame-time", "0.02"});
  // Stops here on an error, because seconds is dereferenced below and holds a value only if the
  // option was taken.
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
  // Whole messages are compared, not parts. A known option is not taken as another's value, so
  // "--scene --headless" lacks one, while "-1" with its single dash reaches the number check and
  // is refused there.
  const Case cases[] = {
      {{"--bogus"}, "halvik: unknown option \"--bogus\""},
      {{"--seconds"}, "halvik: option --seconds needs a value"},
      {{"--seconds", "soon"}, "halvik: --seconds needs a number of seconds >= 0, not \"soon\""},
      {{"--seconds", "-1"}, "halvik: --seconds needs a number of seconds >= 0, not \"-1\""},
      {{"--seconds", "nan"}, "halvik: --seconds needs a number of seconds >= 0, not \"nan\""},
      {{"--seed", "1e3"}, "halvik: --seed needs a whole number >= 0, not \"1e3\""},
      {{"--scene", "--headless"}, "halvik: option --scene needs a value"},
      {{"--frame-time", "0"}, "halvik: --frame-time needs seconds in [0.0001, 1], not \"0\""},
      // Valid doubles that are 0 or a denormal as the float the game clock uses.
      {{"--frame-time", "1e-50"}, "halvik: --frame-time needs seconds in [0.0001, 1], not \"1e-50\""},
      {{"--frame-time", "1e-40"}, "halvik: --frame-time needs seconds in [0.0001, 1], not \"1e-40\""},
      // An empty value is not the default: --data-dir "" would write into the user's own folder.
      {{"--data-dir", ""}, "halvik: option --data-dir needs a value, not an empty one"},
      {{"--assets", ""}, "halvik: option --assets needs a value, not an empty one"},
      {{"--log-file", ""}, "halvik: option --log-file needs a value, not an empty one"},
      {{"--input", ""}, "halvik: option --input needs a value, not an empty one"},
      {{"--scene", ""}, "halvik: option --scene needs a value, not an empty one"},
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
  // The lines are not in time order: sorted, they run 0.5 axis, 1 hold, 1.5 press, 2 click, 3
  // button, 4 tap. That puts the click at index 3 and the tap at 5; the comment line adds no
  // event.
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
  const std::pair<std::string, std::string> cases[] = {
      {"soon hold W", "in.txt:1: expected a game time in seconds >= 0"},
      {"1 hold NoSuchKey", "in.txt:1: \"hold\" takes one key name"},
      {"1 axis Horizontal", "in.txt:1: \"axis\" takes a name and a value"},
      {"\n\n1 jump", "in.txt:3: unknown action \"jump\""},
      {"1 button Jump maybe", "in.txt:1: \"button\" takes a button name and hold, release or press"},
      {"1 click", "in.txt:1: \"click\" takes the text of an interface button"},
      // Values beyond float range would become infinite.
      {"1 axis Horizontal 1e39", "in.txt:1: \"axis\" takes a name and a value"},
      {"1 tap 1e39 5", "in.txt:1: \"tap\" takes a pixel position"},
      // Raw bytes of the file are quoted, never echoed to the terminal.
      {"1 \x1b[2Jfly", "in.txt:1: unknown action \"\\x1b[2Jfly\""},
      {"1 axis H\x9aorizontal 1", "in.txt:1: unknown axis \"H\\x9aorizontal\" (known: "},
      {"\x9b\x07 hold W", "in.txt:1: expected a game time in seconds >= 0 at the start of the line, found \"\\x9b\\x07\""},
      // A word of the file is cut short in the error.
      {"1 " + std::string(100, 'x'), "in.txt:1: unknown action \"" + std::string(40, 'x') + "\"... (expected"},
      {"1 hold W\n" + std::string(5000, ' ') + "1 hold A", "in.txt:2: line longer than 4096 bytes"},
      // A '#' inside a word is not a comment.
      {"1 hold W#", "in.txt:1: \"hold\" takes one key name"},
  };
  for (const auto& [text, prefix] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    auto r = parseInputScript(text, "in.txt");
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
    // One bad line rejects the whole script: in the case with the overlong second line, the valid
    // "1 hold W" before it is dropped too.
    EXPECT_TRUE(r.events.empty());
  }
}

// The example in the documentation, inline comments included, is a valid timeline.
TEST(InputScript, TheDocumentedExampleParses) {
  std::ifstream doc(std::string(HALVIK_SOURCE_DIR) + "/docs/command-line.md");
  // A default-made iterator marks the end of the stream. If the file cannot be opened the text is
  // empty, and the missing section heading then fails the test.
  const std::string text((std::istreambuf_iterator<char>(doc)), {});
  const size_t section = text.find("## Scripted input timelines");
  ASSERT_NE(section, std::string::npos);
  // Skips the four characters of the opening fence and its line break, so the slice starts at the
  // first timeline line and ends before the closing fence.
  const size_t from = text.find("```\n", section) + 4, to = text.find("```", from);
  ASSERT_LT(from, to);
  auto r = parseInputScript(text.substr(from, to - from), "example");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.events.size(), 7u);
  EXPECT_EQ(r.events[0].name, "Horizontal");
  EXPECT_FLOAT_EQ(r.events[0].value, 1);
  EXPECT_EQ(r.events[5].kind, InputEvent::Kind::Click);
  EXPECT_EQ(r.events[5].name, "Resume");  // the comment is not part of the button's text
  EXPECT_FLOAT_EQ(r.events[6].y, 540);
}

// What is not a bounded regular file is refused before it is read (or read past its limit).
TEST(InputScript, OnlyBoundedRegularFilesAreRead) {
  testing_support::TempDir dir;
  const std::string big = (dir.path() / "big.txt").string();
  {
    std::ofstream out(big);
    const std::string line = "1 hold W\n";
    // At the loop's check n equals the bytes written, and the loop ends once it exceeds the limit,
    // so the file is at most one line too long. Its lines are valid, which leaves size as the only
    // reason to refuse it.
    for (size_t n = 0; n <= kMaxInputScriptBytes; n += line.size()) out << line;
  }
  // /dev/zero would never come to an end if it were read. The error is the path followed by the
  // text given here.
  const std::pair<std::string, std::string> cases[] = {
      {dir.path().string(), ": not a regular file"},
      {"/dev/zero", ": not a regular file"},
      {big, ": larger than 4 MB, not an input timeline"},
      {(dir.path() / "missing.txt").string(), ": cannot be read"},
  };
  for (const auto& [path, error] : cases) {
    auto r = loadInputScript(path);
    EXPECT_EQ(r.error, path + error) << path;
    EXPECT_TRUE(r.events.empty());
  }
}

class InputScriptPlayback : public testing_support::WorldTest {};

TEST_F(InputScriptPlayback, EventsApplyAtTheirFrame) {
  auto r = parseInputScript("0.1 hold W\n0.2 release W\n", "in.txt");
  world().system<InputScriptPlayer>().setEvents(r.events);
  // At 1/60 s per frame, five frames stay just short of 0.1 s and the sixth reaches it; an event
  // applies in the frame whose time reaches its own.
  frames(5);  // 0.083 s
  EXPECT_FALSE(world().input().getKey(KeyCode::W));
  frames(1);  // 0.1 s
  EXPECT_TRUE(world().input().getKey(KeyCode::W));
  EXPECT_TRUE(world().input().getKeyDown(KeyCode::W));
  frames(6);
  EXPECT_FALSE(world().input().getKey(KeyCode::W));
}

// The shell splits args, which lets a case pass an empty value as ''. Output is discarded and only
// the exit code counts; -1, which no exit code can equal, stands for a run that did not end by a
// normal exit.
int runHalvik(const std::string& args) {
  std::string cmd = std::string(HALVIK_BINARY) + " " + args + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The codes fall into three groups: 0 for a run or help text that ends normally, 2 for a refused
// option, input script or trace path, and 1 for a scene or level that cannot be loaded.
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
  // An unknown level fails, and nothing is stored for the menu to try again later.
  EXPECT_EQ(runHalvik("--headless --seconds 1 --play nowhere" + common), 1);
  EXPECT_EQ(runHalvik("--headless --seconds 1 --play " + (empty.path() / "none.json").string() + common), 1);
  // Both --play runs used this data folder, so one look covers the two of them.
  EXPECT_FALSE(SettingsStore::open(data.path())->hasKey("StartScene"));
  EXPECT_EQ(runHalvik("--headless --seconds 1 --frame-time 1e-40" + common), 2);
  // A usable --data-dir follows in common, but the empty one is still an error.
  EXPECT_EQ(runHalvik("--headless --seconds 1 --data-dir ''" + common), 2);
}

}  // namespace
