// The kit's scoreboard: one header per team, one row per connected player, made afresh on every
// drawing of the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Halvik.h"
#include "kit/PlayersManager.h"
#include "kit/ScoreboardLoader.h"
#include "platform/core/World.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "support/TestWorld.h"
#include "ui/ScoreWidgets.h"

using namespace engine;

namespace {

// Draws a scoreboard from a hand-made players list and reads it back as words. The loader takes
// the players from Halvik::playersManager and its line templates from its own fields, so all of
// these are set before the canvas is enabled, which causes the first drawing. The test then
// changes the records and redraws, to see that no old line is kept.
class ScoreboardLoaderTest : public testing_support::WorldTest {
 protected:
  // Has to equal the default key in join, or no player would count as connected.
  ScoreboardLoaderTest() { Halvik::GameKeyVersion = "build-7"; }
  // Both values are shared by the whole program. This runs before the base class's destructor, so
  // the pointer is cleared before the fixture's world goes.
  ~ScoreboardLoaderTest() override {
    Halvik::GameKeyVersion.clear();
    Halvik::playersManager = nullptr;
  }
  /// A template `height` pixels high carrying `Widget`, with one child Text per name.
  template <class Widget>
  GameObject& line(const std::string& name, float height, std::vector<Ref<Text>*> (*texts)(Widget&)) {
    GameObject& t = world().createTemplate(name);
    t.addComponent<RectTransform>().sizeDelta = {300, height};
    auto& widget = t.addComponent<Widget>();
    // The callback gives the addresses of the widget's Text fields, so this one helper can fill a
    // header with one field and a row with three.
    for (Ref<Text>* field : texts(widget)) {
      GameObject& child = world().createObject("Text");
      child.transform().setParent(&t.transform());
      *field = &child.addComponent<Text>();
    }
    return t;
  }
  // Leaving out the game key makes a present player; another key makes a record that the board
  // must skip.
  void join(PlayersManager& players, const std::string& id, const std::string& name, const std::string& team,
            int kills, int deaths, const std::string& gameKey = "build-7") {
    players.UpdatePlayerInfo(id, kills, deaths, name, team, gameKey, true);
  }
  /// The board as words: "[TEAM]" for a header, the player's name for a row.
  static std::vector<std::string> board(const ScoreboardLoader& loader) {
    std::vector<std::string> out;
    for (const Ref<GameObject>& l : loader.lines()) {
      // A reference whose object has been destroyed is empty and adds no word.
      if (!l) continue;
      if (auto* team = l->getComponent<GUITeamBar>()) out.push_back("[" + team->TeamName->text + "]");
      if (auto* row = l->getComponent<GUIScoreBar>()) out.push_back(row->Player ? row->Player->Name : "(none)");
    }
    return out;
  }
};

TEST_F(ScoreboardLoaderTest, MakesAHeaderPerTeamAndARowPerConnectedPlayerAndRedrawsAfresh) {
  auto& players = world().createObject("Players").addComponent<PlayersManager>();
  // The loader finds the players here, so it is set before the first drawing.
  Halvik::playersManager = &players;
  join(players, "0", "Alice", "PUPPY", 3, 1);
  join(players, "1", "Bob", "KITTY", 0, 2);
  join(players, "2", "Carol", "PUPPY", 1, 0);
  join(players, "3", "Dan", "", 5, 5);
  join(players, "4", "Eve", "KITTY", 9, 9, "build-6");  // another build's record: not present

  GameObject& header = line<GUITeamBar>("TeamBar", 30, [](GUITeamBar& b) { return std::vector<Ref<Text>*>{&b.TeamName}; });
  GameObject& row = line<GUIScoreBar>("ScoreBar", 24, [](GUIScoreBar& b) {
    return std::vector<Ref<Text>*>{&b.Name, &b.Kills, &b.Deads};
  });
  // Holds back the canvas's enabling until endBatch; otherwise the loader would draw before its
  // two templates are set.
  world().beginBatch();
  GameObject& canvas = world().createObject("Scoreboard");
  canvas.addComponent<RectTransform>().sizeDelta = {300, 400};
  auto& loader = canvas.addComponent<ScoreboardLoader>();
  loader.TeamBar = &header;
  loader.ScoreBar = &row;
  world().endBatch();  // enabled: the board is drawn
  frames(1);

  // Dan has no team and comes first without a header. PUPPY stands before KITTY, as Alice's record
  // comes before Bob's, and Eve is left out.
  EXPECT_EQ(board(loader), (std::vector<std::string>{"Dan", "[PUPPY]", "Alice", "Carol", "[KITTY]", "Bob"}));
  std::vector<float> tops;
  for (const Ref<GameObject>& l : loader.lines()) {
    EXPECT_EQ(l->transform().parent(), &canvas.transform());
    // Lines lower on the board have a more negative y, so the sign is turned to get distances from
    // the top.
    tops.push_back(-l->getComponent<RectTransform>()->anchoredPosition.y);
  }
  // Each top is the one before plus that line's height and 2: Dan's row 0 + 24 + 2 = 26, the PUPPY
  // header 26 + 30 + 2 = 58, Alice's row 58 + 24 + 2 = 84.
  EXPECT_EQ(tops, (std::vector<float>{0, 26, 58, 84, 110, 142})) << "stacked down, 2 px apart";
  const GUIScoreBar& alice = *loader.lines()[2]->getComponent<GUIScoreBar>();
  EXPECT_EQ(alice.Kills->text, "3");
  EXPECT_EQ(alice.Deads->text, "1");

  // Bob leaves and Carol scores: the next drawing replaces every line.
  players.GetPlayerData("1")->IsConnected = false;
  players.GetPlayerData("2")->Score = 4;
  // Kept as a Ref, which becomes empty once its object is destroyed, so it can be tested after the
  // redraw.
  const Ref<GameObject> oldLine = loader.lines()[0];
  loader.Redraw();
  frames(1);
  EXPECT_FALSE(oldLine) << "the lines of the last drawing are gone";
  // With Bob gone KITTY has no connected player left, so its header disappears too.
  EXPECT_EQ(board(loader), (std::vector<std::string>{"Dan", "[PUPPY]", "Alice", "Carol"}));
  EXPECT_EQ(loader.lines()[3]->getComponent<GUIScoreBar>()->Kills->text, "4");
}

}  // namespace
