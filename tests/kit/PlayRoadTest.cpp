// The game's real scene files and the command line's single-play road through the menu.
#include <gtest/gtest.h>

#include "game/SpineWorld.h"
#include "ai/node_AIMovement.h"
#include "kit/MainMenuManager.h"
#include "kit/MouseLock.h"
#include "kit/PlayRoad.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Gui.h"

using namespace engine;

namespace {

// Loads the real assets into a test world and takes the road from the main menu into the house.
// Each test calls launch, lets time pass, then reads the log, the active scene and the playing
// character. Order is checked through positions in the log, and what survives a launch through the
// settings store. Characters are put straight to the spot a test needs instead of walking there.
const std::filesystem::path kAssets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";

class PlayRoadTest : public spine::SpineTest {
 protected:
  /// What the app does for `halvik --play LEVEL`: the content, build index 0, then the road.
  void launch(const std::string& level) {
    // An ASSERT that fails here ends launch only, not the test that called it.
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
    ASSERT_TRUE(world().scenes().loadSceneNow(world().scenes().buildList().at(0)));
    // Must come after the first scene is loaded, because the road starts at that scene's main
    // menu.
    beginPlayRoad(world(), level);
  }
  // Gives a position for comparing the order of lines; a missing line gives a negative number.
  int at(const std::string& line) const { return log.indexOf(line); }
};

TEST_F(PlayRoadTest, EveryGameSceneAndTemplateLoads) {
  EXPECT_EQ(checkAssets(kAssets), std::vector<std::string>{});
  std::vector<std::string> errors;
  ASSERT_TRUE(loadContent(world(), kAssets, errors));
  // The order matters as well as the names: launch loads the entry at index 0, which has to be the
  // menu.
  EXPECT_EQ(world().scenes().buildList(), (std::vector<std::string>{"mainmenu", "house", "End", "arena", "demo"}));
}

TEST_F(PlayRoadTest, PlayGoesDownTheMenuRoadAndASecondLaunchRestoresTheCharacter) {
  launch("house");
  seconds(12);
  const int loadLine = at("Single player Load level house");
  const int loaded = at("house was loaded");
  const int spawn = at("Spawn Character_Salary");
  // Checked first, because it makes the next two comparisons strict: a missing line would be
  // negative and could not be greater.
  ASSERT_GE(loadLine, 0);
  EXPECT_GT(loaded, loadLine);
  EXPECT_GT(spawn, loaded);
  const std::string userId = world().settings().getString(PlayerSave::kUserIdKey);
  ASSERT_EQ(userId.size(), 16u);
  // The parts are the user's ID, the level, the character and the user name, so a change in one of
  // them leads to another record.
  const std::string key = userId + "_house_Salaryman_Player";
  EXPECT_GT(at("Instantiate character : Salaryman"), spawn);
  EXPECT_FALSE(log.contains("Restore character : " + key)) << "nothing saved on the first launch";
  EXPECT_EQ(world().scenes().activeScene().name, "house");
  Ref<CharacterSystem> first = pm().playingCharacter;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject().name(), "Character_Salary(Clone)");
  EXPECT_EQ(first->SaveKey, key);
  EXPECT_EQ(gm().UserName, "Player") << "the menu's default name";

  // Walk somewhere, be saved there, and come back on the next launch. The spot is far enough
  // from the neighbour that it cannot catch the character (which forgets the spot) meanwhile.
  first->transform().setPosition({-8, 4, -4});  // the nursery upstairs
  // Just over the 5 s between saves, so at least one save falls after the move.
  seconds(5.1);
  restartWorld();
  // Without this a "Restore character" line could not be pinned to the second launch.
  log.clear();
  launch("house");
  seconds(2);
  EXPECT_TRUE(log.contains("Restore character : " + key));
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(pm().playingCharacter->transform().position(), Vector3(-8, 4, -4));
  EXPECT_EQ(gm().UserName, "Player");
  EXPECT_EQ(world().settings().getString("user_name"), "Player");
}

TEST_F(PlayRoadTest, StoredNameAndCharacterChoiceAreKept) {
  // Stored before the launch, so that the menu finds it instead of falling back on "Player".
  world().settings().setString("user_name", "Ann");
  launch("house");
  seconds(1);
  EXPECT_EQ(gm().UserName, "Ann");
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(pm().playingCharacter->UserName, "Ann");
  // The fallback of -1 tells a missing entry from a stored index.
  EXPECT_EQ(world().settings().getInt(CharacterManager::kCharacterIndexKey, -1), 2) << "the salaryman";
}

TEST_F(PlayRoadTest, DestroyedCharacterIsReplacedAtTheNextInterfacePass) {
  launch("house");
  seconds(1);
  Ref<CharacterSystem> first = pm().playingCharacter;
  ASSERT_TRUE(first);
  // Counted before the loss, so the check below accepts exactly one replacement, not one in each
  // frame.
  const size_t spawnsBefore = log.count("Spawn Character_Salary");
  world().destroy(first->gameObject());
  frames(2);
  EXPECT_EQ(log.count("Spawn Character_Salary"), spawnsBefore + 1);
  ASSERT_TRUE(pm().playingCharacter);
  // A new character must have been spawned; the old reference does not come back to life.
  EXPECT_FALSE(pm().playingCharacter == first);
  EXPECT_TRUE(world().find("Character_Salary_Dead(Clone)")) << "the lost character left its body";
}

TEST_F(PlayRoadTest, WalkingIntoTheFinishEndsTheGame) {
  launch("house");
  seconds(1);
  ASSERT_TRUE(pm().playingCharacter);
  pm().playingCharacter->transform().setPosition({8, 1, -5.5f});  // the back room's finish
  frames(3);
  EXPECT_EQ(world().scenes().activeScene().name, "End");
  EXPECT_FALSE(Halvik::gameManager) << "the game manager went with the level";
  EXPECT_TRUE(world().findObjectsOfType<CharacterSystem>().empty());
}

TEST_F(PlayRoadTest, TheEndScreensButtonTakesAFreePointerBackToTheMenu) {
  launch("house");
  seconds(1);
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_TRUE(MouseLock::mouseLocked) << "playing: the pointer turns the view";
  pm().playingCharacter->transform().setPosition({8, 1, -5.5f});
  frames(3);
  ASSERT_EQ(world().scenes().activeScene().name, "End");
  EXPECT_FALSE(MouseLock::mouseLocked);
  // "Main menu" sits 60 px below the screen's centre.
  const Gui& gui = world().gui();
  // Screen y grows downward, so 60 is added: on a screen 720 px high the click lands at y = 420.
  world().input().setMousePosition({gui.screenWidth() / 2.0f, gui.screenHeight() / 2.0f + 60});
  world().input().pressMouseButton(0);
  frames(3);
  EXPECT_EQ(world().scenes().activeScene().name, "mainmenu");
  EXPECT_GE(at("Main"), 0);
}

TEST_F(PlayRoadTest, TheHouseNeighbourWalksItsPatrolAndChasesThePlayerInFrontOfIt) {
  launch("house");
  seconds(1);
  GameObject* neighbour = world().find("Neighbor");
  ASSERT_TRUE(neighbour);
  auto* brain = neighbour->getComponent<node_AIMovement>();
  ASSERT_TRUE(brain);
  // Taken after the first second, so settling in at the start does not count as patrol.
  const Vector3 start = neighbour->transform().position();
  seconds(3);
  EXPECT_GT(Vector3::distance(neighbour->transform().position(), start), 0.5f) << "it walks its patrol";
  ASSERT_TRUE(pm().playingCharacter);
  Vector3 inFront = neighbour->transform().position() + neighbour->transform().forward() * 3.0f;
  // The character's position is 1 m above its feet, so this stands it on the ground floor whatever
  // the neighbour's own height is.
  inFront.y = 1;
  pm().playingCharacter->transform().setPosition(inFront);
  // It chases at once; 3 m away it may well have caught the character within the 2 s.
  bool chased = false;
  // Looks after every frame and stops at the first sighting, because a chase that ends in a catch
  // could be over by the end of the 2 s.
  for (int i = 0; i < 120 && !chased; ++i) {
    frames(1);
    chased = brain->chase;
  }
  EXPECT_TRUE(chased);
  EXPECT_TRUE(log.texts(LogLevel::Error).empty()) << testing::PrintToString(log.texts(LogLevel::Error));
}

TEST_F(PlayRoadTest, PlayWithoutAMenuSaysSo) {
  world().scenes().registerScene("empty", [](World& w) { w.createObject("Nothing"); });
  ASSERT_TRUE(world().scenes().loadSceneNow("empty"));
  beginPlayRoad(world(), "house");
  frames(2);
  // Exactly one line over two frames, so the message is not repeated while the road finds no menu.
  EXPECT_EQ(log.count("--play house: the first scene has no main menu"), 1u);
}

}  // namespace
