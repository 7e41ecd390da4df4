// The interface of the game's real scenes, as the headless records show it: the menu's level
// card and links, and the house's status strip and crosshair.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/SpineWorld.h"
#include "items/ItemData.h"
#include "kit/GUIPlayerItemLoader.h"
#include "kit/PlayRoad.h"
#include "platform/input/Input.h"
#include "platform/interface/InterfaceSystem.h"
#include "platform/interface/RectTransform.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Application.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Gui.h"

using namespace engine;

namespace {

// Loads the game's real assets into a headless world, plays up to a scene and checks what the
// interface drew. Retained objects are read from the InterfaceSystem's last frame, while the
// status strip, crosshair and inventory window are read from the records of the last gui pass.
// Content has to be loaded before a scene can be, and the house tests then let four seconds pass
// and confirm the active scene before looking at anything. Input takes effect in the frames after
// it, so each press is followed by at least one.
const std::filesystem::path kAssets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";

class RealScenesTest : public spine::SpineTest {
 protected:
  void content() {
    // A failed ASSERT leaves only this helper. The test is marked as failed, but the caller
    // carries on with its next line.
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
  }
  void launch(const std::string& level) {
    content();
    // The road to a level begins in the first scene of the build list, so that scene is loaded
    // before beginPlayRoad is given the level. An empty list makes at(0) throw.
    ASSERT_TRUE(world().scenes().loadSceneNow(world().scenes().buildList().at(0)));
    beginPlayRoad(world(), level);
  }
  /// A finger press on the middle of a retained-interface object, resolved by the next frame.
  void press(const std::string& objectName) {
    GameObject* o = world().find(objectName);
    ASSERT_NE(o, nullptr) << objectName;
    // The press lands on the centre: a rectangle at x 100 with width 40 is pressed at x 120. The
    // object must have a RectTransform, since the result is used unchecked.
    const Rect r = o->getComponent<RectTransform>()->screenRect();
    world().system<InterfaceSystem>().pressAt({r.x + r.width / 2, r.y + r.height / 2});
    frames(1);
  }
  // Gives the first texture record with this image, or null when it was not drawn. The pointer
  // refers to the records of the last pass, so callers fetch it again after stepping a frame.
  const GuiRecord* texture(const std::string& image) {
    for (const GuiRecord& r : world().gui().lastPass())
      if (r.kind == GuiKind::Texture && r.image == image) return &r;
    return nullptr;
  }
};

TEST_F(RealScenesTest, MenuCardStoresItsLevelAndEachLinkButtonOpensItsAddress) {
  content();
  world().settings().setString("firslaunch", "first");  // a later launch: the intro can be skipped
  ASSERT_TRUE(world().scenes().loadSceneNow("mainmenu"));
  frames(2);
  press("Skip");  // the introduction covers the menu until it is skipped or over
  const InterfaceDraw* title = world().system<InterfaceSystem>().lastFrame().find("Name");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Дом соседа") << "the card shows its preset";
  // Removes any earlier choice, so the "house" read below can only come from pressing the card.
  world().settings().deleteKey("StartScene");
  press("CardHouse");
  EXPECT_EQ(world().settings().getString("StartScene", ""), "house");

  for (const char* button : {"Rate", "Site", "Social", "Video", "Channel", "Group"}) {
    SCOPED_TRACE(button);
    log.clear();
    press(button);
    const auto opened = log.texts(LogLevel::Info);
    ASSERT_EQ(opened.size(), 1u) << testing::PrintToString(log.texts());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It accepts both http and https addresses.
    EXPECT_EQ(opened[0].rfind("Open URL: http", 0), 0u) << opened[0];
  }
  press("Quality");
  EXPECT_EQ(world().application().qualityLevel(), 0);
  press("QualityHigh");
  EXPECT_EQ(world().application().qualityLevel(), 1);
}

TEST_F(RealScenesTest, HouseShowsTheStatusStripAndCrosshairAndAHitShortensTheHealthBar) {
  launch("house");
  seconds(4);
  ASSERT_EQ(world().scenes().activeScene().name, "house");
  Ref<CharacterSystem> c = pm().playingCharacter;
  ASSERT_TRUE(c);
  frames(1);
  const Gui& gui = world().gui();
  const GuiRecord* bar = texture("bar_health");
  ASSERT_NE(bar, nullptr);
  // The full bar is 100 wide, so its width equals the health percentage.
  EXPECT_FLOAT_EQ(bar->rect.width, 100.0f);
  EXPECT_NE(gui.find(GuiKind::Label, "100 %"), nullptr);
  const GuiRecord* cross = texture("crosshair");
  ASSERT_NE(cross, nullptr);
  // The halving is done in integers before the cast: a screen 1280 wide gives 640 - 16 = 624. With
  // a size of 33 the crosshair has 16 pixels on either side of its middle one.
  EXPECT_EQ(cross->rect, Rect(static_cast<float>(gui.screenWidth() / 2 - 16),
                              static_cast<float>(gui.screenHeight() / 2 - 16), 33, 33));

  c->ApplyDamage(30, {0, 0, 1}, "neighbour", "");
  frames(1);
  bar = texture("bar_health");
  ASSERT_NE(bar, nullptr);
  // The expected width comes from the hit points left, not from the 30 dealt, so it holds however
  // much the character takes off: 70 of 100 would give 70. The formula would also hold with no
  // damage at all, which is why the next check demands less than 100.
  EXPECT_FLOAT_EQ(bar->rect.width, 100.0f * c->HP / c->HPmax);
  EXPECT_LT(bar->rect.width, 100.0f);
  EXPECT_NE(gui.find(GuiKind::Label, std::to_string(c->HP) + " %"), nullptr);
}

TEST_F(RealScenesTest, HouseShowsTheFrameCounterOnlyWhenTheSettingSaysSo) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "showfps stored" : "showfps absent");
    freshWorld();
    // Stored in the new world before the launch, so that the house finds it when it loads.
    if (on) world().settings().setFloat("showfps", 1);
    launch("house");
    seconds(4);
    ASSERT_EQ(world().scenes().activeScene().name, "house");
    const InterfaceDraw* counter = world().system<InterfaceSystem>().lastFrame().find("FPS");
    // Checks both rounds at once: the counter must be missing without the setting and present with
    // it. Being fatal, it also protects the dereference below.
    ASSERT_EQ(counter != nullptr, on);
    if (on) {
      EXPECT_EQ(counter->text, "60 FPS") << "settled at the headless 60 frames per second";
    }
  }
}

TEST_F(RealScenesTest, HouseInventoryOpensOnItsButtonAndListsAPickedUpKeyWithCountOne) {
  launch("house");
  seconds(4);
  ASSERT_EQ(world().scenes().activeScene().name, "house");
  Ref<CharacterSystem> c = pm().playingCharacter;
  ASSERT_TRUE(c && c->inventory);
  CharacterInventory& inv = *c->inventory;

  world().input().pressButton("Inventory");
  frames(2);
  ASSERT_TRUE(inv.Toggle) << "the touch controller's button opens the heads-up canvas's Inventory page";
  EXPECT_NE(world().gui().findButton("Items"), nullptr) << "and with it the window";
  EXPECT_TRUE(world().system<InterfaceSystem>().lastFrame().blur) << "the blur is on behind the open inventory";
  world().input().pressButton("Inventory");
  frames(2);
  EXPECT_FALSE(inv.Toggle);
  EXPECT_EQ(world().gui().findButton("Items"), nullptr);
  EXPECT_FALSE(world().system<InterfaceSystem>().lastFrame().blur);

  ItemData* key = nullptr;
  // Looks through every item for a key named in English or Russian. With several matches the last
  // one found is used.
  for (ItemData* item : world().findObjectsOfType<ItemData>())
    if (item->ItemName.find("Key") != std::string::npos || item->ItemName.find("Ключ") != std::string::npos) key = item;
  ASSERT_NE(key, nullptr) << "the house has a key on the floor";
  // Copied before the pickup, so the label check does not depend on what becomes of the key
  // object.
  const std::string name = key->ItemName;
  // Sends the pickup message directly with the character as its argument, so no walking or aiming
  // is needed.
  key->gameObject().sendMessage("Pickup", Value(Ref<Component>(c.get())));
  world().input().pressButton("Inventory");
  frames(2);
  ASSERT_TRUE(inv.Toggle);
  EXPECT_NE(world().gui().find(GuiKind::Label, name + " <color=lime>x 1</color>"), nullptr)
      << testing::PrintToString(log.texts());
  GameObject* grid = world().find("InventoryGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->getComponent<GUIPlayerItemLoader>()->widgets().size(), 1u);
  frames(2);  // the widget refreshes at the next physics step
  // The flags add up over all draws, so the drawing order does not matter. The count needs object
  // name and text to match in the same draw, since a "1" elsewhere would prove nothing.
  bool icon = false, count = false;
  for (const InterfaceDraw& d : world().system<InterfaceSystem>().lastFrame().draws) {
    icon = icon || d.texture == "icon_key";
    count = count || (d.object == "Count" && d.text == "1");
  }
  EXPECT_TRUE(icon) << "the key's icon in its slot";
  EXPECT_TRUE(count) << "and its count";
}

}  // namespace
