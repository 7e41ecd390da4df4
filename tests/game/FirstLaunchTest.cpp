// The introduction's skip button: none on the first launch (the marker is stored at once),
// shown for 23 s on every later one; the wipe makes the next launch the first again.
#include <gtest/gtest.h>

#include "game/FirstLaunch.h"
#include "platform/services/SettingsStore.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class FirstLaunchTest : public testing_support::WorldTest {
 protected:
  // Filled by launch() and owned by the world; they dangle once their objects are destroyed or the
  // world is restarted.
  GameObject *skip = nullptr, *slides[3] = {};

  // Builds the introduction and runs one frame so that the component has started. A stored marker
  // must be written before this call, as the first frame already decides between first and later
  // launch.
  FirstLaunch& launch() {
    world().beginBatch();
    skip = &world().createObject("Skip");
    for (int i = 0; i < 3; ++i) slides[i] = &world().createObject("Slide" + std::to_string(i + 1));
    FirstLaunch& f = world().createObject("Intro").addComponent<FirstLaunch>();
    f.skipper = *skip;
    f.slider1 = *slides[0];
    f.slider2 = *slides[1];
    f.slider3 = *slides[2];
    world().endBatch();
    frames(1);
    return f;
  }
};

TEST_F(FirstLaunchTest, TheFirstLaunchHidesSkipStoresTheMarkerAndLogsIt) {
  launch();
  EXPECT_FALSE(skip->activeSelf());
  EXPECT_EQ(world().settings().getString("firslaunch"), "first");
  EXPECT_TRUE(log.contains("первый запуск"));
  // Well past the 23 s of a later launch, so a button that merely appeared late would be noticed.
  seconds(30);
  EXPECT_FALSE(skip->activeSelf());
}

TEST_F(FirstLaunchTest, ALaterLaunchShowsSkipFor23SecondsOnly) {
  world().settings().setString("firslaunch", "first");
  launch();
  EXPECT_TRUE(skip->activeSelf());
  EXPECT_FALSE(log.contains("первый запуск"));
  // 22.9 s is just short of the 23 s, and 0.2 s more is just past it.
  seconds(22.9);
  EXPECT_TRUE(skip->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(skip->activeSelf());
  for (GameObject* s : slides) EXPECT_TRUE(s->activeSelf()) << "the slides stay as the scene drives them";
}

TEST_F(FirstLaunchTest, SkipHidesTheSlidesAndTheButtonAndTheLaterTimerIsHarmless) {
  world().settings().setString("firslaunch", "first");
  FirstLaunch& f = launch();
  f.Skip();
  for (GameObject* s : slides) EXPECT_FALSE(s->activeSelf());
  EXPECT_FALSE(skip->activeSelf());
  // Destroyed while the 23 s routine is still waiting; running to 24 s makes it wake without its
  // button.
  world().destroy(*skip);
  seconds(24);  // the routine finds the button gone
}

TEST_F(FirstLaunchTest, TheWipeDeletesEveryStoredSettingSoTheNextLaunchIsTheFirst) {
  world().settings().setString("user_name", "Ann");
  world().settings().setFloat("sensdata", 3);
  world().settings().setInt("INDEX_CRE_CHAR", 2);
  FirstLaunch& f = launch();
  f.SaveDateDelete();
  frames(1);
  // Stored settings outlive a restart, so keys missing afterwards were really deleted from the
  // store.
  restartWorld();
  // Checked before the next launch(), which writes "firslaunch" again.
  for (const char* key : {"user_name", "sensdata", "INDEX_CRE_CHAR", "firslaunch"})
    EXPECT_FALSE(world().settings().hasKey(key)) << key;
  // The first launch() of this test logged the same message, which would otherwise satisfy the
  // last check.
  log.clear();
  launch();
  EXPECT_TRUE(log.contains("первый запуск"));
}

}  // namespace
