// The status strip, the crosshair with its hit marker, and the retained value bar.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/CharacterLiving.h"
#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterSystem.h"
#include "kit/HitMark.h"
#include "player/PlayerManager.h"
#include "platform/core/World.h"
#include "platform/interface/RectTransform.h"
#include "ui/CharacterHUD.h"
#include "ui/Crosshair.h"
#include "ui/ValueBar.h"
#include "UiTest.h"

using namespace engine;

namespace {

// Fixture for tests that read back what the interface drew. Each picture given to the strip has
// its own name, so a lookup such as texture("foodbar") tells one part from another.
class HeadsUpDisplayTest : public ui_test::UiTest {
 protected:
  CharacterHUD& strip(GameObject& character) {
    auto& hud = character.addComponent<CharacterHUD>();
    hud.Icon_HP = Texture::create("hp", 50, 50);
    hud.Icon_Food = Texture::create("food", 50, 50);
    hud.Icon_Water = Texture::create("water", 50, 50);
    hud.Bg = Texture::create("bg", 100, 30);
    // The bar textures are 100 pixels wide, so a drawn width in pixels reads directly as a
    // percentage.
    hud.Bar_Health = Texture::create("health", 100, 30);
    hud.Bar_Food = Texture::create("foodbar", 100, 30);
    hud.Bar_Water = Texture::create("waterbar", 100, 30);
    return hud;
  }
};

// The bar is HP / HPmax of its 100 pixels, and 0 when the maximum is zero or the hit points are
// negative. The caption shows HP itself, not the share: 40 of 200 draws 20 pixels but reads "40
// %".
TEST_F(HeadsUpDisplayTest, HealthBarIsTheShareOfHitPointsAndNeverNotANumber) {
  GameObject& character = world().createObject("Character");
  auto& c = character.addComponent<CharacterSystem>();
  c.setEnabled(false);  // the strip only reads hit points; no clamping or death in between
  strip(character);
  struct Case {
    int hp, hpMax;
    float width;
    const char* text;
  };
  for (const Case& k : {Case{40, 100, 40, "40 %"}, Case{40, 200, 20, "40 %"}, Case{0, 100, 0, "0 %"},
                        Case{50, 100, 50, "50 %"}, Case{100, 100, 100, "100 %"}, Case{30, 0, 0, "30 %"},
                        Case{-20, 100, 0, "-20 %"}}) {
    SCOPED_TRACE(std::to_string(k.hp) + "/" + std::to_string(k.hpMax));
    c.HPmax = k.hpMax;
    c.HP = k.hp;
    frames(1);
    const GuiRecord* bar = texture("health");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(std::isnan(bar->rect.width));
    EXPECT_FLOAT_EQ(bar->rect.width, k.width);
    EXPECT_NE(gui().find(GuiKind::Label, k.text), nullptr);
  }
}

// Draws the strip with hit points alone first, then adds CharacterLiving and expects the food and
// water entries to join it.
TEST_F(HeadsUpDisplayTest, StripPlacesEntriesAlongTheBottomAndFoodAndWaterOnlyWithSurvivalNeeds) {
  screen(1280, 720);
  GameObject& character = world().createObject("Character");
  character.addComponent<CharacterSystem>();
  strip(character);
  frames(1);
  EXPECT_NE(texture("hp"), nullptr);
  EXPECT_EQ(texture("food"), nullptr) << "without survival needs only entry 0 is drawn";
  EXPECT_EQ(gui().findAll(GuiKind::Label).size(), 1u);

  auto& living = character.addComponent<CharacterLiving>();
  living.Hungry = 30;
  living.HungryMax = 0;  // nothing to measure: an empty bar
  // The strip has already run a frame, so start() is called again by hand for the CharacterLiving
  // added since then to count.
  character.getComponent<CharacterHUD>()->start();
  frames(1);
  const GuiRecord* icon = texture("food");
  ASSERT_NE(icon, nullptr);
  // Entries are placed from the bottom edge: the icon's top is 720 - 65 = 655, that of the
  // background and caption 720 - 55 = 665.
  EXPECT_EQ(icon->rect, Rect(220, 655, 50, 50));
  std::vector<Rect> backgrounds;
  for (const GuiRecord& r : textures())
    if (r.image == "bg") backgrounds.push_back(r.rect);
  // One background for each entry, in the order health, food, water, so index 1 belongs to food.
  ASSERT_EQ(backgrounds.size(), 3u);
  EXPECT_EQ(backgrounds[1], Rect(280, 665, 100, 30));
  EXPECT_FLOAT_EQ(texture("foodbar")->rect.width, 0.0f);
  const GuiRecord* label = gui().find(GuiKind::Label, "30 %");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->rect, Rect(290, 665, 200, 30));
  EXPECT_EQ(label->fontSize, 22);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleLeft);
  EXPECT_NE(texture("waterbar"), nullptr);
}

TEST_F(HeadsUpDisplayTest, CrosshairIsCentredAndTheHitMarkerLastsItsDurationAfterTheLastHit) {
  // With a 33 pixel picture the odd screen size centres on whole pixels: (1001 - 33) / 2 = 484 and
  // (601 - 33) / 2 = 284.
  screen(1001, 601);
  GameObject& equipment = world().createObject("Equipment");
  auto& cross = equipment.addComponent<Crosshair>();
  cross.CrosshairImg = Texture::create("cross", 33, 33);
  cross.CrosshairHit = Texture::create("hit", 33, 33);
  frames(1);
  ASSERT_NE(texture("cross"), nullptr);
  EXPECT_EQ(texture("cross")->rect, Rect(484, 284, 33, 33));
  EXPECT_NE(texture("hit"), nullptr) << "the marker also shows in the first 0.2 s of game time";

  seconds(1.0);
  EXPECT_EQ(texture("hit"), nullptr);
  cross.Hit();
  const double firstHit = world().time().time;
  // The second hit lands while the first marker is still up. Counted from the first hit alone, the
  // marker would vanish about 0.05 s after the second.
  seconds(0.15);
  cross.Hit();
  const double secondHit = world().time().time;
  ASSERT_GE(secondHit - firstHit, 0.15 - 1e-6);
  // Looks one frame ahead, so that only frames inside the 0.2 s are checked. At 60 frames a second
  // that is 11 frames, the last about 0.183 s after the hit; the 1e-4 keeps rounding from letting
  // in the frame at 0.2 s itself.
  while (world().time().time + kFrame < secondHit + 0.2 - 1e-4) {
    frames(1);
    EXPECT_NE(texture("hit"), nullptr) << "at " << world().time().time - secondHit << " s after the second hit";
  }
  seconds(0.05);
  EXPECT_EQ(texture("hit"), nullptr);
  EXPECT_NE(texture("cross"), nullptr);
}

TEST_F(HeadsUpDisplayTest, OnlyAHitDealtByTheLocalPlayerFlashesTheMarkerOnTheLocalCharactersCrosshair) {
  GameObject& managers = world().createObject("GameManager");
  auto& gm = managers.addComponent<GameManager>();
  gm.PlayerID = "0";
  auto& pm = managers.addComponent<PlayerManager>();
  pm.ManualSpawn = pm.DisabledSpawn = true;
  Halvik::gameManager = &gm;
  Halvik::playerManager = &pm;
  GameObject& me = world().createObject("Character_Salary(Clone)");
  pm.playingCharacter = &me.addComponent<CharacterSystem>();
  GameObject& view = world().createObject("Head");
  view.transform().setParent(&me.transform());
  // The crosshair sits on a child of the playing character, so the hit has to reach it below the
  // character object.
  auto& cross = view.addComponent<Crosshair>();
  GameObject& target = world().createObject("Crate");
  target.addComponent<DamageManager>();
  auto& receiver = target.addComponent<HitMark>();
  seconds(1.0);
  struct Case {
    const char* attacker;
    bool marked;
  };
  for (const Case& k : {Case{"7", false}, Case{"0", true}}) {
    SCOPED_TRACE(k.attacker);
    // Cleared before each case, so a value above 0 can only come from this hit. The second run
    // beforehand keeps game time itself well away from 0.
    cross.timeTemp = 0;
    DamagePackage hit;
    hit.Damage = 5;
    hit.ID = k.attacker;
    receiver.OnHit(hit);
    EXPECT_EQ(cross.timeTemp > 0, k.marked);
  }
  // These pointers are shared beyond the test and refer to objects of its World, so they are
  // cleared before that World goes.
  Halvik::gameManager.reset();
  Halvik::playerManager.reset();
}

TEST_F(HeadsUpDisplayTest, ValueBarFillsItsShareOfTheBackgroundAndShowsTheValueOrTheCaption) {
  GameObject& root = world().createObject("Bar");
  root.addComponent<Canvas>();
  GameObject& bg = world().createObject("BG");
  bg.transform().setParent(&root.transform());
  auto& bgRect = bg.addComponent<RectTransform>();
  // The background's width is the full length of the bar: 25 of 100 gives 0.25 * 300 = 75 pixels,
  // and a zero maximum gives 0.
  bgRect.sizeDelta = {300, 20};
  GameObject& fill = world().createObject("Fill");
  fill.transform().setParent(&root.transform());
  auto& fillRect = fill.addComponent<RectTransform>();
  auto& text = fill.addComponent<Text>();
  auto& bar = root.addComponent<ValueBar>();
  bar.Bar = &fillRect;
  bar.BarBG = &bgRect;
  bar.ValueText = &text;
  struct Case {
    float value, max, width;
    const char* text;
  };
  for (const Case& k : {Case{25, 100, 75, "25"}, Case{50, 100, 150, "50"}, Case{12.5f, 100, 37.5f, "12.5"},
                        Case{10, 0, 0, "10"}}) {
    SCOPED_TRACE(k.text);
    bar.Value = k.value;
    bar.ValueMax = k.max;
    frames(1);
    EXPECT_FLOAT_EQ(fillRect.size().x, k.width);
    // The fill is given no size here, so 100 is its own starting height; the background's 20 must
    // not be copied to it.
    EXPECT_FLOAT_EQ(fillRect.size().y, 100.0f) << "the height stays";
    EXPECT_EQ(text.text, k.text);
  }
  // A caption that is not empty replaces the number, although Value is still 10.
  bar.CustomText = "Stamina";
  frames(1);
  EXPECT_EQ(text.text, "Stamina");
}

}  // namespace
