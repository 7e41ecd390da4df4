// The registry and the game manager: starting a single-player game from the menu, the level's
// load and its level-loaded handling, quitting, the stored names.
#include <gtest/gtest.h>

#include "game/GameServer.h"
#include "game/SpineWorld.h"
#include "platform/services/SettingsStore.h"

using namespace engine;

namespace {

using GameManagerTest = spine::SpineTest;

// Counts the announcements and notes the frame of the latest, so both a repeat and a wrong moment
// can be seen.
struct NetworkListener : Component {
  int heard = 0;
  int64_t frame = 0;
  void OnNetworkLoadedLevel() {
    ++heard;
    frame = world().time().frameCount;
  }
};

HALVIK_COMPONENT(NetworkListener) { type.op("OnNetworkLoadedLevel", &NetworkListener::OnNetworkLoadedLevel); }

// Halvik's members are shared across scenes, so a stale entry from scene a could pass for one of
// scene b. Scene b has no PlayersManager and sets no key, which shows that a wake clears what is
// missing and brings the default key back.
TEST_F(GameManagerTest, RegistryIsRefilledOnEveryWakeAndEmptiedForManagersTheSceneLacks) {
  world().scenes().registerScene("a", [](World& w) {
    GameObject& o = w.createObject("Halvik");
    o.addComponent<HalvikManager>().GameKeyVersion = "build-a";
    o.addComponent<PlayersManager>();
    w.createObject("GameManager").addComponent<GameManager>();
  });
  world().scenes().registerScene("b", [](World& w) { w.createObject("Halvik").addComponent<HalvikManager>(); });
  ASSERT_TRUE(world().scenes().loadSceneNow("a"));
  EXPECT_EQ(Halvik::GameKeyVersion, "build-a");
  ASSERT_TRUE(Halvik::playersManager);
  ASSERT_TRUE(Halvik::gameManager);
  EXPECT_FALSE(Halvik::playerManager);
  Ref<PlayersManager> listOfA = Halvik::playersManager;

  // loadScene only requests the change, which happens in the next frame; loadSceneNow above has
  // switched by the time it returns.
  world().scenes().loadScene("b");
  frames(1);
  EXPECT_EQ(Halvik::GameKeyVersion, "first_build");
  EXPECT_FALSE(Halvik::playersManager) << "a scene without a players list leaves the member empty";
  EXPECT_FALSE(listOfA) << "scene a's list went away with it";
  EXPECT_TRUE(Halvik::gameManager) << "the game manager survives the load and is found again";
}

// Follows one start in order: CreateGame lists the player without playing, StartGame sets the
// playing state and requests the level, and the next frame loads it and spawns. Code that reads
// IsPlaying can therefore see it true while the menu is still the active scene.
TEST_F(GameManagerTest, SinglePlayerStartRecordsThePlayerAndMarksPlayingBeforeTheLevelExists) {
  loadMenuWithLevel();
  frames(1);
  EXPECT_EQ(gm().UserName, "") << "no name stored yet";
  gm().UserName = "Ann";
  gm().Team = "Blue";
  gm().CreateGame("house", false);
  EXPECT_FALSE(gm().IsPlaying);
  gm().StartGame("house");

  EXPECT_TRUE(gm().OfflineMode);
  EXPECT_EQ(gm().PlayerID, "0");
  EXPECT_TRUE(gm().IsPlaying) << "before the level has loaded";
  // StartGame has returned but no frame has run, so the requested level is not there yet.
  EXPECT_EQ(world().scenes().activeScene().name, "menu");
  EXPECT_TRUE(log.contains("Single player Load level house"));
  const auto& players = Halvik::playersManager->PlayerList;
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].ID, "0");
  EXPECT_EQ(players[0].Name, "Ann");
  EXPECT_EQ(players[0].Team, "Blue");
  EXPECT_EQ(players[0].GameKey, "first_build");
  EXPECT_TRUE(PlayersManager::IsConnected(players[0]));

  frames(1);
  EXPECT_EQ(world().scenes().activeScene().name, "house");
  EXPECT_TRUE(log.contains("house was loaded"));
  EXPECT_EQ(world().settings().getString("StartScene"), "house");
  EXPECT_TRUE(Halvik::playerManager->playingCharacter) << "the level-loaded handling spawned";

  // The restart drops the world but keeps the stored settings, and the name comes back from those.
  restartWorld();
  loadMenuWithLevel();
  frames(1);
  EXPECT_EQ(gm().UserName, "Ann") << "the name in use is read back on the next launch";
  EXPECT_EQ(world().settings().getString("landingpage"), "menu");
}

// The second argument of CreateGame makes it a multiplayer game. StartGame then deals with the
// server and neither marks playing nor loads the level.
TEST_F(GameManagerTest, MultiplayerGameDoesNotStartHere) {
  loadMenuWithLevel();
  GameServer& server = world().find("GameManager")->addComponent<GameServer>();
  // Both flags start out true, so finding them false afterwards shows that StartGame changed them.
  server.isActive = true;
  server.LanOnly = true;
  server.UseNat = true;
  // The server was added after the menu had loaded, so the test enters it in the registry by hand.
  Halvik::gameServer = &server;
  frames(1);
  gm().CreateGame("house", true);
  gm().StartGame("house");
  EXPECT_FALSE(gm().OfflineMode);
  EXPECT_FALSE(gm().IsPlaying);
  EXPECT_FALSE(server.isActive) << "the server started";
  EXPECT_FALSE(server.UseNat) << "a LAN-only server uses no NAT";
  frames(1);
  EXPECT_EQ(world().scenes().activeScene().name, "menu");
  EXPECT_FALSE(log.contains("Single player Load level house"));
}

// Loading is logged for any level, but spawning, storing StartScene and activating the server
// depend on the level being the one the game was started with. ManualSpawn holds back the spawn
// alone.
TEST_F(GameManagerTest, LevelLoadedHandlingActsOnlyForTheGamesOwnLevel) {
  struct Case {
    const char* what;
    bool manualSpawn;
    const char* loaded;
    size_t spawns;
    const char* startScene;
  };
  const Case cases[] = {
      {"the game's level", false, "house", 1, "house"},
      {"the game's level with ManualSpawn", true, "house", 0, "house"},
      {"another level while playing", false, "attic", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings have to go as well: the third case expects an empty StartScene after two cases
    // that stored "house". restartWorld() would keep it.
    freshWorld();
    const bool manual = c.manualSpawn;
    loadMenuWithLevel("house", [manual](World& w) { w.findObjectOfType<PlayerManager>()->ManualSpawn = manual; });
    // The attic has a spawner of its own, so the absence of a spawn there is a decision and not
    // the lack of a place.
    registerLevel("attic", [](World& w) { w.createObject("Spawner").addComponent<PlayerSpawner>(); });
    GameServer& server = world().find("GameManager")->addComponent<GameServer>();
    frames(1);
    gm().CreateGame("house", false);
    gm().StartGame("house");
    // Comes after StartGame's own request and before the next frame, so this later request is the
    // one carried out. In the attic case the game still belongs to "house".
    world().scenes().loadScene(c.loaded);
    // Leaves only what the load itself logs for the count of spawns below.
    log.clear();
    frames(1);
    EXPECT_EQ(world().scenes().activeScene().name, c.loaded);
    EXPECT_TRUE(log.contains(std::string(c.loaded) + " was loaded"));
    EXPECT_EQ(log.count("Spawn Character_Salary"), c.spawns);
    EXPECT_EQ(world().settings().getString("StartScene"), c.startScene);
    EXPECT_EQ(server.isActive, std::string(c.startScene) == "house") << "the server is active in the game's level";
  }
}

TEST_F(GameManagerTest, RefreshLastsUntilTheNextFrame) {
  loadMenuWithLevel();
  frames(1);
  gm().Refresh();
  EXPECT_TRUE(gm().IsRefreshing);
  frames(1);
  EXPECT_FALSE(gm().IsRefreshing);
  EXPECT_EQ(gm().CurrentLevel, "menu");
}

// The list of players is emptied inside the call, while the return to the menu waits for the next
// frame. The playing manager survives scene loads, so it has to be removed explicitly or the menu
// would end up with two.
TEST_F(GameManagerTest, QuitGameReturnsToTheLandingSceneAndLeavesNoGameManager) {
  loadMenuWithLevel();
  playLevel();
  // Held as a Ref because the object is destroyed during the test and the check afterwards asks
  // whether it is gone.
  Ref<GameManager> old = Halvik::gameManager;
  ASSERT_EQ(world().scenes().activeScene().name, "house");
  old->QuitGame();
  EXPECT_TRUE(Halvik::playersManager->PlayerList.empty());
  frames(1);
  EXPECT_EQ(world().scenes().activeScene().name, "menu");
  EXPECT_FALSE(old) << "the playing game manager is gone";
  EXPECT_EQ(world().findObjectsOfType<GameManager>().size(), 1u) << "only the landing scene's own";
}

TEST_F(GameManagerTest, QuitGameInTheLandingSceneOnlyClearsThePlayers) {
  loadMenuWithLevel();
  frames(1);
  gm().CreateGame("house", false);
  // Makes sure there is a player to clear, without which the empty list below would prove nothing.
  ASSERT_EQ(Halvik::playersManager->PlayerList.size(), 1u);
  Ref<GameManager> manager = Halvik::gameManager;
  manager->QuitGame();
  // Time enough for a reload of the menu to happen; the same manager still being alive shows that
  // there was none.
  frames(2);
  EXPECT_TRUE(manager);
  EXPECT_TRUE(Halvik::playersManager->PlayerList.empty());
  EXPECT_EQ(world().scenes().activeScene().name, "menu");
}

// The routine runs up to its first wait as soon as it is started, so the log line and the prefix
// can be checked before any frame has passed.
TEST_F(GameManagerTest, SceneLoadLevelAnnouncesTheLevelOnceTwoFramesAfterTheRequest) {
  loadMenuWithLevel();
  frames(1);
  auto& listener = world().createObject("listener").addComponent<NetworkListener>();
  // The listener must outlive the menu, since the announcement comes after the change to "house".
  world().dontDestroyOnLoad(listener.gameObject());
  const int64_t requested = world().time().frameCount;
  gm().startRoutine(gm().SceneLoadLevel("house", 7));
  EXPECT_TRUE(log.contains("Network : Loading house"));
  EXPECT_EQ(gm().lastLevelPrefix, 7);
  // Runs beyond the expected second frame so that a repeated announcement would be counted.
  frames(5);
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(listener.frame, requested + 2);
  EXPECT_EQ(world().scenes().activeScene().name, "house");
}

}  // namespace
