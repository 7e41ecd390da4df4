/*
 * Holds back the player manager's own spawning and lets the player pick a team instead. awake()
 * sets the manager's flags, update() keeps the mouse unlocked while there is no character, and
 * onGUI() draws the two buttons whose click requests a spawn. The chooser disappears once
 * playingCharacter is set.
 */
#include "game/DeathMatchMod.h"

#include "game/Halvik.h"
#include "kit/MouseLock.h"
#include "platform/core/World.h"
#include "platform/ui/Gui.h"
#include "player/PlayerManager.h"
#include "ui/StyleManager.h"

namespace {
std::string pictureName(const engine::TexturePtr& texture) { return texture ? texture->name() : std::string(); }
}  // namespace

PlayerManager* DeathMatchMod::playerManager() const {
  if (PlayerManager* registered = Halvik::playerManager.get()) return registered;
  return world().findObjectOfType<PlayerManager>();
}

void DeathMatchMod::awake() {
  PlayerManager* manager = playerManager();
  if (!manager) return;
  // GameManager::onSceneLoaded() tests this flag before it requests a spawn, so it must be set
  // while the level wakes.
  manager->ManualSpawn = true;
  manager->DisabledSpawn = true;
  manager->SavePlayer = false;
}

void DeathMatchMod::start() {
  // A skin that is already set is kept.
  if (skin) return;
  if (StyleManager* styles = world().findObjectOfType<StyleManager>()) skin = styles->GetSkin(0);
}

void DeathMatchMod::update() {
  PlayerManager* manager = Halvik::playerManager.get();
  if (manager && !manager->playingCharacter) MouseLock::mouseLocked = false;
}

void DeathMatchMod::onGUI() {
  PlayerManager* manager = Halvik::playerManager.get();
  if (!manager) return;
  engine::Gui& gui = world().gui();
  if (skin) gui.setSkin(skin);
  if (manager->playingCharacter) return;
  // Centres the 800 by 400 group: a 1280 by 720 screen gives x = 640 - 400 = 240 and y = 360 - 200
  // = 160.
  const float x = static_cast<float>(gui.screenWidth() / 2 - 400);
  const float y = static_cast<float>(gui.screenHeight() / 2 - 200);
  gui.beginGroup(engine::Rect(x, y, 800, 400));
  if (gui.button(engine::Rect(50, 0, 300, 400), engine::GuiContent::picture(pictureName(TeamA))))
    manager->RequestSpawnWithTeamSpawner(kTeamA, 0);
  if (gui.button(engine::Rect(450, 0, 300, 400), engine::GuiContent::picture(pictureName(TeamB))))
    manager->RequestSpawnWithTeamSpawner(kTeamB, 1);
  gui.endGroup();
}

HALVIK_COMPONENT(DeathMatchMod) {
  type.field("TeamA", &DeathMatchMod::TeamA);
  type.field("TeamB", &DeathMatchMod::TeamB);
  type.field("skin", &DeathMatchMod::skin);
}
