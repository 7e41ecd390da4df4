#pragma once
// The in-game pause menu. GameMenu is drawn with the immediate-mode interface and opened and
// closed with Escape: "Resume" closes it, "Disconnect" quits the game through the game manager,
// "Settings" (when the scene gives it a settings screen) shows or hides the control settings.
// GameMenuCanvas offers the same two actions to buttons of the retained interface. While the
// menu is open, MouseLock.mouseLocked is false, so look input and item use stop.
//
// GameMenu engine moments: per-frame (Escape), interface pass (the menu, while open).
// GameMenuCanvas engine moments: none; Resume and Disconnect are bound to buttons in the scene.
// Messages: none. Routines: none.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "platform/ui/GuiSkinFile.h"

class GameMenu : public engine::Component {
 public:
  std::shared_ptr<engine::GuiSkin> skin;  // applied before drawing when set; default none
  engine::TexturePtr BG;                  // full-screen backdrop behind the menu when set; default none
  bool Toggle = false;                    // true while the menu is shown
  engine::Ref<engine::GameObject> SettingsScreen;  // default none: shown and hidden by "Settings"

  void update() override;
  void onGUI() override;
};

class GameMenuCanvas : public engine::Component {
 public:
  /// Look input on.
  void Resume();
  /// Quits the game through the game manager, then look input off.
  void Disconnect();
};
