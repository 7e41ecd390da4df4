#pragma once
// Interface skins written as files, so scene files can give a component its skin:
// a field of type std::shared_ptr<GuiSkin> holds a path relative to assets/ ("ui/menu.skin.json").
//
//   {"name": "menu", "fontSize": 18, "font": "",
//    "styles": {"label":  {"fontSize": 24, "alignment": "MiddleCenter", "textColor": [1, 1, 1]},
//               "button": {"textColor": "#ffd700", "padding": 4}},
//    "custom": [{"name": "Title", "fontSize": 50, "alignment": "UpperCenter"}]}
//
// Every key is optional; "styles" keys are the built-in styles (box, button, label, textField,
// textArea, window, toggle, scrollView); a style takes fontSize, alignment (a TextAnchor name),
// textColor, background, richText, wordWrap, padding, margin, fixedWidth, fixedHeight. Any other
// key or a bad value is an error naming the file and the place.
//
// Skins are shared: every field that names the same file while some holder of it lives gets the
// same skin object, so a change one screen makes ("font size 50") is seen by every screen.
// Engine moments: none. Messages: none. Routines: none.
#include <memory>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/GuiSkin.h"

namespace engine {

/// Reads a skin file; nullptr with `error` ("FILE: /styles/label/fontSize: ...") when it is bad.
std::shared_ptr<GuiSkin> loadGuiSkin(const std::string& path, std::string& error);

template <>
struct FieldTraits<std::shared_ptr<GuiSkin>, void> {
  static const TypeDesc& desc() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = FieldKind::Custom;
      t.name = "GuiSkin";
      t.customKind = "GuiSkin";
      t.parseText = [](void* field, const std::string& text, std::string& error) {
        std::shared_ptr<GuiSkin> skin = loadGuiSkin(text, error);
        if (!skin) return false;
        *static_cast<std::shared_ptr<GuiSkin>*>(field) = std::move(skin);
        return true;
      };
      return t;
    }();
    return d;
  }
};

}  // namespace engine
