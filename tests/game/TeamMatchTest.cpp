// The two-team match mode: no automatic spawn, respawn or save; the chooser whenever the local
// player has no character, with look input off; each team spawns at its own spawner.
#include <gtest/gtest.h>

#include "game/DeathMatchMod.h"
#include "game/SpineWorld.h"
#include "platform/ui/Gui.h"

using namespace engine;

namespace {

class TeamMatchTest : public spine::SpineTest {
 protected:
  /// A team level: two spawners far apart, the team mode object placed `first` or after the
  /// registry in the file.
  void loadTeamLevel(bool modeFirst) {
    const auto mode = [](World& w) { w.createObject("TeamMode").addComponent<DeathMatchMod>(); };
    loadMenuWithLevel(
        "arena",
        [mode, modeFirst](World& w) {
          GameObject& far = w.createObject("Spawner2");
          far.transform().setPosition({40, 3, 0});
          far.addComponent<PlayerSpawner>();
          if (!modeFirst) mode(w);
        },
        modeFirst ? std::function<void(World&)>(mode) : std::function<void(World&)>());
    playLevel("arena");
  }
};

TEST_F(TeamMatchTest, NothingSpawnsUntilATeamIsChosenWhicheverComesFirstInTheFile) {
  for (bool modeFirst : {false, true}) {
    SCOPED_TRACE(modeFirst ? "team mode before the registry" : "team mode after the registry");
    freshWorld();
    loadTeamLevel(modeFirst);
    frames(3);
    EXPECT_FALSE(pm().playingCharacter);
    EXPECT_TRUE(pm().ManualSpawn);
    EXPECT_TRUE(pm().DisabledSpawn);
    EXPECT_FALSE(pm().SavePlayer);
    EXPECT_FALSE(MouseLock::mouseLocked) << "look input is off while choosing";
  }
}

TEST_F(TeamMatchTest, TheChooserIsCentredAndItsSecondButtonSpawnsKittyAtTheSecondSpawner) {
  loadTeamLevel(false);
  world().gui().setScreenSize(1920, 1080);
  frames(1);
  const auto& pass = world().gui().lastPass();
  std::vector<Rect> buttons;
  for (const GuiRecord& r : pass)
    if (r.kind == GuiKind::Button) buttons.push_back(r.rect);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0], Rect(610, 340, 300, 400));
  EXPECT_EQ(buttons[1], Rect(1010, 340, 300, 400));

  world().gui().pressAt({1100, 500});
  frames(1);
  EXPECT_TRUE(log.contains("Request spawn with team spawner :KITTY at 1"));
  EXPECT_EQ(gm().Team, "KITTY");
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_NEAR(pm().playingCharacter->transform().position().x, 40, 3) << "the second spawner";
  EXPECT_TRUE(MouseLock::mouseLocked);
  frames(1);
  for (const GuiRecord& r : world().gui().lastPass()) EXPECT_NE(r.kind, GuiKind::Button) << "chooser hidden";

  world().destroy(pm().playingCharacter->gameObject());
  frames(2);
  EXPECT_FALSE(MouseLock::mouseLocked);
  EXPECT_FALSE(pm().playingCharacter) << "no automatic respawn";
  int chooserButtons = 0;
  for (const GuiRecord& r : world().gui().lastPass()) chooserButtons += r.kind == GuiKind::Button;
  EXPECT_EQ(chooserButtons, 2) << "the chooser is back";
}

}  // namespace
