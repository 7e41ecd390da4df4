// A play made in the window (keys, a look and clicks fed into SDL's own event queue under Xvfb,
// recorded with --record) replays headless with --input to the same final position of the
// player and the same log.
//
// The test runs itself twice: once normally (it starts the recording run and then replays
// headless in-process), and once under xvfb-run with HALVIK_RECORDED_PLAY_DIR set, where it is
// the recording run and exits with the game's exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "WindowRun.h"
#include "kit/MouseLock.h"
#include "kit/PlayRoad.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/System.h"
#include "platform/core/World.h"
#include "platform/runner/Runner.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "player/LocalPlayer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

constexpr const char* kChildEnv = "HALVIK_RECORDED_PLAY_DIR";
constexpr const char* kFrameTime = "0.0166666675";
constexpr const char* kSeconds = "6";
constexpr const char* kSeed = "5";

/// Where the local player's character stood at the end of each frame.
class PlayerTracker : public System {
 public:
  explicit PlayerTracker(World& w) : world_(w) {}
  void endOfFrame() override {
    for (GameObject* o : world_.activeObjects())
      if (player::isLocalPlayerCharacter(*o)) {
        position = o->transform().position();
        found = true;
      }
  }
  static inline Vector3 position;
  static inline bool found = false;

 private:
  World& world_;
};

/// A person at the keyboard: walks forward, looks right while walking, strafes, jumps, clicks.
class ScriptedPerson : public System {
 public:
  explicit ScriptedPerson(World& w) : world_(w) {}
  void beforeInput() override {
    auto* window = dynamic_cast<DesktopBackend*>(&world_.backend());
    if (!window) return;
    const double t = world_.time().time;
    auto at = [&](double when) { return t >= when && !done_[static_cast<int>(when * 10)]++; };
    if (at(2.0)) window->queueKey(KeyCode::W, true);
    if (t > 2.5 && t < 3.0 && MouseLock::mouseLocked) window->queuePointerMotion({6, 0});
    if (at(3.5)) window->queueKey(KeyCode::W, false);
    if (at(3.6)) window->queueKey(KeyCode::D, true);
    if (at(4.2)) window->queueKey(KeyCode::D, false);
    if (at(4.3)) window->queueKey(KeyCode::Space, true);
    if (at(4.4)) window->queueKey(KeyCode::Space, false);
    if (at(4.6)) window->queuePointerButton(0, true, {640, 360});
    if (at(4.7)) window->queuePointerButton(0, false, {640, 360});
  }

 private:
  World& world_;
  std::map<int, int> done_;
};

RunHooks gameHooks(bool person) {
  RunHooks hooks;
  hooks.defaultAssetsDir = std::string(HALVIK_SOURCE_DIR) + "/assets";
  hooks.loadContent = [](World& world, const std::vector<std::filesystem::path>& folders, std::vector<std::string>& errors) {
    return loadContent(world, folders, errors);
  };
  hooks.beginPlay = beginPlayRoad;
  hooks.pointerLocked = [] { return MouseLock::mouseLocked; };
  hooks.prepareWorld = [person](World& w) {
    w.system<PlayerTracker>();
    if (person) w.system<ScriptedPerson>();
  };
  return hooks;
}

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The recording run, inside xvfb-run: plays, writes the timeline, the log and the position.
int recordInTheWindow(const std::filesystem::path& dir) {
  PlayerTracker::found = false;
  int code = runGame({"--play", "house", "--seconds", kSeconds, "--seed", kSeed, "--frame-time", kFrameTime, "--record",
                      (dir / "recorded.txt").string(), "--log-file", (dir / "window.log").string(), "--data-dir",
                      (dir / "window-data").string()},
                     gameHooks(true));
  Log::closeFile();
  std::ofstream(dir / "window-position.txt") << PlayerTracker::found << " " << PlayerTracker::position.x << " "
                                             << PlayerTracker::position.y << " " << PlayerTracker::position.z << "\n";
  return code;
}

TEST(RecordedPlay, ReplaysHeadlessToTheSamePlaceAndLog) {
  if (const char* childDir = std::getenv(kChildEnv)) std::_Exit(recordInTheWindow(childDir));
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  testing_support::TempDir dir;
  std::string out;
  ASSERT_EQ(window_test::runSelfWindowed("RecordedPlay.*", std::string(kChildEnv) + "=" + dir.path().string(), &out), 0)
      << out;

  const std::string recorded = fileText(dir.path() / "recorded.txt");
  ASSERT_NE(recorded.find("hold W"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("release D"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("tap 640"), std::string::npos) << recorded;
  std::istringstream where(fileText(dir.path() / "window-position.txt"));
  bool found = false;
  Vector3 windowPos;
  where >> found >> windowPos.x >> windowPos.y >> windowPos.z;
  ASSERT_TRUE(found) << "the recording run had no player character\n" << out;

  PlayerTracker::found = false;
  int code = runGame({"--headless", "--play", "house", "--seconds", kSeconds, "--seed", kSeed, "--frame-time", kFrameTime,
                      "--input", (dir.path() / "recorded.txt").string(), "--log-file",
                      (dir.path() / "headless.log").string(), "--data-dir", (dir.path() / "headless-data").string()},
                     gameHooks(false));
  Log::closeFile();
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(PlayerTracker::found);
  EXPECT_NEAR(PlayerTracker::position.x, windowPos.x, 1e-3f);
  EXPECT_NEAR(PlayerTracker::position.y, windowPos.y, 1e-3f);
  EXPECT_NEAR(PlayerTracker::position.z, windowPos.z, 1e-3f);
  EXPECT_EQ(fileText(dir.path() / "headless.log"), fileText(dir.path() / "window.log"));
  std::printf("recorded %zu bytes of timeline; final position (%.3f, %.3f, %.3f)\n", recorded.size(), windowPos.x,
              windowPos.y, windowPos.z);
}

}  // namespace
