// The pause menu and the scene-navigation buttons.
#include <gtest/gtest.h>

#include "game/GameMenu.h"
#include "game/SceneNavigation.h"
#include "game/SpineWorld.h"
#include "platform/input/Input.h"
#include "platform/interface/Graphic.h"
#include "platform/services/Application.h"
#include "platform/ui/Gui.h"

using namespace engine;

namespace {

using PauseMenuTest = spine::SpineTest;

// Toggle is set directly, so no key press is involved. The expected rects follow from the screen
// size: a 260 wide button on 1920 starts at (1920 - 260) / 2 = 830, and Disconnect sits at 460 +
// 50 + 10 = 520, a 10 pixel gap below Resume. The title spans the full width and relies on its
// alignment to be centred.
TEST_F(PauseMenuTest, MenuLayoutOnAFullHdScreen) {
  world().gui().setScreenSize(1920, 1080);
  auto& menu = *make("Menu", [](GameObject& o) { o.addComponent<GameMenu>(); }).getComponent<GameMenu>();
  menu.Toggle = true;
  // Lookups find only what a frame has drawn, so a frame must run after each change of Toggle.
  frames(1);
  const GuiRecord* resume = world().gui().findButton("Resume");
  const GuiRecord* disconnect = world().gui().findButton("Disconnect");
  const GuiRecord* title = world().gui().find(GuiKind::Label, "Main menu");
  ASSERT_TRUE(resume && disconnect && title);
  EXPECT_EQ(resume->rect, Rect(830, 460, 260, 50));
  EXPECT_EQ(disconnect->rect, Rect(830, 520, 260, 50));
  EXPECT_EQ(title->rect, Rect(0, 360, 1920, 30));
  EXPECT_EQ(title->fontSize, 50);
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(title->textColor, Color::white());

  menu.Toggle = false;
  frames(1);
  EXPECT_FALSE(world().gui().findButton("Resume")) << "nothing is drawn while closed";
}

TEST_F(PauseMenuTest, EscapeTwiceRestoresTheMenuAndThePointerLock) {
  auto& menu = *make("Menu", [](GameObject& o) { o.addComponent<GameMenu>(); }).getComponent<GameMenu>();
  // The fixture starts with the lock off. It is switched on here, or the check that opening
  // releases it would pass without the menu doing anything.
  MouseLock::mouseLocked = true;
  world().input().pressKey(KeyCode::Escape);
  frames(1);
  EXPECT_TRUE(menu.Toggle);
  EXPECT_FALSE(MouseLock::mouseLocked) << "opening takes look input away";
  world().input().pressKey(KeyCode::Escape);
  frames(2);  // the key is released first, then pressed again
  EXPECT_FALSE(menu.Toggle);
  EXPECT_TRUE(MouseLock::mouseLocked);
}

// Escape has already released the lock by the time Resume is clicked, so the lock found at the end
// can only come from the button.
TEST_F(PauseMenuTest, ResumeClosesTheMenuWithLookInputOn) {
  auto& menu = *make("Menu", [](GameObject& o) { o.addComponent<GameMenu>(); }).getComponent<GameMenu>();
  MouseLock::mouseLocked = true;
  world().input().pressKey(KeyCode::Escape);
  frames(1);
  ASSERT_TRUE(menu.Toggle);
  world().gui().clickButton("Resume");
  frames(1);
  EXPECT_FALSE(menu.Toggle);
  EXPECT_TRUE(MouseLock::mouseLocked);
}

TEST_F(PauseMenuTest, DisconnectQuitsTheGameAndTakesLookInputAway) {
  loadMenuWithLevel();
  playLevel();
  auto& menu = *make("Menu", [](GameObject& o) { o.addComponent<GameMenu>(); }).getComponent<GameMenu>();
  // Opened through Toggle because Escape would release the lock by itself and hide whether
  // Disconnect does. The click is placed before the menu has been drawn and takes effect in the
  // frame that follows.
  menu.Toggle = true;
  MouseLock::mouseLocked = true;
  world().gui().clickButton("Disconnect");
  frames(1);
  EXPECT_FALSE(MouseLock::mouseLocked);
  EXPECT_EQ(world().scenes().activeScene().name, "menu") << "the landing scene";

  // In the landing scene the game manager stays; without one only look input goes.
  for (bool withGameManager : {true, false}) {
    // The round with the manager has to come first, since nothing brings it back once destroyed.
    // The frame after this completes the removal before the canvas is used.
    if (!withGameManager) world().destroy(Halvik::gameManager->gameObject());
    frames(1);
    auto& canvas = world().createObject("Canvas").addComponent<GameMenuCanvas>();
    MouseLock::mouseLocked = true;
    canvas.Disconnect();
    frames(1);
    EXPECT_FALSE(MouseLock::mouseLocked);
    EXPECT_EQ(static_cast<bool>(Halvik::gameManager), withGameManager);
    canvas.Resume();
    EXPECT_TRUE(MouseLock::mouseLocked);
  }
}

TEST_F(PauseMenuTest, SceneButtonsLoadAndLog) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> press;
    const char* line;
    const char* scene;
  };
  // A null line means that no log text is expected. NextScene has no click: adding the component
  // is enough to start the load.
  const Case cases[] = {
      {"LoadNext", [](GameObject& o) { o.addComponent<LoadNext>().Clicked(); }, "Main", "first"},
      {"ExitLobby", [](GameObject& o) { o.addComponent<ExitLobby>().click(); }, "Load MainMenu....", "first"},
      {"NextScene default", [](GameObject& o) { o.addComponent<NextScene>(); }, nullptr, "mainmenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshWorld();
    for (const char* name : {"first", "second", "mainmenu"})
      world().scenes().registerScene(name, [](World& w) { w.createObject("content"); });
    world().scenes().setBuildList({"first", "second", "mainmenu"});
    // Every case starts in "second", which no case expects to end in, so a button that loads
    // nothing fails. From here LoadNext leads to "first", not to "mainmenu", which follows in the
    // build list.
    ASSERT_TRUE(world().scenes().loadSceneNow("second"));
    c.press(world().createObject("button"));
    if (c.line) {
      EXPECT_TRUE(log.contains(c.line));
    }
    frames(2);
    EXPECT_EQ(world().scenes().activeScene().name, c.scene);
  }
}

TEST_F(PauseMenuTest, ExitButtonQuitsTheApplication) {
  world().createObject("exit").addComponent<GameExitManager>().QuitGame();
  EXPECT_TRUE(log.contains("Выход из игры..."));
  EXPECT_TRUE(world().application().isQuitting());
}

}  // namespace

namespace {

TEST_F(PauseMenuTest, StartBackSwitchesOnItsBackdrop) {
  // Both components wake together with the image already disabled. The check before the first
  // frame shows that waking alone does not enable it.
  GameObject& back = make("Backdrop", [](GameObject& o) {
    o.addComponent<RawImage>().setEnabled(false);
    o.addComponent<StartBack>();
  });
  EXPECT_FALSE(back.getComponent<RawImage>()->enabled());
  frames(1);
  EXPECT_TRUE(back.getComponent<RawImage>()->enabled());
}

}  // namespace
