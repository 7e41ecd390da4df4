/*
 * Rebuilds the whole board on each Redraw instead of updating lines in place. The old lines are
 * removed, the teams of connected players are collected, and place then copies a template for each
 * header and row while y carries the running offset down the canvas. The copies are kept in made_
 * so that the next Redraw can remove them. A change in the player list shows only after another
 * Redraw.
 */
#include "kit/ScoreboardLoader.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/Halvik.h"
#include "platform/core/World.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "ui/ScoreWidgets.h"

void ScoreboardLoader::awake() {
  if (!Canvas) Canvas = &gameObject();
  if (!Players) Players = Halvik::playersManager;
}

void ScoreboardLoader::onEnable() { Redraw(); }

// Takes the line's distance from the top in y and advances it for the next one; nullptr when there
// is no Canvas.
engine::GameObject* ScoreboardLoader::place(const engine::GameObject& original, float& y) {
  engine::GameObject* parent = Canvas.get();
  if (!parent) return nullptr;
  engine::GameObject& made = world().instantiate(original, &parent->transform());
  // The template may be kept inactive in the scene, so the copy is switched on explicitly.
  made.setActive(true);
  if (auto* rect = made.getComponent<engine::RectTransform>()) {
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    rect->anchoredPosition = {0, -y};
    y += rect->size().y + Spacing;
  }
  made_.emplace_back(&made);
  return &made;
}

void ScoreboardLoader::Redraw() {
  // Out of sight at once; the objects go at the end of the frame.
  for (auto& line : made_)
    if (engine::GameObject* o = line.get()) {
      o->setActive(false);
      world().destroy(*o);
    }
  made_.clear();
  PlayersManager* players = Players.get();
  if (!players) return;

  std::vector<std::string> teams{""};  // "" first: the players of no team, under no header
  // Only connected players bring in a team, so one whose players have all left gets no header.
  for (const PlayerData& p : players->PlayerList)
    if (PlayersManager::IsConnected(p) && std::find(teams.begin(), teams.end(), p.Team) == teams.end())
      teams.push_back(p.Team);
  float y = 0;
  for (const std::string& team : teams) {
    if (!team.empty())
      if (const engine::GameObject* header = TeamBar.get())
        if (engine::GameObject* made = place(*header, y))
          if (auto* bar = made->getComponent<GUITeamBar>())
            if (engine::Text* name = bar->TeamName.get()) name->text = team;
    const engine::GameObject* row = ScoreBar.get();
    // Without a row template the team headers are still made.
    if (!row) continue;
    for (const PlayerData& p : players->PlayerList)
      if (p.Team == team && PlayersManager::IsConnected(p))
        if (engine::GameObject* made = place(*row, y))
          if (auto* bar = made->getComponent<GUIScoreBar>()) bar->Player = std::make_shared<const PlayerData>(p);
  }
}

HALVIK_COMPONENT(ScoreboardLoader) {
  type.field("Canvas", &ScoreboardLoader::Canvas);
  type.field("TeamBar", &ScoreboardLoader::TeamBar);
  type.field("ScoreBar", &ScoreboardLoader::ScoreBar);
  type.field("Spacing", &ScoreboardLoader::Spacing);
  type.field("Players", &ScoreboardLoader::Players);
  type.op("Redraw", &ScoreboardLoader::Redraw);
}
