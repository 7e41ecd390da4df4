// The character kit's pieces the game relies on: the player save, the hit receiver, the players
// list and the character's reaction to its death.
#include <gtest/gtest.h>

#include "game/SpineWorld.h"
#include "kit/HitMark.h"
#include "platform/services/SettingsStore.h"

using namespace engine;

namespace {

using KitTest = spine::SpineTest;

// Checks the kit's pieces at two levels. The save tests play a level, then compare a character
// with the settings written for it, while the hit and players-list tests build bare objects and
// need no scene. Saving goes through Halvik::playerSave, which exists once the game is loaded, so
// those tests load the menu and level first. Frames are run wherever an effect comes later than
// the call that causes it.
TEST_F(KitTest, UserIdIsMadeOnceAndKeptAcrossLaunches) {
  loadMenuWithLevel();
  frames(1);
  const std::string id = gm().UserID;
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  restartWorld();
  loadMenuWithLevel();
  frames(1);
  EXPECT_EQ(gm().UserID, id);
  // Deleted before the restart, because the ID is settled while the game starts.
  world().settings().deleteKey(PlayerSave::kUserIdKey);
  restartWorld();
  loadMenuWithLevel();
  frames(1);
  EXPECT_NE(gm().UserID, id) << "a wiped store gives the device a new ID";
}

TEST_F(KitTest, SavedStateComesBackUnderTheSameKeyOnly) {
  loadMenuWithLevel();
  playLevel();
  Ref<CharacterSystem> c = pm().playingCharacter;
  ASSERT_TRUE(c);
  c->HP = 64;
  c->transform().setPosition({5, 1, -2});
  Halvik::playerSave->SavePlayer(*c);

  struct Case {
    const char* userName;
    bool restored;
  };
  for (const Case& k : {Case{"", true}, Case{"Somebody else", false}}) {
    SCOPED_TRACE(k.userName);
    // A bare instance of the template, starting at 100 hit points and (0, 1, 0), so anything else
    // seen below must come from the save.
    GameObject& again = world().instantiate(*world().findTemplate("Character_Salary"), {0, 1, 0}, {});
    CharacterSystem& other = *again.getComponent<CharacterSystem>();
    other.ReceivePlayerInfo("0", "", "", k.userName, gm().UserID);
    // The user name is part of the key, so "Somebody else" leads to a record that was never
    // written, and the character keeps its 100 hit points and its place.
    const std::string key = gm().UserID + "_house__" + k.userName;
    Halvik::playerSave->InstantiateCharacter(other, key);
    EXPECT_EQ(other.HP, k.restored ? 64 : 100);
    EXPECT_EQ(other.transform().position(), k.restored ? Vector3(5, 1, -2) : Vector3(0, 1, 0));
    // A character without a record counts as initialized too.
    EXPECT_TRUE(other.initialized);
  }
}

TEST_F(KitTest, DeathForgetsTheLocalCharactersSaveAndDeadCharactersAreNeverSaved) {
  loadMenuWithLevel();
  playLevel();
  Ref<CharacterSystem> c = pm().playingCharacter;
  ASSERT_TRUE(c);
  const std::string hpKey = c->SaveKey + ".hp";
  Halvik::playerSave->SavePlayer(*c);
  ASSERT_TRUE(world().settings().hasKey(hpKey));
  // A counted hit is doubled: 100 - 2 x 60 = -20.
  c->ApplyDamage(60, {}, "neighbour", "");
  Halvik::playerSave->SavePlayer(*c);
  // Still the 100 of the first save, which shows that the second call wrote nothing.
  EXPECT_EQ(world().settings().getInt(hpKey), 100) << "no save of a character at -20 hit points";
  // The first frame carries out the death and forgets the record; the next one brings the new
  // character, which therefore finds nothing to restore.
  frames(1);
  EXPECT_FALSE(world().settings().hasKey(hpKey));
  frames(1);
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(pm().playingCharacter->HP, 100) << "the next character starts afresh";
  EXPECT_TRUE(pm().playingCharacter->isAlive);
}

TEST_F(KitTest, HitMarkScalesTheHitAndCutsTowardZero) {
  struct Case {
    int damage;
    float mult;
    int taken;  // before the doubling of a counted hit
  };
  // The product is cut, not rounded: 25 x 1.5 = 37.5 gives 37, and -5 x 1.5 = -7.5 gives -7, where
  // rounding down would give -8.
  const Case cases[] = {{10, 1.0f, 10}, {25, 1.5f, 37}, {10, 0.33f, 3}, {-5, 1.5f, -7}, {7, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damage << " x " << c.mult);
    GameObject& body = world().createObject("Body");
    auto& d = body.addComponent<DamageManager>();
    d.HP = 50;
    GameObject& head = world().createObject("Head");
    // The hit goes to the head, but the hit points are on the body, so HitMark has to pass the
    // package up to its parent.
    head.transform().setParent(&body.transform());
    head.addComponent<HitMark>().DamageMult = c.mult;
    DamagePackage pack;
    pack.Damage = c.damage;
    pack.Direction = {0, 0, 1};
    pack.ID = "3";
    pack.Team = "Red";
    head.sendMessage("OnHit", Value::record(pack));
    // For 25 x 1.5 this is 50 - 2 x 37 = -24; the negative damage raises it to 50 + 14 = 64.
    EXPECT_EQ(d.HP, 50 - 2 * c.taken);
    EXPECT_EQ(d.LastHitByID, "3");
    EXPECT_EQ(d.directionHit, Vector3(0, 0, 1));
  }
}

TEST_F(KitTest, PlayersListCountsOnlyRecordsOfThisBuildAsConnected) {
  Halvik::GameKeyVersion = "first_build";
  auto& players = world().createObject("Players").addComponent<PlayersManager>();
  PlayerData& added = players.AddPlayer("0");
  EXPECT_TRUE(added.IsConnected);
  EXPECT_EQ(added.GameKey, "");
  // The record's own flag is not enough: the static check also wants its game key to equal
  // GameKeyVersion.
  EXPECT_FALSE(PlayersManager::IsConnected(added)) << "no game key yet";
  // An ID already in the list gets no second record.
  players.AddPlayer("0");
  EXPECT_EQ(players.PlayerList.size(), 1u);
  // Lets the connected time grow first, so the check below also shows that an update does not set
  // it back to zero.
  seconds(1);
  players.UpdatePlayerInfo("0", 3, 1, "Ann", "Blue", "first_build", true);
  players.UpdatePlayerInfo("1", 0, 0, "Old", "", "older_build", true);
  players.UpdatePlayerInfo("2", 0, 0, "Gone", "", "first_build", false);
  const PlayerData& ann = *players.GetPlayerData("0");
  EXPECT_EQ(ann.Score, 3);
  EXPECT_EQ(ann.Dead, 1);
  EXPECT_EQ(ann.Name, "Ann");
  EXPECT_GE(ann.ConnectedTime, 1.0f);
  // Only "0" passes both conditions: "1" has another build's key and "2" has its flag off.
  EXPECT_EQ(players.ConnectedCount(), 1);
  players.ClearPlayers();
  EXPECT_TRUE(players.PlayerList.empty());
}

}  // namespace
