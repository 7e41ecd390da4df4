/*
 * Fills a card once at start and, on a press, passes the scene name to the menu found in the
 * scene; without a menu or a preset the press does nothing.
 */
#include "ui/LevelPreset.h"

#include "kit/MainMenuManager.h"
#include "platform/core/World.h"

void GUILevelPresetSelector::start() {
  if (!Level.isSet()) return;
  // A preset without a picture keeps the widget's own texture, while empty texts are still
  // written.
  if (engine::RawImage* picture = Icon.get(); picture && Level.Icon) picture->texture = Level.Icon;
  if (engine::Text* name = Name.get()) name->text = Level.LevelName;
  if (engine::Text* detail = Detail.get()) detail->text = Level.Detail;
}

void GUILevelPresetSelector::Select() {
  MainMenuManager* menu = world().findObjectOfType<MainMenuManager>();
  if (!menu || !Level.isSet()) return;
  menu->LevelSelected(Level.SceneName);
  menu->OpenPreviousPanel();
}

HALVIK_COMPONENT(GUILevelPresetSelector) {
  type.field("Level", &GUILevelPresetSelector::Level);
  type.field("Icon", &GUILevelPresetSelector::Icon);
  type.field("Name", &GUILevelPresetSelector::Name);
  type.field("Detail", &GUILevelPresetSelector::Detail);
  type.op("Select", &GUILevelPresetSelector::Select);
}
