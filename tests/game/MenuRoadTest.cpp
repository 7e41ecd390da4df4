// The menu's front as a player meets it, with the game's real scenes and scripted input
// timelines (the same files `halvik --input` plays): the first launch's introduction, the skip
// button on a later launch, a character made from a preset, played, and found again in the
// saved list after a restart.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/SpineWorld.h"
#include "kit/CharacterCreatorCanvas.h"
#include "platform/interface/RectTransform.h"
#include "platform/runner/InputScript.h"
#include "platform/scene/SceneLoader.h"

using namespace engine;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";

class MenuRoadTest : public spine::SpineTest {
 protected:
  void launch(const std::string& timeline = {}) {
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
    ASSERT_TRUE(world().scenes().loadSceneNow(world().scenes().buildList().at(0)));
    if (timeline.empty()) return;
    InputScriptResult script = loadInputScript((kAssets / "playthroughs" / "menu" / timeline).string());
    ASSERT_EQ(script.error, "");
    world().system<InputScriptPlayer>().setEvents(std::move(script.events));
  }
  /// The interface object of that name, shown or hidden (scene searches skip hidden ones).
  GameObject* named(const char* name) {
    for (RectTransform* r : world().findObjectsOfType<RectTransform>(true))
      if (r->gameObject().name() == name) return &r->gameObject();
    return nullptr;
  }
  bool shown(const char* name) {
    GameObject* o = named(name);
    return o && o->activeInHierarchy();
  }
};

TEST_F(MenuRoadTest, TheFirstLaunchShowsTheIntroductionWithoutSkipAndALaterOneLetsItBeSkipped) {
  launch();
  frames(2);
  EXPECT_TRUE(shown("Slide1"));
  EXPECT_FALSE(shown("Skip")) << "no skip on the very first launch";
  EXPECT_TRUE(log.contains("первый запуск"));
  seconds(7);
  EXPECT_FALSE(shown("Slide1"));
  EXPECT_TRUE(shown("Slide2")) << "the slides move on by themselves";

  restartWorld();
  log.clear();
  launch("skip-intro.txt");
  frames(2);
  EXPECT_TRUE(shown("Skip"));
  EXPECT_TRUE(shown("Slide1"));
  seconds(1);
  EXPECT_FALSE(shown("Skip"));
  for (const char* slide : {"Slide1", "Slide2", "Slide3"}) EXPECT_FALSE(shown(slide)) << slide;
  EXPECT_FALSE(log.contains("первый запуск"));
}

TEST_F(MenuRoadTest, ACharacterMadeFromAPresetPlaysTheHouseAndIsInTheListOnTheNextLaunch) {
  world().settings().setString("firslaunch", "first");
  launch("create-farmer.txt");
  seconds(4);
  EXPECT_TRUE(log.contains("Character created : Player (Farmer)")) << testing::PrintToString(log.texts());
  EXPECT_EQ(world().scenes().activeScene().name, "house");
  EXPECT_TRUE(log.contains("Spawn Character_Farmer"));
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(pm().playingCharacter->gameObject().name(), "Character_Farmer(Clone)");
  const std::string key = gm().CharacterKey;
  EXPECT_EQ(key, "c1") << testing::PrintToString(log.texts());
  frames(1);

  restartWorld();
  log.clear();
  launch("play-saved.txt");
  seconds(1.2);
  const CharacterCreatorCanvas* screen = world().findObjectOfType<CharacterCreatorCanvas>();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->Characters.size(), 1u) << "the saved character is listed";
  EXPECT_EQ(screen->Characters[0].PlayerName, "Player");
  seconds(2);
  EXPECT_EQ(world().scenes().activeScene().name, "house");
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(pm().playingCharacter->gameObject().name(), "Character_Farmer(Clone)");
  EXPECT_EQ(gm().CharacterKey, key) << "it plays as the saved character, with its own save";
}

}  // namespace
