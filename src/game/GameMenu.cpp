/*
 * Escape flips Toggle, and while it is true each interface pass draws the backdrop, the buttons
 * and the title. Escape and Resume both leave Toggle and the shared MouseLock::mouseLocked
 * opposite to each other. The disconnect actions of both classes meet in one helper, which skips
 * the quit when the registry holds no game manager but turns mouseLocked off either way.
 */
#include "game/GameMenu.h"

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/MouseLock.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"

namespace {

void disconnect() {
  if (GameManager* gm = Halvik::gameManager.get()) gm->QuitGame();
  MouseLock::mouseLocked = false;
}

}  // namespace

void GameMenu::update() {
  if (!world().input().getKeyDown(engine::KeyCode::Escape)) return;
  // Opening the menu takes look input away, closing it gives it back.
  MouseLock::mouseLocked = Toggle;
  // Must come after the lock is set from the old value: a closed menu (false) gives mouseLocked
  // false, then Toggle true.
  Toggle = !Toggle;
}

void GameMenu::onGUI() {
  if (!Toggle) return;
  engine::Gui& gui = world().gui();
  if (skin) gui.setSkin(skin);
  const int w = gui.screenWidth();
  const int h = gui.screenHeight();
  const float cx = static_cast<float>(w / 2);
  const float cy = static_cast<float>(h / 2);
  if (BG) gui.drawTexture(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), BG->name());
  // Half of the 260 width is 130, which centres the button; tops 60 apart at height 50 leave gaps
  // of 10.
  if (gui.button(engine::Rect(cx - 130, cy - 80, 260, 50), "Resume")) {
    Toggle = false;
    MouseLock::mouseLocked = true;
  }
  if (gui.button(engine::Rect(cx - 130, cy - 20, 260, 50), "Disconnect")) disconnect();
  if (engine::GameObject* settings = SettingsScreen.get()) {
    if (gui.button(engine::Rect(cx - 130, cy + 40, 260, 50), "Settings")) settings->setActive(!settings->activeSelf());
  }
  // These settings stay on the skin, for every later user of it.
  engine::GuiStyle& label = gui.skin().label;
  label.fontSize = 50;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.textColor = engine::Color::white();
  gui.label(engine::Rect(0, cy - 180, static_cast<float>(w), 30), "Main menu");
}

void GameMenuCanvas::Resume() { MouseLock::mouseLocked = true; }

void GameMenuCanvas::Disconnect() { disconnect(); }

HALVIK_COMPONENT(GameMenu) {
  type.field("BG", &GameMenu::BG);
  type.field("Toggle", &GameMenu::Toggle);
  type.field("skin", &GameMenu::skin);
  type.field("SettingsScreen", &GameMenu::SettingsScreen);
}

HALVIK_COMPONENT(GameMenuCanvas) {
  type.op("Resume", &GameMenuCanvas::Resume);
  type.op("Disconnect", &GameMenuCanvas::Disconnect);
}
