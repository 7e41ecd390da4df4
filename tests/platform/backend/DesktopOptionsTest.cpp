// The window's command-line options, the shader-name table and the input recording format.
#include <gtest/gtest.h>

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/GlRenderer.h"
#include "platform/backend/desktop/InputRecorder.h"
#include "platform/render/Shader.h"
#include "platform/runner/CommandLine.h"
#include "platform/runner/InputScript.h"

using namespace engine;

namespace {

TEST(DesktopOptions, ParseAndRefuse) {
  auto ok = parseCommandLine({"--window", "800x600", "--screenshot", "a.png", "--debug-overlay", "--record", "r.txt"});
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(ok.options.windowWidth, 800);
  EXPECT_EQ(ok.options.windowHeight, 600);
  EXPECT_EQ(ok.options.screenshot, "a.png");
  EXPECT_TRUE(ok.options.debugOverlay);
  EXPECT_EQ(ok.options.recordFile, "r.txt");
  // Stays false because the arguments above have no --frame-time.
  EXPECT_FALSE(ok.options.frameTimeGiven);
  EXPECT_EQ(parseCommandLine({}).options.windowWidth, 1280);
  EXPECT_EQ(parseCommandLine({}).options.windowHeight, 720);

  // Each row pairs arguments with the start of the expected message. The sizes fail in different
  // ways: no height, too small, a third part, a negative width.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--window", "800"}, "halvik: --window needs WIDTHxHEIGHT"},
      {{"--window", "10x10"}, "halvik: --window needs WIDTHxHEIGHT"},
      {{"--window", "800x600x2"}, "halvik: --window needs WIDTHxHEIGHT"},
      {{"--window", "-800x600"}, "halvik: --window needs WIDTHxHEIGHT"},
      {{"--headless", "--screenshot", "a.png"}, "halvik: --screenshot needs the window"},
      {{"--headless", "--record", "r.txt"}, "halvik: --record needs the window"},
  };
  for (const auto& [args, prefix] : bad) {
    // The second argument labels the row, so every row needs at least two.
    SCOPED_TRACE(args[1]);
    std::string error = parseCommandLine(args).error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the rest of the message may vary.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
  }
}

TEST(BuiltinPrograms, EveryRegisteredShaderHasAProgram) {
  // Walks the live list of names, so a shader registered without a program of its own fails here.
  for (const std::string& name : Shader::knownNames()) {
    bool known = false;
    builtinProgramFor(name, known);
    EXPECT_TRUE(known) << name << " would draw with a warning";
  }
  const struct {
    const char* name;
    BuiltinProgram program;
  } cases[] = {
      {"Standard", BuiltinProgram::Lit},          {"Mobile/Diffuse", BuiltinProgram::Lit},
      {"Unlit/Color", BuiltinProgram::Unlit},     {"UI/Default", BuiltinProgram::Unlit},
      {"Transparent/Diffuse", BuiltinProgram::Transparent},
      {"Legacy Shaders/Transparent/Diffuse", BuiltinProgram::Transparent},
      {"Unlit/Transparent", BuiltinProgram::Unlit},  // unlit, blended
  };
  for (const auto& c : cases) {
    bool known = false;
    EXPECT_EQ(builtinProgramFor(c.name, known), c.program) << c.name;
  }
  // Starts as true so that the lookup has to clear it. An unknown name still gets a usable
  // program, Lit, and only the flag tells it from a real match.
  bool known = true;
  EXPECT_EQ(builtinProgramFor("Custom/Toon", known), BuiltinProgram::Lit);
  EXPECT_FALSE(known);
}

TEST(InputRecorder, WritesATimelineThatReadsBackAtTheSameFrames) {
  // The frame time and the seed go into the recorded text, so a replay can be started with the
  // same values. Nine significant digits are enough to read the same float back.
  InputRecorder rec(1.0f / 60.0f, 7);
  const double t1 = 61.0 / 60.0, t2 = 185.0 / 60.0;  // frame times that print with rounding
  rec.key(t1, KeyCode::W, true);
  rec.axis(t1, "Mouse X", 0.3f);
  rec.axis(t1 + 1.0 / 60, "Mouse X", 0.3f);  // unchanged: not written again
  rec.axis(t2, "Mouse X", 0.0f);
  rec.tap(t2, {640.5f, 360.25f});
  rec.key(t2, KeyCode::Mouse1, false);
  rec.key(t2, KeyCode::W, false);
  // Seven calls, six events: the repeated axis value is dropped, but the return to 0 is a change
  // and is kept.
  EXPECT_EQ(rec.eventCount(), 6u);
  const std::string text = rec.text();
  EXPECT_NE(text.find("--frame-time 0.0166666675 --seed 7"), std::string::npos) << text;

  auto parsed = parseInputScript(text, "rec.txt");
  ASSERT_EQ(parsed.error, "");
  // Has to stop the test on a mismatch, because the checks below index into the list.
  ASSERT_EQ(parsed.events.size(), 6u);
  // Events keep the order of the calls: W down, the axis at 0.3, the axis at 0, the tap, Mouse1
  // up, W up.
  EXPECT_EQ(parsed.events[1].kind, InputEvent::Kind::Axis);
  EXPECT_EQ(parsed.events[1].name, "Mouse X");
  EXPECT_FLOAT_EQ(parsed.events[1].value, 0.3f);
  EXPECT_EQ(parsed.events[3].kind, InputEvent::Kind::Tap);
  EXPECT_FLOAT_EQ(parsed.events[3].x, 640.5f);
  EXPECT_EQ(parsed.events[4].name, "Mouse1");
  // Each event is due in the frame it was recorded in (within the player's 1e-6 s tolerance).
  for (const InputEvent& e : parsed.events) {
    // The recorded times are about 1.017 and 3.083, so 2 separates the two frames.
    const double frame = e.time < 2 ? t1 : t2;
    EXPECT_LE(e.time, frame + 1e-6);
    // A printed time has to fall after the previous frame and no later than its own, or it would
    // replay a frame off. For the first frame that means above 1.000001 and at most about
    // 1.016668.
    EXPECT_GT(e.time, frame - 1.0 / 60 + 1e-6);
  }
}

}  // namespace
