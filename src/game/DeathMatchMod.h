#pragma once
// DeathMatchMod: turns a level into a two-team match. It takes spawning away from the player
// manager (no spawn when the level loads, no respawn, no periodic save) and, whenever the local
// player has no character, shows two big picture buttons, one per team ("PUPPY" spawns at the
// level's spawner 0, "KITTY" at spawner 1). While the chooser is up, look input is off.
//
// The player manager is looked up in the scene when the component wakes, not only through the
// registry: the registry is filled when the level's registry component wakes, which may come
// after this one in the level file, and the level-loaded spawn happens before anything starts.
//
// Engine moments: wake (takes spawning over), start (the style manager's skin), per-frame (look
// input off while there is no character), interface pass (the chooser).
// Messages: none. Routines: none.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "platform/ui/GuiSkin.h"

class PlayerManager;

class DeathMatchMod : public engine::Component {
 public:
  static constexpr const char* kTeamA = "PUPPY";  // spawns at spawner 0
  static constexpr const char* kTeamB = "KITTY";  // spawns at spawner 1

  engine::TexturePtr TeamA;               // picture of the first team's button; default none
  engine::TexturePtr TeamB;               // picture of the second team's button; default none
  std::shared_ptr<engine::GuiSkin> skin;  // default: the style manager's skin 0

  void awake() override;
  void start() override;
  void update() override;
  void onGUI() override;

 private:
  PlayerManager* playerManager() const;
};
