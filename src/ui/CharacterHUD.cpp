/*
 * Draws a character's status entries in immediate mode: start looks up the sources on its own
 * object, and onGUI reads their current numbers at each interface pass and hands them to DrwaIcon,
 * which places one entry by its index. No number is cached between passes, so a change shows at
 * the next one.
 */
#include "ui/CharacterHUD.h"

#include <algorithm>

#include "game/Halvik.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Gui.h"
#include "ui/StyleManager.h"
#include "ui/UiMath.h"

void CharacterHUD::start() {
  character = gameObject().getComponent<CharacterSystem>();
  living = gameObject().getComponent<CharacterLiving>();
  if (StyleManager* styles = Halvik::styleManager.get(); styles && !Skin) Skin = styles->GetSkin(0);
}

void CharacterHUD::DrwaIcon(int pos, const engine::TexturePtr& icon, const std::string& text, float percent,
                            const engine::TexturePtr& bar) {
  engine::Gui& gui = world().gui();
  // Entries sit 180 pixels apart: pos 1 gives x0 = 180, so its icon starts at 220, its bar at 280
  // and its text at 290.
  const float x0 = static_cast<float>(pos * 180);
  const float h = static_cast<float>(gui.screenHeight());
  if (icon) gui.drawTexture(engine::Rect(x0 + 40, h - 65, 50, 50), icon->name());
  if (Bg && bar) {
    gui.drawTexture(engine::Rect(x0 + 100, h - 55, 100, 30), Bg->name());
    // Hit points can fall below zero before the death check; a negative width is no bar.
    gui.drawTexture(engine::Rect(x0 + 100, h - 55, std::max(0.0f, percent) * 100.0f, 30), bar->name());
  }
  // This is a reference into the skin in use, so the alignment and size stay changed for later
  // labels that use it.
  engine::GuiStyle& label = gui.skin().label;
  label.alignment = engine::TextAnchor::MiddleLeft;
  label.fontSize = 22;
  gui.label(engine::Rect(x0 + 110, h - 55, 200, 30), text);
}

void CharacterHUD::onGUI() {
  // The skin goes in first because DrwaIcon edits and draws with whichever skin is current.
  if (Skin) world().gui().setSkin(Skin);
  CharacterSystem* c = character.get();
  if (!c) return;
  DrwaIcon(0, Icon_HP, std::to_string(c->HP) + " %",
           ui::shareOf(static_cast<float>(c->HP), static_cast<float>(c->HPmax)), Bar_Health);
  if (CharacterLiving* l = living.get()) {
    DrwaIcon(1, Icon_Food, std::to_string(l->Hungry) + " %",
             ui::shareOf(static_cast<float>(l->Hungry), static_cast<float>(l->HungryMax)), Bar_Food);
    DrwaIcon(2, Icon_Water, std::to_string(l->Water) + " %",
             ui::shareOf(static_cast<float>(l->Water), static_cast<float>(l->WaterMax)), Bar_Water);
  }
}

HALVIK_COMPONENT(CharacterHUD) {
  type.field("character", &CharacterHUD::character);
  type.field("living", &CharacterHUD::living);
  type.field("Icon_HP", &CharacterHUD::Icon_HP);
  type.field("Icon_Armor", &CharacterHUD::Icon_Armor);
  type.field("Icon_Food", &CharacterHUD::Icon_Food);
  type.field("Icon_Water", &CharacterHUD::Icon_Water);
  type.field("Bg", &CharacterHUD::Bg);
  type.field("Bar_Food", &CharacterHUD::Bar_Food);
  type.field("Bar_Water", &CharacterHUD::Bar_Water);
  type.field("Bar_Health", &CharacterHUD::Bar_Health);
  type.field("Skin", &CharacterHUD::Skin);
}
