// The house's interface in a real window (under a virtual X server): the status strip and the
// inventory window reach the screen, and after a key pickup and a hit the picture shows the key
// in the window and in its slot and a health bar shortened by the hit. Skipped, with a message,
// where no virtual display exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/Halvik.h"
#include "items/ItemData.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterSystem.h"
#include "kit/MouseLock.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/input/Input.h"
#include "platform/interface/InterfaceSystem.h"
#include "platform/runner/InputScript.h"
#include "platform/services/Log.h"
#include "platform/ui/Gui.h"
#include "player/PlayerManager.h"
#include "support/RealGame.h"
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

constexpr const char* kChildEnv = "HALVIK_SHOT_AFTER_PICKUP_AND_HIT";
const std::filesystem::path kSource(HALVIK_SOURCE_DIR);

/// The picked-up key's slot, if the player holds one.
ItemCollectorPtr heldKey(CharacterInventory& inventory) {
  for (const ItemCollectorPtr& slot : inventory.Items)
    if (slot && slot->Item && slot->Num > 0 && slot->Item->gameObject().name().find("Key") != std::string::npos)
      return slot;
  return nullptr;
}

void writeRect(std::ostream& out, const char* key, engine::Rect r) {
  out << key << " " << r.x << " " << r.y << " " << r.width << " " << r.height << "\n";
}

/// In the window (the test run again under xvfb-run): the house as `--play house --input win.txt
/// --frame-time 1/60` plays it, up to the moment the bedroom key is in the player's hands; then a
/// hit through the character's damage handling and the inventory opened on its button. Writes
/// the frame to `dir`/shot.png and the same frame's interface records to `dir`/records.txt.
int playToPickupAndHit(const std::filesystem::path& dir) {
  engine::Log::setEcho(false);
  std::string error;
  engine::DesktopOptions options;
  options.vsync = false;
  options.fixedFrameTime = 1.0f / 60.0f;
  options.screenshotPath = (dir / "shot.png").string();
  options.pointerLocked = [] { return MouseLock::mouseLocked; };
  auto window = engine::DesktopBackend::create(options, error);
  std::ofstream out(dir / "records.txt");
  if (!window) {
    out << "error " << error << "\n";
    return 3;
  }
  engine::WorldOptions wo;
  wo.dataDir = dir / "data";
  wo.headless = false;
  engine::World world(wo);
  engine::DesktopBackend* desktop = window.get();
  world.setBackend(std::move(window));
  desktop->attach(world);
  desktop->addAssetFolder(kSource / "assets");
  std::vector<std::string> errors;
  if (!testing_support::launchRealPlay(world, "house", errors)) {
    out << "error the content does not load\n";
    return 4;
  }
  engine::InputScriptResult win = engine::loadInputScript((kSource / "assets/playthroughs/house/win.txt").string());
  if (!win.error.empty()) {
    out << "error " << win.error << "\n";
    return 5;
  }
  world.system<engine::InputScriptPlayer>().setEvents(std::move(win.events));

  auto character = [] { return Halvik::playerManager ? Halvik::playerManager->playingCharacter.get() : nullptr; };
  ItemCollectorPtr key;
  while (world.time().time < 20 && !key) {
    world.step(desktop->frameDelta());
    if (CharacterSystem* c = character(); c && c->inventory) key = heldKey(*c->inventory);
  }
  if (!key) {
    out << "error no key picked up by 20 s of the win playthrough\n";
    return 6;
  }
  world.system<engine::InputScriptPlayer>().setEvents({});  // stand still with the key in hand
  CharacterSystem& player = *character();
  const int before = player.HP;
  DamageManager& damage = player;
  damage.ApplyDamage(15, {0, 0, 1}, "neighbour", "");
  world.input().pressButton("Inventory");
  for (int i = 0; i < 6; ++i) world.step(desktop->frameDelta());  // the grid and its widget refresh

  out << "item " << key->Item->ItemName << "\n";
  out << "hit " << before << " " << player.HP << " " << player.HPmax << "\n";
  for (const engine::GuiRecord& r : world.gui().lastPass()) {
    if (r.kind == engine::GuiKind::Texture && r.image == "bar_health") writeRect(out, "bar", r.rect);
    if (r.kind == engine::GuiKind::Texture && r.image == "bar_bg" && r.rect.x < 300) writeRect(out, "barBack", r.rect);
    if (r.kind == engine::GuiKind::Label && r.text == key->Item->ItemName + " <color=lime>x 1</color>")
      writeRect(out, "row", r.rect);
  }
  for (const engine::InterfaceDraw& d : world.system<engine::InterfaceSystem>().lastFrame().draws) {
    if (d.texture == "icon_key") writeRect(out, "icon", d.rect);
    if (d.object == "Count" && d.text == "1") writeRect(out, "count", d.rect);
  }
  if (!desktop->writeScreenshot(error)) {
    out << "error " << error << "\n";
    return 7;
  }
  return 0;
}

/// The child's records: "key x y w h" rectangles and the other lines as words.
struct Records {
  std::map<std::string, std::vector<std::string>> lines;
  engine::Rect rect(const std::string& key) const {
    auto it = lines.find(key);
    if (it == lines.end() || it->second.size() != 4) return {};
    return {std::stof(it->second[0]), std::stof(it->second[1]), std::stof(it->second[2]), std::stof(it->second[3])};
  }
  bool has(const std::string& key) const { return lines.count(key) != 0; }
};

Records readRecords(const std::filesystem::path& file) {
  Records r;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key, w;
    words >> key;
    auto& v = r.lines[key];
    if (key == "item" || key == "error") {
      std::getline(words >> std::ws, w);
      v = {w};
    } else {
      while (words >> w) v.push_back(w);
    }
  }
  return r;
}

/// Columns of `bar` from its left edge on, while most of each column is the bar's red.
int redRun(const Picture& p, engine::Rect bar) {
  auto red = [](engine::Color c) { return c.r > 0.55f && c.g < 0.35f && c.b < 0.35f; };
  int run = 0;
  for (int x = static_cast<int>(bar.x); x < static_cast<int>(bar.xMax()) + 20; ++x, ++run)
    if (window_test::countPixels(p, {static_cast<float>(x), bar.y, 1, bar.height}, red) < bar.height * 0.4f) break;
  return run;
}

TEST(ScreenshotAfterPickupAndHit, ShowsTheKeyWithCountOneInTheWindowAndItsSlotAndAShorterHealthBar) {
  if (const char* dir = std::getenv(kChildEnv)) std::_Exit(playToPickupAndHit(dir));
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  testing_support::TempDir dir;
  std::string output;
  const int code = window_test::runSelfWindowed("ScreenshotAfterPickupAndHit.*",
                                                std::string(kChildEnv) + "=" + dir.path().string(), &output);
  const Records records = readRecords(dir.path() / "records.txt");
  ASSERT_EQ(code, 0) << output << (records.has("error") ? records.lines.at("error")[0] : "");
  Picture shot;
  ASSERT_TRUE(shot.load(dir.path() / "shot.png"));
  // HALVIK_KEEP_SCREENSHOT=FILE.png keeps the picture (docs/images holds one made so).
  if (const char* keep = std::getenv("HALVIK_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(dir.path() / "shot.png", keep, std::filesystem::copy_options::overwrite_existing);

  // The hit's share of the bar, from the records, then on the screen.
  ASSERT_TRUE(records.has("hit") && records.has("bar") && records.has("barBack")) << output;
  const auto& hit = records.lines.at("hit");
  const float before = std::stof(hit[0]), after = std::stof(hit[1]), max = std::stof(hit[2]);
  ASSERT_LT(after, before) << "the hit took hit points";
  const engine::Rect bar = records.rect("bar"), back = records.rect("barBack");
  EXPECT_NEAR(bar.width, back.width * after / max, 0.01f);
  const int drawn = redRun(shot, back);
  EXPECT_NEAR(drawn, bar.width, 2.0f) << "the red fill on the screen ends where the record says";
  EXPECT_LT(drawn, back.width * before / max - 10) << "shorter than before the hit by the hit's share";
  const engine::Rect emptyPart{bar.xMax() + 3, back.y + 3, back.xMax() - bar.xMax() - 6, back.height - 6};
  auto red = [](engine::Color c) { return c.r > 0.55f && c.g < 0.35f && c.b < 0.35f; };
  EXPECT_EQ(window_test::countPixels(shot, emptyPart, red), 0) << "the lost share shows the dark back";

  // The window's row: the key's name in white and "x 1" in lime.
  ASSERT_TRUE(records.has("row")) << "the window lists the key with count 1: " << records.lines.at("item")[0];
  const engine::Rect row = records.rect("row");
  auto lime = [](engine::Color c) { return c.g > 0.7f && c.r < 0.35f && c.b < 0.35f; };
  auto light = [](engine::Color c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f; };
  EXPECT_GT(window_test::countPixels(shot, row, lime), 20) << "\"x 1\" in lime";
  EXPECT_GT(window_test::countPixels(shot, row, light), 60) << "the key's name";

  // The key's slot widget: its golden icon and the count "1" over it.
  ASSERT_TRUE(records.has("icon") && records.has("count")) << "the grid shows the key's slot";
  auto gold = [](engine::Color c) { return c.r > 0.75f && c.g > 0.6f && c.g < 0.85f && c.b < 0.4f; };
  const engine::Rect icon = records.rect("icon");
  EXPECT_GT(window_test::countPixels(shot, icon, gold), static_cast<int>(icon.width * icon.height * 0.1f)) << "the key icon";
  EXPECT_GT(window_test::stats(shot, records.rect("count")).offModePixels, 8) << "the count text";
}

}  // namespace
