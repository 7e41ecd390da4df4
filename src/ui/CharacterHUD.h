#pragma once
// CharacterHUD: the status strip at the bottom left of the screen, on the character's own object:
// the health entry (icon, bar and raw hit points followed by " %") and, for a character with
// survival needs, food and water entries beside it, 180 pixels apart.
//
// Engine moments: start (finds its character, survival needs and skin), interface pass.
// Messages: none. Routines: none.
#include <memory>
#include <string>

#include "kit/CharacterLiving.h"
#include "kit/CharacterSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"
#include "platform/ui/GuiSkin.h"

class CharacterHUD : public engine::Component {
 public:
  engine::Ref<CharacterSystem> character;  // default: the CharacterSystem on this object, at start
  engine::Ref<CharacterLiving> living;     // default: the CharacterLiving on this object (usually none)
  engine::TexturePtr Icon_HP;              // default none
  engine::TexturePtr Icon_Armor;           // default none; not drawn
  engine::TexturePtr Icon_Food;            // default none
  engine::TexturePtr Icon_Water;           // default none
  engine::TexturePtr Bg;                   // default none: drawn behind every bar
  engine::TexturePtr Bar_Food;             // default none: bar fills
  engine::TexturePtr Bar_Water;
  engine::TexturePtr Bar_Health;
  std::shared_ptr<engine::GuiSkin> Skin;   // default: the style manager's skin 0, at start

  /// One entry of the strip at place `pos` (0, 1, 2). `percent` is the fill share (1 = full);
  /// a negative share draws an empty bar.
  void DrwaIcon(int pos, const engine::TexturePtr& icon, const std::string& text, float percent,
                const engine::TexturePtr& bar);

  void start() override;
  void onGUI() override;
};
