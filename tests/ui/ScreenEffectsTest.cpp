// The fade overlay, the background-blur switch and the frame counter.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/interface/BlurSource.h"
#include "platform/interface/InterfaceSystem.h"
#include "ui/BlurMaster.h"
#include "ui/FadeComponent.h"
#include "ui/bl_FramesPerSecondsPro.h"
#include "UiTest.h"

using namespace engine;

namespace {

using ScreenEffectsTest = ui_test::UiTest;

// Steps the overlay, the blur switch and the frame counter through frames of known length and
// compares them with values worked out by hand. The fade and the counter each move a value toward
// a target by a share per frame, while the blur follows which panels are open. frames uses the
// fixed test frame, and world().step takes an exact length, which allows frames of zero length.
TEST_F(ScreenEffectsTest, FadeEasesTowardItsTargetAndStopsDrawingAtOnePercent) {
  screen(800, 600);
  auto& fade = world().createObject("Fade").addComponent<FadeComponent>();
  fade.BG = Texture::create("black", 4, 4);
  fade.Alpha = 0.7f;
  frames(1);
  EXPECT_FLOAT_EQ(fade.Alpha, 0.7f) << "a fade stands still until Fade is called";
  ASSERT_NE(texture("black"), nullptr);
  EXPECT_EQ(texture("black")->rect, Rect(0, 0, 800, 600));
  EXPECT_FLOAT_EQ(texture("black")->tint.a, 0.7f);
  EXPECT_EQ(texture("black")->depth, 1);

  // Start, target and rate. Each frame covers rate times frame time of the remaining distance, so
  // the first one leaves 1 - 0.5 * kFrame.
  fade.Fade(1, 0, 0.5f);
  frames(1);
  EXPECT_NEAR(fade.Alpha, 1.0f - 0.5f * kFrame, 1e-6);
  int framesDrawn = 1;
  // At 60 frames per second each step keeps about 99.2 % of the value, so 1 % is reached after
  // some 550 frames. The cap of 2000 ends the loop if the overlay never stops drawing.
  while (texture("black") && framesDrawn < 2000) {
    frames(1);
    ++framesDrawn;
  }
  EXPECT_LE(fade.Alpha, 0.01f);
  EXPECT_GT(fade.Alpha, 0.0f) << "the approach is exponential";

  fade.Fade(0, 1, 100);
  frames(1);
  EXPECT_FLOAT_EQ(fade.Alpha, 1.0f) << "a rate times frame time of 1 or more arrives in one frame";
  fade.Fade(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(fade.Delay, 1.0f);
  world().step(0.0f);
  EXPECT_FLOAT_EQ(fade.Alpha, 0.5f) << "a frame of zero length changes nothing";
  EXPECT_FALSE(std::isnan(fade.Alpha));
}

TEST_F(ScreenEffectsTest, FadeShowsItsLoadingObjectOnlyWhileALevelLoads) {
  world().scenes().registerScene("next", [](World&) {});
  GameObject& host = world().createObject("Fade");
  auto& fade = host.addComponent<FadeComponent>();
  // The fade has to outlive the first load to be tested in the second. The loader, as its child,
  // stays with it.
  world().dontDestroyOnLoad(host);
  GameObject& loader = world().createObject("Loading");
  loader.transform().setParent(&host.transform());
  loader.setActive(false);
  fade.loader = &loader;
  frames(3);
  EXPECT_FALSE(loader.activeSelf()) << "no load, or no overlay picture";
  world().scenes().loadScene("next");
  frames(1);
  EXPECT_FALSE(loader.activeSelf()) << "without BG the fade draws nothing and never shows the loader";
  fade.BG = Texture::create("black", 4, 4);
  frames(2);
  EXPECT_FALSE(loader.activeSelf());
  // The first load is over by now, so a second one is needed to see the loader with BG set.
  world().scenes().loadScene("next");
  frames(1);
  EXPECT_TRUE(loader.activeSelf());
}

TEST_F(ScreenEffectsTest, BlurIsOnWhileTheInventoryOrSettingsPanelIsOpenAndHidesTheCounter) {
  auto& blur = world().createObject("Camera").addComponent<BlurSource>();
  GameObject& counter = world().createObject("FPS");
  auto& master = world().createObject("Blur").addComponent<BlurMaster>();
  master.fps = &counter;
  // Neither panel is handed to the master, which has to find both in the scene by itself.
  GameObject& inventory = world().createObject("Inventory");
  GameObject& settings = world().createObject("Settings");
  struct Case {
    bool inventoryOpen, settingsOpen, blurOn;
  };
  // The order switches the blur on and off repeatedly and ends with both panels closed, leaving it
  // off for the last check.
  for (const Case& k : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true},
                        Case{true, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(std::to_string(k.inventoryOpen) + std::to_string(k.settingsOpen));
    inventory.setActive(k.inventoryOpen);
    settings.setActive(k.settingsOpen);
    frames(1);
    EXPECT_EQ(blur.enabled(), k.blurOn);
    EXPECT_EQ(counter.activeSelf(), !k.blurOn);
    EXPECT_EQ(world().system<InterfaceSystem>().lastFrame().blur, k.blurOn);
  }
  EXPECT_EQ(master.Camera.get(), &blur) << "the first blur source of the scene is taken";

  master.inventory = &inventory;  // an inventory of its own: the switch leaves everything alone
  inventory.setActive(true);
  frames(1);
  EXPECT_FALSE(blur.enabled());
}

TEST_F(ScreenEffectsTest, FrameCounterSmoothsTowardTheFrameRateAndNeverShowsInfinity) {
  GameObject& host = world().createObject("FPS");
  auto& text = host.addComponent<Text>();
  auto& counter = host.addComponent<bl_FramesPerSecondsPro>();
  counter.FPSText = &text;
  world().step(0.0f);
  EXPECT_EQ(text.text, "0 FPS") << "zero-length frames with the average still at 0";
  // The average moves a tenth of the way from 0 to 0.02, giving 0.002, and 1 / 0.002 reads as 500.
  world().step(0.02f);
  EXPECT_EQ(text.text, "500 FPS") << "the first frames read far too high";
  for (int i = 0; i < 300; ++i) world().step(0.02f);
  EXPECT_EQ(text.text, "50 FPS");
  EXPECT_NEAR(counter.deltaTime, 0.02f, 1e-5);
  // 0.02 shrinks by a tenth to 0.018, and 1 / 0.018 = 55.6 is shown rounded as 56.
  world().step(0.0f);
  EXPECT_EQ(text.text, "56 FPS") << "one zero-length frame moves the average by a tenth";
}

}  // namespace
