#pragma once
// ScoreboardLoader: the kit's scoreboard. Drawing the board clears what it made before and makes,
// under Canvas, one team header (a copy of the TeamBar template, which carries a GUITeamBar) per
// team of the connected players, its TeamName text set to the team's name, each followed by one
// row (a copy of the ScoreBar template, which carries a GUIScoreBar) per player of that team, its
// Player set to that player's record. Teams come in the order their first player joined; players
// without a team come first, under no header. Headers and rows are stacked from the canvas's top
// edge down, Spacing pixels apart. A row holds the record as it was when the board was drawn.
//
// Engine moments: awake (Canvas defaults to its own object; Players to the registry's list),
// enable (draws the board). Messages: none. Routines: none. Operations: Redraw.
#include <vector>

#include "kit/PlayersManager.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ScoreboardLoader : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Canvas;    // default: this object; headers and rows are made under it
  engine::Ref<engine::GameObject> TeamBar;   // default none: the team-header template
  engine::Ref<engine::GameObject> ScoreBar;  // default none: the score-row template
  float Spacing = 2.0f;                      // pixels between two lines of the board
  engine::Ref<PlayersManager> Players;       // default: the registry's players list

  /// Clears the board and makes its headers and rows afresh.
  void Redraw();
  /// What the last drawing made, top to bottom.
  const std::vector<engine::Ref<engine::GameObject>>& lines() const { return made_; }

  void awake() override;
  void onEnable() override;

 private:
  engine::GameObject* place(const engine::GameObject& original, float& y);
  std::vector<engine::Ref<engine::GameObject>> made_;
};
