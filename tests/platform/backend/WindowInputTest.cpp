// The window's input paths into Input's raw setters: keys, the wheel, touches and a game pad
// (SDL's own virtual controller), each pushed through SDL's event queue under Xvfb. The test
// runs itself again under xvfb-run for the part in the window, which writes what Input read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "WindowRun.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

constexpr const char* kChildEnv = "HALVIK_WINDOW_INPUT_RESULT";

int readInTheWindow(const std::string& resultFile) {
  Log::setEcho(false);
  std::string error;
  static bool locked = false;
  DesktopOptions options;
  options.pointerLocked = [] { return locked; };
  auto window = DesktopBackend::create(options, error);
  if (!window) return 3;
  World world;
  DesktopBackend* desktop = window.get();
  world.setBackend(std::move(window));
  desktop->attach(world);
  Input& in = world.input();
  std::ofstream out(resultFile);
  auto step = [&](int n = 1) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
  };

  desktop->queueKey(KeyCode::W, true);
  step();
  out << "keyHeld " << in.getKey(KeyCode::W) << "\n";
  desktop->queueKey(KeyCode::W, false);
  step();
  out << "keyReleased " << !in.getKey(KeyCode::W) << "\n";

  desktop->queueWheel(2);
  step();
  out << "wheel " << in.mouseScrollDelta() << "\n";

  desktop->queueTouch(77, DesktopBackend::FingerAction::Down, {100, 200});
  step();
  out << "touchCount " << in.touchCount() << "\n";
  out << "touchX " << in.getTouch(0).position.x << "\n";
  out << "touchY " << in.getTouch(0).position.y << "\n";
  desktop->queueTouch(77, DesktopBackend::FingerAction::Move, {160, 200});
  step();
  out << "touchMovedX " << in.getTouch(0).position.x << "\n";
  desktop->queueTouch(77, DesktopBackend::FingerAction::Up, {160, 200});
  step(3);
  out << "touchesAfterLift " << in.touchCount() << "\n";

  // Look motion: only while the game locks the pointer does motion reach the look axes.
  locked = true;
  step();
  desktop->queuePointerMotion({20, 0});
  step();
  out << "lockedLook " << in.getAxis("Mouse X touch") << "\n";
  locked = false;
  step();
  desktop->queuePointerMotion({20, 0});
  step();
  out << "freeLook " << in.getAxis("Mouse X touch") << "\n";

  // The window's own keys: F3 the overlay, F11 fullscreen (both still reach the game).
  const bool overlayBefore = desktop->debugOverlayOn();
  desktop->queueKey(KeyCode::F3, true);
  desktop->queueKey(KeyCode::F3, false);
  step();
  out << "overlayToggled " << (desktop->debugOverlayOn() != overlayBefore) << "\n";
  desktop->queueKey(KeyCode::F11, true);
  desktop->queueKey(KeyCode::F11, false);
  step(2);
  out << "fullscreen " << desktop->fullscreen() << "\n";
  desktop->setFullscreen(false);
  step();

  if (desktop->attachVirtualPad(error)) {
    step(2);  // the controller arrives
    desktop->setVirtualPadAxis(PadAxis::LeftX, 1.0f);
    desktop->setVirtualPadAxis(PadAxis::LeftY, 0.5f);
    desktop->setVirtualPadButton(PadButton::South, true);
    step(3);
    out << "padLeftX " << in.padAxis(PadAxis::LeftX) << "\n";
    out << "padLeftY " << in.padAxis(PadAxis::LeftY) << "\n";
    out << "horizontal " << in.getAxisRaw("Horizontal") << "\n";
    out << "jump " << in.getButton("Jump") << "\n";
  } else {
    out << "pad none\n";
  }

  // Pacing: a stall becomes one frame of kMaxFrameDelta; a target rate holds frames back.
  desktop->frameDelta();
  ::usleep(300000);
  out << "afterStall " << desktop->frameDelta() << "\n";
  world.application().setTargetFrameRate(20);
  const auto start = std::chrono::steady_clock::now();
  step(6);
  out << "sixFramesAt20 " << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << "\n";
  world.application().setTargetFrameRate(-1);

  // Closing the window is the ordinary quit.
  desktop->queueClose();
  step();
  out << "quitting " << world.isQuitting() << "\n";
  return 0;
}

TEST(WindowInput, KeysPointerTouchesPadAndTheWindowsOwnKeys) {
  if (const char* result = std::getenv(kChildEnv)) std::_Exit(readInTheWindow(result));
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  testing_support::TempDir dir;
  const std::string result = (dir.path() / "input.txt").string();
  std::string out;
  ASSERT_EQ(window_test::runSelfWindowed("WindowInput.*", std::string(kChildEnv) + "=" + result, &out), 0) << out;
  std::map<std::string, std::string> read;
  std::ifstream in(result);
  for (std::string k, v; in >> k >> v;) read[k] = v;
  auto num = [&](const char* k) { return read.count(k) ? std::stof(read[k]) : -999.0f; };
  EXPECT_EQ(read["keyHeld"], "1");
  EXPECT_EQ(read["keyReleased"], "1");
  EXPECT_FLOAT_EQ(num("wheel"), 2);
  EXPECT_EQ(read["touchCount"], "1");
  EXPECT_NEAR(num("touchX"), 100, 1);
  EXPECT_NEAR(num("touchY"), 200, 1);
  EXPECT_NEAR(num("touchMovedX"), 160, 1);
  EXPECT_EQ(read["touchesAfterLift"], "0");
  EXPECT_NEAR(num("lockedLook"), 2.0f, 0.01) << "20 pixels x 0.1";
  EXPECT_FLOAT_EQ(num("freeLook"), 0) << "a free pointer does not turn the view";
  EXPECT_EQ(read["overlayToggled"], "1");
  EXPECT_EQ(read["fullscreen"], "1");
  EXPECT_FLOAT_EQ(num("afterStall"), DesktopBackend::kMaxFrameDelta);
  EXPECT_GE(num("sixFramesAt20"), 0.24) << "at most 20 frames a second: five full periods at least";
  EXPECT_EQ(read["quitting"], "1") << "closing the window quits";
  if (read["pad"] == "none") GTEST_SKIP() << "SDL offers no virtual game pad here: the pad part is not checked";
  EXPECT_NEAR(num("padLeftX"), 1, 0.01);
  EXPECT_NEAR(num("padLeftY"), 0.5, 0.01) << "up is positive";
  EXPECT_NEAR(num("horizontal"), 1, 0.01);
  EXPECT_EQ(read["jump"], "1");
}

}  // namespace

namespace {

// The fault the window's pad test found, headless: the stick's value used to be taken by the
// keys' smoothing as its own and decay, so a held stick read 1 for one frame, then faded.
TEST(PadStick, AHeldStickKeepsItsNamedAxisEveryFrame) {
  Input in;
  in.setPadAxis(PadAxis::LeftX, 1.0f);
  for (int frame = 0; frame < 30; ++frame) {
    in.latch(1.0f / 60.0f);
    ASSERT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1.0f) << "frame " << frame;
    ASSERT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f) << "frame " << frame;
  }
  // Keys take over from the stick and smooth from rest, not from the stick's value.
  in.setKey(KeyCode::A, true);
  in.latch(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), -1.0f);
  EXPECT_NEAR(in.getAxis("Horizontal"), -0.05f, 1e-4f);
}

}  // namespace
