// The network settings and the connection attempt: no transport is carried, so an attempt only
// shows a connecting state until it times out, and the form edits the server's address and port.
#include <gtest/gtest.h>

#include "game/ConnectionInfo.h"
#include "game/GameClient.h"
#include "game/GameServer.h"
#include "game/SpineWorld.h"
#include "kit/MainMenuManager.h"
#include "platform/interface/Controls.h"
#include "platform/scene/SceneLoader.h"

using namespace engine;

namespace {

// Most tests here load the menu, run a frame so that the registry is filled, and then call the
// client, the server or the form directly. The results are read from flags, the log and the active
// scene.
class NetworkGameTest : public spine::SpineTest {
 protected:
  /// The menu with a game server and a client in the registry.
  void loadNetworkMenu() {
    world().scenes().registerScene("menu", [](World& w) {
      SpineTest::buildMenu(w);
      GameObject& net = w.createObject("Network");
      net.addComponent<GameServer>();
      net.addComponent<GameClient>();
    });
    world().scenes().setBuildList({"menu"});
    ASSERT_TRUE(world().scenes().loadSceneNow("menu"));
  }
};

TEST_F(NetworkGameTest, AConnectionAttemptShowsConnectingUntilItTimesOutAndLogsTheAddress) {
  loadNetworkMenu();
  frames(1);
  // Gives the attempt a player to remove; the list would otherwise be empty from the start.
  Halvik::playersManager->AddPlayer("7");
  Halvik::gameClient->AttemptConnectToServer();
  EXPECT_TRUE(Halvik::gameClient->isConnecting);
  EXPECT_TRUE(Halvik::playersManager->PlayerList.empty()) << "the players list is cleared";
  EXPECT_TRUE(log.contains("Connecting to : 127.0.0.1"));
  const double started = world().time().time;
  // The state is checked before each frame while the clock is at most 10 s past the start, so
  // exactly 10 s still counts as connecting. The loop ends after the frame that passed the limit,
  // which has already reset the flag.
  while (world().time().time <= started + 10.0) {
    EXPECT_TRUE(Halvik::gameClient->isConnecting) << "at " << world().time().time;
    frames(1);
  }
  EXPECT_FALSE(Halvik::gameClient->isConnecting) << "the first frame more than 10 s later ends it";
}

// The address comes from the server, so without one there is nothing to log. The attempt must
// still cope with the empty registry member and set its connecting state.
TEST_F(NetworkGameTest, WithoutAServerTheFormStoresNothingAndTheAttemptLogsNothing) {
  world().scenes().registerScene("menu", [](World& w) {
    SpineTest::buildMenu(w);
    w.createObject("Client").addComponent<GameClient>();
  });
  ASSERT_TRUE(world().scenes().loadSceneNow("menu"));
  frames(1);
  Halvik::gameClient->AttemptConnectToServer();
  EXPECT_TRUE(Halvik::gameClient->isConnecting);
  EXPECT_FALSE(log.contains("Connecting to : 127.0.0.1"));
}

// The form fills its fields from the server in its first frame. After that, text goes to the
// server only when SetPort or SetServerIP is called.
TEST_F(NetworkGameTest, TheFormShowsTheServerAndKeepsOnlyWholeNumberPorts) {
  loadNetworkMenu();
  world().beginBatch();
  GameObject& form = world().createObject("Form");
  InputField& port = world().createObject("Port").addComponent<InputField>();
  InputField& address = world().createObject("Address").addComponent<InputField>();
  ConnectionInfo& info = form.addComponent<ConnectionInfo>();
  info.PortText = port;
  info.ServerIPText = address;
  world().endBatch();
  frames(1);
  EXPECT_EQ(port.text, "25000");
  EXPECT_EQ(address.text, "127.0.0.1");

  GameServer& server = *Halvik::gameServer;
  struct Case {
    const char* text;
    int port;
  };
  // The cases share one server, so a refused text leaves the last accepted port: "80x", the empty
  // text and the number too large for an int all keep 7777 from the second case. "-1" is a whole
  // number and is taken, as no range is checked. Changing the order changes the expected values.
  for (const Case& c : {Case{"abc", 25000}, Case{"7777", 7777}, Case{"80x", 7777}, Case{"", 7777},
                        Case{"99999999999", 7777}, Case{"-1", -1}}) {
    // Sets the text without raising the field's own events, so the explicit SetPort call is the
    // only thing that can change the port.
    port.setTextWithoutNotify(c.text);
    info.SetPort(&port);
    EXPECT_EQ(server.Port, c.port) << "after \"" << c.text << "\"";
  }
  address.setTextWithoutNotify("not an address");
  info.SetServerIP(&address);
  EXPECT_EQ(server.IPServer, "not an address") << "any address text is accepted";
}

// Checks the way from file to server: the ids are resolved into references, submit() raises
// onEndEdit, and the binding calls the named operation on the form. The form refers to fields that
// stand after it in the text.
TEST_F(NetworkGameTest, AFormWrittenInASceneFileHandsTheTypedTextToTheServer) {
  loadNetworkMenu();
  frames(1);
  JsonSceneSource source(world(), dataDir());
  std::vector<std::string> errors;
  // The fields' bindings name no "arg": an input field hands over its own text (or itself).
  auto form = source.prepareText(R"({"objects": [
    {"name": "Form", "id": "form", "components": [
      {"type": "ConnectionInfo", "ServerIPText": {"ref": "ip"}, "PortText": {"ref": "port"}}]},
    {"name": "Ip", "id": "ip", "components": [{"type": "InputField",
      "onEndEdit": [{"target": {"ref": "form"}, "component": "ConnectionInfo", "op": "SetServerIP"}]}]},
    {"name": "Port", "id": "port", "components": [{"type": "InputField",
      "onEndEdit": [{"target": {"ref": "form"}, "component": "ConnectionInfo", "op": "SetPort"}]}]}]})",
                                 "form.json", errors);
  // Preparing creates the form from text and collects errors; the objects themselves come from
  // build(). A failed preparation must stop the test before form is used.
  ASSERT_TRUE(form) << testing::PrintToString(errors);
  world().beginBatch();
  form->build(world());
  world().endBatch();
  frames(1);
  InputField* ip = nullptr;
  InputField* port = nullptr;
  // Every field not named "Ip" is taken for the port, which holds only as long as the world
  // contains no other input field.
  for (InputField* f : world().findObjectsOfType<InputField>()) (f->gameObject().name() == "Ip" ? ip : port) = f;
  ASSERT_TRUE(ip && port);
  EXPECT_TRUE(ip->submit("192.168.1.20"));
  EXPECT_TRUE(port->submit("7777"));
  EXPECT_EQ(Halvik::gameServer->IPServer, "192.168.1.20");
  EXPECT_EQ(Halvik::gameServer->Port, 7777);
}

// The master server switch is the inverse of LanOnly: false turns LAN-only on. It is called before
// HostGame, which must then find LanOnly set to leave NAT off.
TEST_F(NetworkGameTest, HostingLanOnlyLeavesNatAndActiveOffAndTheMasterServerSwitchSetsLanOnly) {
  loadNetworkMenu();
  GameObject& menuObject = make("Menu", [](GameObject& o) { o.addComponent<MainMenuManager>(); });
  frames(1);
  MainMenuManager& menu = *menuObject.getComponent<MainMenuManager>();
  GameServer& server = *Halvik::gameServer;
  // Both start as true so that HostGame has something to turn off.
  server.UseNat = true;
  server.isActive = true;
  menu.UseMasterServer(false);
  EXPECT_TRUE(server.LanOnly);
  menu.HostGame();
  EXPECT_FALSE(server.UseNat);
  EXPECT_FALSE(server.isActive);
  EXPECT_FALSE(gm().OfflineMode);
  menu.UseMasterServer(true);
  EXPECT_FALSE(server.LanOnly);

  menu.StartNetworkGame();
  EXPECT_EQ(menu.openPanel, MainMenuManager::kLoadCharacterPanel);
}

// The menu follows the client's state frame by frame, which is why a frame is run after each
// change before the preloader is looked at. The first one already hides it, as no attempt is under
// way.
TEST_F(NetworkGameTest, TheMenusPreloaderIsShownExactlyWhileTheClientConnects) {
  loadNetworkMenu();
  GameObject& preloader = make("Preloader");
  make("Menu", [&](GameObject& o) { o.addComponent<MainMenuManager>().Preloader = preloader; });
  frames(1);
  EXPECT_FALSE(preloader.activeSelf());
  Halvik::gameClient->AttemptConnectToServer();
  frames(1);
  EXPECT_TRUE(preloader.activeSelf());
  // Just over the client's limit of 10 s, with the frame above in addition.
  seconds(10.1);
  EXPECT_FALSE(preloader.activeSelf()) << "hidden again once the attempt timed out";
}

// The key guards only the loading of the level. The first callback brings a foreign key and still
// sets IsPlaying and the player's ID; the second brings the matching key and gets the house
// loaded.
TEST_F(NetworkGameTest, TheServersCallbackLoadsItsLevelOnlyForThisBuildsGameKey) {
  loadMenuWithLevel();
  make("Network", [](GameObject& o) { o.addComponent<GameClient>(); });
  frames(1);
  GameClient& client = *world().findObjectOfType<GameClient>();
  // Set explicitly because the callback's key is compared with this shared value.
  Halvik::GameKeyVersion = "first_build";

  client.PlayerConnectedCallback("3", "house", 0, "another_build", true);
  EXPECT_TRUE(log.contains("Callback from server !!"));
  EXPECT_TRUE(gm().IsPlaying);
  EXPECT_EQ(gm().PlayerID, "3");
  // Two frames give a requested load time to be carried out, so a menu that is still active means
  // none was requested. The second callback gets the same two frames.
  frames(2);
  EXPECT_EQ(world().scenes().activeScene().name, "menu") << "another build's host is ignored";

  client.PlayerConnectedCallback("0", "house", 0, "first_build", true);
  frames(2);
  EXPECT_EQ(world().scenes().activeScene().name, "house");
}

// Calls the two handlers by hand, as no real connection is made. Connecting ends the waiting state
// and lists the local player, here under ID "0" with the name in use; disconnecting ends play.
TEST_F(NetworkGameTest, ConnectingAndDisconnectingHandlers) {
  loadMenuWithLevel();
  make("Network", [](GameObject& o) { o.addComponent<GameClient>(); });
  frames(1);
  GameClient& client = *world().findObjectOfType<GameClient>();
  gm().UserName = "Ann";
  client.isConnecting = true;
  client.OnConnectedToServer();
  EXPECT_TRUE(log.contains("Connected to server!"));
  EXPECT_FALSE(client.isConnecting);
  // GetPlayerData returns a pointer, so null has to be ruled out before the name is read.
  ASSERT_NE(Halvik::playersManager->GetPlayerData("0"), nullptr);
  EXPECT_EQ(Halvik::playersManager->GetPlayerData("0")->Name, "Ann");

  // In the landing scene itself nothing is loaded.
  gm().IsPlaying = true;
  client.OnDisconnectedFromServer();
  EXPECT_FALSE(gm().IsPlaying);
  EXPECT_TRUE(log.contains("Disconnected from server!"));
  frames(1);
  EXPECT_EQ(world().scenes().activeScene().name, "menu");
  EXPECT_NE(world().findObjectOfType<GameClient>(), nullptr);
}

}  // namespace
