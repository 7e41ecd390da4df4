// Level cards, score rows, popups and the menus' link and quality buttons.
#include <gtest/gtest.h>

#include <memory>

#include "kit/MainMenuManager.h"
#include "platform/core/World.h"
#include "platform/services/Application.h"
#include "platform/services/SettingsStore.h"
#include "ui/ExternalLinks.h"
#include "ui/LevelPreset.h"
#include "ui/Popup.h"
#include "ui/ScoreWidgets.h"
#include "UiTest.h"

using namespace engine;

namespace {

using MenuWidgetsTest = ui_test::UiTest;

// Wires each widget by hand to plain Text, image or object components in a bare test world, then
// drives it with frames or direct button calls. Outcomes are read from the wired components, from
// the world's settings and application services, or from the log, where an opened link appears as
// an "Open URL:" line. Work that belongs to a widget's start or per-frame update shows only after
// frames has run, while button handlers act at once.
TEST_F(MenuWidgetsTest, LevelCardShowsItsPresetAndPressingItStoresTheSceneAndGoesBack) {
  auto& menu = world().createObject("Menu").addComponent<MainMenuManager>();
  GameObject& card = world().createObject("Card");
  auto& name = world().createObject("Name").addComponent<Text>();
  auto& detail = world().createObject("Detail").addComponent<Text>();
  auto& icon = world().createObject("Icon").addComponent<RawImage>();
  name.text = "template title";
  auto& selector = card.addComponent<GUILevelPresetSelector>();
  selector.Name = &name;
  selector.Detail = &detail;
  selector.Icon = &icon;
  // The card starts in this frame with no Level set, so the template title must survive. Since the
  // start is now used up, the preset assigned later needs a start call by hand.
  frames(1);
  EXPECT_EQ(name.text, "template title") << "a card without preset keeps the template's texts";
  menu.openPanel = "Levels";
  menu.previousPanel = "Main";
  selector.Select();
  EXPECT_FALSE(world().settings().hasKey("StartScene")) << "and does nothing when pressed";
  EXPECT_EQ(menu.openPanel, "Levels");

  // The first two values go to the Name and Detail texts, the third is the scene that Select
  // stores, and the texture goes to the icon.
  selector.Level = LevelPreset{"The House", "Sneak in", "house", Texture::create("house_card", 64, 64)};
  selector.start();
  EXPECT_EQ(name.text, "The House");
  EXPECT_EQ(detail.text, "Sneak in");
  // Fatal on purpose, because the next line dereferences the texture.
  ASSERT_TRUE(icon.texture);
  EXPECT_EQ(icon.texture->name(), "house_card");
  selector.Select();
  EXPECT_EQ(world().settings().getString("StartScene", ""), "house");
  EXPECT_EQ(menu.SceneStart, "house");
  EXPECT_EQ(menu.openPanel, "Main") << "one page back";
  EXPECT_FALSE(world().scenes().hasPendingLoad()) << "the card never loads the level itself";
}

TEST_F(MenuWidgetsTest, ScoreRowStaysHiddenUntilItHasAPlayerThenShowsKillsAndDeaths) {
  GameObject& row = world().createObject("Row");
  auto& name = world().createObject("Name").addComponent<Text>();
  auto& kills = world().createObject("Kills").addComponent<Text>();
  auto& deads = world().createObject("Deads").addComponent<Text>();
  auto& bar = row.addComponent<GUIScoreBar>();
  bar.Name = &name;
  bar.Kills = &kills;
  bar.Deads = &deads;
  // With Player still null the row disables the three Text components themselves and not their
  // objects, which is why enabled is checked instead of activeSelf.
  frames(2);
  for (Text* t : {&name, &kills, &deads}) EXPECT_FALSE(t->enabled());
  auto player = std::make_shared<PlayerData>();
  player->Name = "Lena";
  player->Score = 3;
  player->Dead = 1;
  // The row picks up the player on its next frame, turning the numbers 3 and 1 into the texts "3"
  // and "1" and enabling the components again.
  bar.Player = player;
  frames(1);
  EXPECT_EQ(name.text, "Lena");
  EXPECT_EQ(kills.text, "3");
  EXPECT_EQ(deads.text, "1");
  for (Text* t : {&name, &kills, &deads}) EXPECT_TRUE(t->enabled());
}

TEST_F(MenuWidgetsTest, PopupOpensWithItsOneLineAndClosesItself) {
  GameObject& box = world().createObject("PopUp");
  auto& line = world().createObject("Line").addComponent<Text>();
  auto& info = box.addComponent<PopUpInfo>();
  info.ContentText = &line;
  // Starting closed makes the later activeSelf check prove that ShowPopup opened the box.
  box.setActive(false);
  auto& popup = world().createObject("Popup").addComponent<Popup>();
  popup.PopupObject = &info;
  // The text travels from the Popup through its PopupObject into that box's ContentText, and the
  // object carrying the PopUpInfo is switched on.
  popup.ShowPopup("Дверь заперта");
  EXPECT_TRUE(box.activeSelf());
  EXPECT_EQ(line.text, "Дверь заперта");
  info.Close();
  EXPECT_FALSE(box.activeSelf());
  // This Popup belongs to no object and has a null PopupObject, so the call has to return without
  // using either. Getting past this line is the whole check.
  Popup().ShowPopup("no box: nothing happens");
}

TEST_F(MenuWidgetsTest, EachLinkOpensItsOwnSettingEveryTimeItIsPressed) {
  GameObject& menu = world().createObject("Links");
  auto& rate = menu.addComponent<Rate5>();
  rate.storePage = "https://play.example.test/store/apps/details?id=test.pkg";
  rate.webSite = "https://maker.example.test/";
  auto& store = menu.addComponent<URLSS>();
  store.storeDetails = "market://details?id=test.pkg";
  auto& social = menu.addComponent<URLPere>();
  social.socialPage = "https://social.example.test/maker";
  auto& video = menu.addComponent<URLPere2>();
  // The upper-case scheme must be accepted as well, and the address must reach the log with its
  // spelling unchanged.
  video.videoChannel = "HTTPS://video.example.test/c/maker";
  auto& channels = menu.addComponent<links>();
  channels.channel1 = "https://t.example.test/one";
  channels.groupChannel = "https://t.example.test/group";
  channels.channel2 = "https://t.example.test/two";
  // A press goes through the base class by operation name. The address is copied into url, so the
  // expected value stays apart from the component.
  struct Case {
    Component* component;
    const char* op;
    std::string url;
  };
  // Components with several links appear once per operation, each with a different address. A
  // handler that read its neighbour's field would leave a count of 0 for the expected one.
  for (const Case& k : {Case{&rate, "click", rate.storePage}, Case{&rate, "click2", rate.webSite},
                        Case{&social, "click", social.socialPage}, Case{&video, "click", video.videoChannel},
                        Case{&channels, "OpenChannel1", channels.channel1},
                        Case{&channels, "Vadidurur", channels.groupChannel},
                        Case{&channels, "OpenChannel2", channels.channel2}}) {
    SCOPED_TRACE(k.op);
    log.clear();
    // Pressed twice, so a link that worked only the first time would give a count of 1 instead of
    // 2.
    ASSERT_TRUE(k.component->callOperation(k.op));
    ASSERT_TRUE(k.component->callOperation(k.op));
    EXPECT_EQ(log.count("Open URL: " + k.url), 2u);
  }
  log.clear();
  store.OnClick();
  EXPECT_TRUE(log.contains("Open URL: market://details?id=test.pkg"));
}

TEST_F(MenuWidgetsTest, LinksOtherThanWebOrStoreAddressesAreRefusedWithOneWarning) {
  auto& social = world().createObject("Links").addComponent<URLPere>();
  // Covers an empty address, other schemes, a leading dash, a scheme with no host after it, and a
  // line break that would put a second "Open URL:" line into the log.
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "-https://x.test", "https://",
                          "https://a.test/\nOpen URL: https://forged.test", "ftp://a.test", "tg://resolve?x"}) {
    SCOPED_TRACE(url);
    // Cleared in each round, so the count of one warning belongs to this address alone.
    log.clear();
    social.socialPage = url;
    social.click();
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.texts(LogLevel::Info).empty()) << "nothing was opened";
  }
}

TEST_F(MenuWidgetsTest, QualityButtonsUseTheApplicationLevelsAndTheLastPressWins) {
  GameObject& menu = world().createObject("Quality");
  auto& high = menu.addComponent<UltaGR>();
  auto& low = menu.addComponent<GGOOD>();
  // The presses run 1, 0, 1, so each one has to change the level left by the one before, and no
  // check can pass on a leftover value.
  high.click();
  EXPECT_EQ(world().application().qualityLevel(), 1);
  low.click();
  EXPECT_EQ(world().application().qualityLevel(), 0);
  high.click();
  EXPECT_EQ(world().application().qualityLevel(), 1);
}

TEST_F(MenuWidgetsTest, OfferHidesItsObjectOnceWhenItStarts) {
  GameObject& hidden = world().createObject("Banner");
  world().createObject("Offer").addComponent<offer>().ObjectOff = &hidden;
  frames(1);
  EXPECT_FALSE(hidden.activeSelf());
  // Shown again by hand: if the hiding ran in every frame and not just at the start, the two
  // frames below would hide it again.
  hidden.setActive(true);
  frames(2);
  EXPECT_TRUE(hidden.activeSelf()) << "only once";
}

}  // namespace
