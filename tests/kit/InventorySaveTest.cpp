// The inventory with the character's save: written whenever it changes, restored with the
// character, a damaged record left out; and no way out of the house carries its items along.
#include <gtest/gtest.h>

#include "game/SceneNavigation.h"
#include "game/SpineWorld.h"
#include "items/ItemData.h"
#include "kit/CharacterInventory.h"
#include "kit/ItemManager.h"

using namespace engine;

namespace {

// Plays a small menu-and-house game and compares what the inventory reports, what the settings
// store holds under the character's SaveKey, and which keys still lie on the floor. loadGame fills
// the current world and comes before playLevel, so a test that swaps the world with restartWorld
// or freshWorld calls both again. A catch is imitated by destroying the character and giving the
// game two frames to bring the next one. Records outlive restartWorld, which lets one test span
// several launches.
class InventorySaveTest : public spine::SpineTest {
 protected:
  // Halvik::itemManager is shared by the whole program, so it is emptied here, or the next test
  // would begin with this test's catalogue.
  ~InventorySaveTest() override { Halvik::itemManager.reset(); }

  /// Menu and a level "house" whose registry holds a catalogue of one key; `keys` keys lie on
  /// the floor inside the house's root object, 2 m (3 m, ...) in front of the spawn point.
  void loadGame(int keys = 1) {
    GameObject& player = playerTemplate();
    // The template may already carry an inventory when loadGame runs, and a character must not get
    // a second one.
    if (!player.getComponent<CharacterInventory>()) player.addComponent<CharacterInventory>();
    if (!world().findTemplate("Key")) {
      GameObject& key = world().createTemplate("Key");
      key.addComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
      key.addComponent<ItemData>().ItemName = "Key";
    }
    world().scenes().registerScene("End", [](World& w) { w.createObject("EndScreen"); });
    loadMenuWithLevel("house", [keys](World& w) {
      GameObject& catalogue = w.createObject("Catalogue");
      // The catalogue lists the template's ItemData, not that of a key lying in the house, so it
      // does not depend on the floor keys being there.
      catalogue.addComponent<ItemManager>().ItemsList = {w.findTemplate("Key")->getComponent<ItemData>()};
      GameObject& house = w.createObject("House");
      for (int i = 0; i < keys; ++i) {
        // The first key lies at z = 2 and the second at z = 3, so two keys never overlap.
        GameObject& key =
            w.instantiate(*w.findTemplate("Key"), {0, 0.1f, 2.0f + static_cast<float>(i)}, Quaternion::identity());
        key.setName("FloorKey");
        // Every floor key gets the same ID, the one the saved text "item0,|1,|-1,|" starts with.
        key.getComponent<ItemData>()->ItemID = "item0";
        // As children of the house's root the keys belong to the level, which is what the test of
        // the ways out relies on.
        key.transform().setParent(&house.transform());
      }
    });
  }

  // Looked up on each call, so after a respawn it gives the new character. It must not be called
  // while no character is playing.
  CharacterSystem& player() { return *pm().playingCharacter; }
  CharacterInventory& inventory() { return *player().inventory; }
  // Needs a living character, because the key is built from its SaveKey. Copy the result before
  // destroying the character if it is needed later.
  std::string inventoryKey() { return player().SaveKey + ".inventory"; }

  // Counts active objects only, by the name that loadGame gives its keys.
  int floorKeys() {
    int n = 0;
    for (GameObject* o : world().activeObjects())
      if (o->name() == "FloorKey") ++n;
    return n;
  }
  void pickUpFloorKey() {
    GameObject* key = world().find("FloorKey");
    // A failed ASSERT leaves this helper only; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(key);
    key->sendMessage("Pickup", Value(player()));
  }
};

TEST_F(InventorySaveTest, AKeyPickedUpJustBeforeTheCatchComesBackWithTheNextCharacter) {
  loadGame();
  playLevel();
  ASSERT_TRUE(pm().playingCharacter);
  pickUpFloorKey();
  frames(1);
  EXPECT_EQ(world().settings().getString(inventoryKey()), "item0,|1,|-1,|") << "saved in the frame of the change";
  // The neighbour's catch removes the character without a death, long before the 5 s save.
  world().destroy(player().gameObject());
  frames(2);
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(inventory().GetItemDataText(), "item0,|1,|-1,|");
  EXPECT_EQ(floorKeys(), 0);
}

TEST_F(InventorySaveTest, TheInventorySurvivesARestartOfTheGameAndTheKeptKeyIsNotOnTheFloorAgain) {
  loadGame();
  playLevel();
  pickUpFloorKey();
  frames(1);
  // From here the settings store is the only link to the first play.
  restartWorld();
  loadGame();
  playLevel();
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(inventory().GetItemDataText(), "item0,|1,|-1,|");
  EXPECT_EQ(floorKeys(), 0) << "the key is in the pocket, not twice in the game";
  // Used up (or dropped) since: the next play finds it where it lay.
  ASSERT_TRUE(inventory().RemoveItem(inventory().Items[0]->Item.get(), 1));
  // The removal needs a frame to reach the settings before the world is replaced.
  frames(1);
  restartWorld();
  loadGame();
  playLevel();
  EXPECT_TRUE(inventory().Items.empty());
  // The record no longer holds the key, so nothing takes it off the floor of the new play.
  EXPECT_EQ(floorKeys(), 1);
}

TEST_F(InventorySaveTest, ACharacterRespawnedDuringThePlayLeavesWhatStillLiesAboutAlone) {
  loadGame(2);
  playLevel();
  pickUpFloorKey();
  frames(1);
  ASSERT_EQ(floorKeys(), 1);
  world().destroy(player().gameObject());  // caught
  frames(2);
  EXPECT_EQ(inventory().GetItemDataText(), "item0,|1,|-1,|");
  // The second key has the same ID as the one in the pocket, yet it must stay: within one play the
  // restored item is not matched against the floor again.
  EXPECT_EQ(floorKeys(), 1);
}

TEST_F(InventorySaveTest, ADamagedRecordIsLeftOutWithOneWarning) {
  loadGame();
  playLevel();
  // Both strings are copied now, because the loop destroys the character they come from.
  const std::string key = inventoryKey();
  const std::string saveKey = player().SaveKey;
  // The first record has a word where a sound one has the number 1, and the second has no
  // separators at all.
  for (const char* record : {"item0,|one,|-1,|", "garbage", ""}) {
    SCOPED_TRACE(record);
    world().settings().setString(key, record);
    log.clear();
    // The next character reads the record when it is restored, so the damaged text has to be in
    // place before this one goes.
    world().destroy(player().gameObject());
    frames(2);
    ASSERT_TRUE(pm().playingCharacter);
    EXPECT_TRUE(inventory().Items.empty());
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    // rfind with start 0 can match only at the beginning, so 0 means that the warning starts with
    // this text.
    EXPECT_EQ(log.texts(LogLevel::Warning)[0].rfind("Inventory of " + saveKey + " is damaged (", 0), 0u)
        << log.texts(LogLevel::Warning)[0];
  }
  pickUpFloorKey();
  frames(1);
  EXPECT_EQ(world().settings().getString(key), "item0,|1,|-1,|") << "the next change writes a sound record";
}

TEST_F(InventorySaveTest, NoWayOutOfTheHouseCarriesItsItemsAlongOrDuplicatesThemOnTheNextPlay) {
  enum class Exit { Finish, QuitToMenu, ReloadLevel };
  for (Exit exit : {Exit::Finish, Exit::QuitToMenu, Exit::ReloadLevel}) {
    SCOPED_TRACE(static_cast<int>(exit));
    // Each way out gets its own world, so a key left over from one cannot be counted in the next.
    freshWorld();
    loadGame();
    playLevel();
    ASSERT_EQ(floorKeys(), 1);
    switch (exit) {
      case Exit::Finish: {
        world().scenes().loadScene("End");
        // loadScene only asks for the change, so this loop reaches the house's objects and not the
        // end screen, which appears during the following frames.
        for (GameObject* o : world().activeObjects()) world().destroy(*o);
        frames(2);
        EXPECT_EQ(world().activeObjects().size(), 1u) << "only the end screen";
        ASSERT_TRUE(world().scenes().loadSceneNow("menu"));
        break;
      }
      case Exit::QuitToMenu:
        gm().QuitGame();
        frames(2);
        EXPECT_EQ(world().scenes().activeScene().name, "menu");
        EXPECT_EQ(floorKeys(), 0) << "the house's items do not come into the menu";
        EXPECT_FALSE(world().find("House"));
        break;
      case Exit::ReloadLevel:
        world().scenes().loadScene("house");
        frames(2);
        EXPECT_EQ(floorKeys(), 1);
        break;
    }
    // Two of the exits end in the menu and need a new play, while the reload is already in the
    // house.
    if (world().scenes().activeScene().name == "menu") playLevel();
    frames(2);
    EXPECT_EQ(world().scenes().activeScene().name, "house");
    EXPECT_EQ(floorKeys(), 1);
    int houses = 0;
    // The comparison adds 1 for each root named "House", so a house carried over from the last
    // play would give 2.
    for (GameObject* o : world().activeObjects()) houses += o->name() == "House";
    EXPECT_EQ(houses, 1);
  }
}

}  // namespace
