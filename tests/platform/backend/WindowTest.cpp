// The game in a real window under Xvfb: what reaches the screen, checked by region statistics
// of --screenshot pictures (not exact pixels, so fonts and drivers may differ a little).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "WindowRun.h"
#include "kit/PlayRoad.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Gui.h"
#include "support/TestWorld.h"

using namespace engine;
using window_test::Picture;

namespace {

const std::string kTestAssets = std::string(HALVIK_TEST_DATA_DIR) + "/desktop";

class WindowTest : public ::testing::Test {
 protected:
  /// Runs `args` in the window and loads its screenshot.
  Picture shoot(const std::string& args, const std::string& name) {
    const auto png = dir_.path() / (name + ".png");
    std::string output;
    int code = window_test::runWindowed(args + " --data-dir " + (dir_.path() / "data").string() + " --screenshot " +
                                            png.string(),
                                        &output);
    EXPECT_EQ(code, 0) << output;
    Picture p;
    EXPECT_TRUE(p.load(png)) << "no screenshot written; output:\n" << output;
    return p;
  }
  testing_support::TempDir dir_;
};

Rect inset(Rect r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

TEST_F(WindowTest, MainMenuButtonsShowTheirTexts) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  // Where the menu puts its buttons on a 1280 x 720 screen, from the same scene run headless.
  std::vector<GuiRecord> buttons;
  {
    World world;
    world.gui().setScreenSize(1280, 720);
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world, std::string(HALVIK_SOURCE_DIR) + "/assets", errors));
    ASSERT_TRUE(world.scenes().loadSceneNow(world.scenes().buildList().front()));
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    for (const GuiRecord* b : world.gui().findAll(GuiKind::Button)) buttons.push_back(*b);
  }
  ASSERT_FALSE(buttons.empty());

  Picture menu = shoot("--seconds 0.5", "menu");
  ASSERT_EQ(menu.width, 1280);
  ASSERT_EQ(menu.height, 720);
  const auto screen = window_test::stats(menu, {0, 0, 1280, 720});
  for (const GuiRecord& b : buttons) {
    SCOPED_TRACE(b.plainText);
    // Inside the border: the button's face, with its text in a clearly different colour.
    const auto face = window_test::stats(menu, inset(b.rect, 4));
    EXPECT_GT(face.offModePixels, 40) << "no text ink inside the button";
    EXPECT_LT(face.offModeFraction, 0.5f) << "the button has no face of its own";
    // The face itself stands out from the screen's background.
    const float contrast = std::fabs(face.mode.r - screen.mode.r) + std::fabs(face.mode.g - screen.mode.g) +
                           std::fabs(face.mode.b - screen.mode.b);
    EXPECT_GT(contrast, 0.1f);
  }
}

TEST_F(WindowTest, CyrillicLabelsAndSpritesRender) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  Picture p = shoot("--assets " + kTestAssets + " --scene labels --seconds 0.2", "labels");
  // The two Russian words have the same length; drawn as fallback boxes or question marks they
  // would look alike, drawn as glyphs they differ.
  const Rect start{260, 190, 760, 100}, done{260, 310, 760, 100}, latin{260, 430, 760, 100};
  for (Rect r : {start, done, latin}) {
    const auto s = window_test::stats(p, r);
    EXPECT_GT(s.offModePixels, 800) << "no ink in the label at y " << r.y;
  }
  EXPECT_GT(window_test::regionDifference(p, start, done), 0.03f);
  // The rich-text colour run ("game" in red) is drawn in its colour.
  const int red = window_test::countPixels(p, latin, [](const Color& c) { return c.r > 0.7f && c.g < 0.4f && c.b < 0.4f; });
  EXPECT_GT(red, 300);
  // The image's sprite (a yellow and blue checker) in the lower right corner, 96 x 96.
  const Rect badge{1164, 604, 96, 96};
  const int yellow = window_test::countPixels(p, badge, [](const Color& c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.2f; });
  const int blue = window_test::countPixels(p, badge, [](const Color& c) { return c.b > 0.35f && c.r < 0.15f; });
  EXPECT_GT(yellow, 3000);
  EXPECT_GT(blue, 3000);
}

TEST_F(WindowTest, SceneIsDrawnAndFollowsTheCamera) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  Picture ahead = shoot("--assets " + kTestAssets + " --scene room --seconds 0.2", "ahead");
  Picture turned = shoot("--assets " + kTestAssets + " --scene room_turned --seconds 0.2", "turned");
  const auto s = window_test::stats(ahead, {0, 0, 1280, 720});
  EXPECT_GT(s.offModeFraction, 0.2f) << "the frame is mostly one colour";
  EXPECT_GT(s.distinctColours, 50) << "no shading";
  // The red box (lit, left of the view's centre) and the green one (right).
  const int red = window_test::countPixels(ahead, {0, 0, 640, 720}, [](const Color& c) { return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f; });
  const int green = window_test::countPixels(ahead, {640, 0, 640, 720}, [](const Color& c) { return c.g > 0.5f && c.r < 0.35f; });
  EXPECT_GT(red, 2000);
  EXPECT_GT(green, 2000);
  // The crate's PNG texture: its yellow and blue squares both show.
  const Rect crate{30, 340, 260, 170};
  EXPECT_GT(window_test::countPixels(ahead, crate, [](const Color& c) { return c.r > 0.6f && c.g > 0.5f && c.b < 0.3f; }), 1500);
  EXPECT_GT(window_test::countPixels(ahead, crate, [](const Color& c) { return c.b > 0.25f && c.b > c.r * 2 && c.r < 0.2f; }), 1500);
  // The disabled red box (right of the green one, on the floor) is not drawn.
  EXPECT_EQ(window_test::countPixels(ahead, {850, 340, 100, 90}, [](const Color& c) { return c.r > 0.5f && c.g < 0.25f; }), 0);
  EXPECT_GT(window_test::difference(ahead, turned), 0.05f) << "turning the camera changed nothing";
}

// A cube scaled into a wall repeats its texture once a metre like an unscaled cube, instead of
// stretching one copy over its whole length (the house's walls and floors are scaled cubes).
TEST_F(WindowTest, AScaledCubeRepeatsItsTextureEveryMetre) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  Picture p = shoot("--assets " + kTestAssets + " --scene " + kTestAssets + "/scenes/tiling.json --seconds 0.2", "tiling");
  ASSERT_EQ(p.width, 1280);
  // Yellow and blue runs along a row through both front faces (1 m and 3 m wide, 8 squares a
  // metre): the cube's left of x 370 (its side face beyond), the wall's right of x 500.
  struct Runs { int count = 0, pixels = 0; };
  auto runs = [&](int x0, int x1) {
    Runs r;
    int last = -1, length = 0;
    for (int x = x0; x < x1; ++x) {
      const Color c = p.at(x, 347);
      const int kind = c.r > c.b + 0.25f ? 0 : (c.b > c.r + 0.05f ? 1 : -1);
      if (kind >= 0 && kind == last) {
        ++length;
        continue;
      }
      if (last >= 0 && length > 2) {
        ++r.count;
        r.pixels += length;
      }
      last = kind;
      length = 1;
    }
    return r;
  };
  const Runs cube = runs(0, 370), wall = runs(500, 1280);
  EXPECT_GE(cube.count, 6) << "the cube shows its checker";
  EXPECT_GE(wall.count, 3 * cube.count - 3) << "the wall's texture is stretched";
  ASSERT_GT(cube.count, 0);
  ASSERT_GT(wall.count, 0);
  const float cubeSquare = float(cube.pixels) / cube.count, wallSquare = float(wall.pixels) / wall.count;
  EXPECT_NEAR(wallSquare, cubeSquare, cubeSquare * 0.2f) << "squares of another size on the wall";
}

// With no light reaching them, a ceiling gets more of the ambient than the floor of the same
// material (light thrown back up off the floor), about 1.4 times as much.
TEST_F(WindowTest, AFaceTurnedDownGetsMoreAmbientThanOneTurnedUp) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  Picture p = shoot("--assets " + kTestAssets + " --scene " + kTestAssets + "/scenes/ambient.json --seconds 0.2", "ambient");
  const auto ceiling = window_test::stats(p, {200, 20, 880, 120}), floor = window_test::stats(p, {200, 580, 880, 120});
  ASSERT_GT(floor.mean.r, 0.1f) << "the floor is drawn";
  EXPECT_NEAR(ceiling.mean.r / floor.mean.r, 1.4f, 0.1f);
  EXPECT_NEAR(ceiling.mean.g / floor.mean.g, 1.4f, 0.1f);
}

TEST_F(WindowTest, HouseFromTheSpawnPointIsDrawnAndTurnsWithTheView) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  // What the house gives the renderer after the menu road, from the same run headless.
  size_t meshes = 0;
  {
    World world;
    world.gui().setScreenSize(1280, 720);
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world, std::string(HALVIK_SOURCE_DIR) + "/assets", errors));
    ASSERT_TRUE(world.scenes().loadSceneNow(world.scenes().buildList().front()));
    beginPlayRoad(world, "house");
    for (int i = 0; i < 90; ++i) world.step(1.0f / 60.0f);
    const RenderFrame& frame = world.system<RenderSystem>().lastFrame();
    ASSERT_TRUE(frame.camera.camera) << "the house has no main camera after the menu road";
    meshes = frame.count(DrawKind::Mesh) + frame.count(DrawKind::SkinnedMesh);
  }
  if (meshes == 0) GTEST_SKIP() << "the house has no meshes to draw yet";

  const std::string turn = (dir_.path() / "turn.txt").string();
  std::ofstream(turn) << "0.5 axis Mouse X touch 6\n1.2 axis Mouse X touch 0\n";
  const std::string play = "--play house --seconds 2 --frame-time 0.0166667";
  Picture ahead = shoot(play, "house-ahead");
  Picture turned = shoot(play + " --input " + turn, "house-turned");
  const auto s = window_test::stats(ahead, {0, 0, 1280, 720});
  EXPECT_GT(s.offModeFraction, 0.05f) << "the frame is one colour";
  EXPECT_GT(s.distinctColours, 20);
  EXPECT_GT(window_test::changedFraction(ahead, turned), 0.005f) << "turning the view changed nothing";
}

TEST_F(WindowTest, DebugOverlayDrawsTheNavigationMesh) {
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  auto navLine = [](const Color& c) { return c.b > 0.75f && c.g > 0.6f && c.r < 0.5f; };
  Picture plain = shoot("--assets " + kTestAssets + " --scene room --seconds 0.2", "plain");
  Picture overlay = shoot("--assets " + kTestAssets + " --scene room --seconds 0.2 --debug-overlay", "overlay");
  const Rect all{0, 0, 1280, 720};
  const int before = window_test::countPixels(plain, all, navLine), after = window_test::countPixels(overlay, all, navLine);
  EXPECT_GT(after, before + 500) << "navigation mesh lines: " << before << " -> " << after;
  // The frame-time read-out in the top-left corner.
  EXPECT_GT(window_test::stats(overlay, {0, 0, 200, 32}).offModePixels, 50);
}

TEST(WindowErrors, NoDisplayIsOneLineAndExitOne) {
  // Options that need the window refuse to fall back to headless without a display.
  testing_support::TempDir dir;
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(HALVIK_BINARY) + " --seconds 0.1 --screenshot " +
                    (dir.path() / "x.png").string() + " --data-dir " + dir.path().string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("cannot open the game window: no display"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
