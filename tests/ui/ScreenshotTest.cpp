// The house's interface in a real window (under a virtual X server): the status strip and the
// inventory window reach the screen. Skipped, with a message, where no virtual display exists.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/TestWorld.h"
// The backend tests' window runner and picture statistics, compiled into this program as well.
#include "platform/backend/WindowRun.cpp"

using window_test::Picture;

namespace {

class ScreenshotTest : public ::testing::Test {
 protected:
  /// The house after the single-play road, at 4.6 s; the touch controller's "Inventory" button
  /// pressed at 4 s when `openInventory`.
  Picture house(bool openInventory, const std::string& name) {
    const auto timeline = dir_.path() / (name + ".txt");
    std::ofstream(timeline) << (openInventory ? "4.0 button Inventory press\n" : "# nothing\n");
    const auto png = dir_.path() / (name + ".png");
    std::string output;
    const int code = window_test::runWindowed("--play house --seconds 4.6 --input " + timeline.string() +
                                                  " --data-dir " + (dir_.path() / name).string() +
                                                  " --screenshot " + png.string(),
                                              &output);
    EXPECT_EQ(code, 0) << output;
    Picture p;
    EXPECT_TRUE(p.load(png)) << "no screenshot written; output:\n" << output;
    return p;
  }
  testing_support::TempDir dir_;
};

TEST_F(ScreenshotTest, HouseShowsTheHealthBarAndTheInventoryWindowOnItsButton) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  const Picture closed = house(false, "closed");
  const Picture open = house(true, "open");
  ASSERT_EQ(open.width, 1280);
  ASSERT_EQ(open.height, 720);
  // The health entry on 1280 x 720: the bar at (100, 665) 100 x 30, full at the start.
  const engine::Rect bar{104, 669, 92, 22};
  auto red = [](engine::Color c) { return c.r > 0.55f && c.g < 0.35f && c.b < 0.35f; };
  for (const Picture* p : {&closed, &open})
    EXPECT_GT(window_test::countPixels(*p, bar, red), static_cast<int>(bar.width * bar.height * 0.6f));
  // The window: its "Items" button at (405, 135) 100 x 35 and its box below, centred.
  const engine::Rect items{405, 135, 100, 35};
  const engine::Rect box{420, 190, 400, 330};
  EXPECT_GT(window_test::stats(open, items).offModePixels, 20) << "the button's text";
  const engine::Color a = window_test::stats(closed, box).mean;
  const engine::Color b = window_test::stats(open, box).mean;
  EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.05f)
      << "the window's box covers the view only while the inventory is open";
}

}  // namespace
