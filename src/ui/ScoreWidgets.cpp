/*
 * Each frame copies one player's record into three texts that stay disabled from start until there
 * is a record to show. The team header and kill badge have no behaviour here, just registered
 * fields.
 */
#include "ui/ScoreWidgets.h"

#include <string>

namespace {

// Enables the text as well as filling it, which undoes the switch-off in start.
void show(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) {
    t->text = value;
    t->setEnabled(true);
  }
}

}  // namespace

void GUIScoreBar::start() {
  for (const engine::Ref<engine::Text>* text : {&Name, &Kills, &Deads})
    if (engine::Text* t = text->get()) t->setEnabled(false);
}

void GUIScoreBar::update() {
  if (!Player) return;
  show(Name, Player->Name);
  show(Kills, std::to_string(Player->Score));
  show(Deads, std::to_string(Player->Dead));
}

HALVIK_COMPONENT(GUIScoreBar) {
  type.field("Name", &GUIScoreBar::Name);
  type.field("Kills", &GUIScoreBar::Kills);
  type.field("Deads", &GUIScoreBar::Deads);
}

HALVIK_COMPONENT(GUITeamBar) { type.field("TeamName", &GUITeamBar::TeamName); }

HALVIK_COMPONENT(GUIKillBadge) {
  type.field("KillText", &GUIKillBadge::KillText);
  type.field("timeTemp", &GUIKillBadge::timeTemp);
}
