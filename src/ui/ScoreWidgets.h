#pragma once
// The scoreboard's widgets: a row for one player (GUIScoreBar: name, kills, deaths), a team
// header (GUITeamBar) and a kill notice (GUIKillBadge, which only holds its text). The kit's
// scoreboard loader makes one header per team and one row per player and hands each row its
// player record.
//
// GUIScoreBar engine moments: start (hides its texts), per-frame (fills and shows them while it
// has a player). GUITeamBar, GUIKillBadge: none. Messages: none. Routines: none.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"
#include "player/PlayerData.h"

class GUIScoreBar : public engine::Component {
 public:
  engine::Ref<engine::Text> Name;   // default none
  engine::Ref<engine::Text> Kills;  // default none
  engine::Ref<engine::Text> Deads;  // default none
  std::shared_ptr<const PlayerData> Player;  // default none: set by the scoreboard loader

  void start() override;
  void update() override;
};

class GUITeamBar : public engine::Component {
 public:
  engine::Ref<engine::Text> TeamName;  // default none
};

class GUIKillBadge : public engine::Component {
 public:
  engine::Ref<engine::Text> KillText;  // default none
  float timeTemp = 0.0f;               // not used by the badge itself
};
