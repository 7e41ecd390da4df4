#pragma once
// Styles and skins of the immediate-mode interface (platform/ui/Gui.h). A style says how one
// kind of control draws its text; a skin is a named set of styles, one per control kind plus any
// number of custom styles found by name. Skins are shared objects: a component that changes its
// skin's label style ("font size 50, centred") changes it for every later user of that skin, as
// the game expects. No engine moments; plain data.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace engine {

/// Where text sits inside its rectangle.
enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
/// Enumerator name ("MiddleCenter").
std::string_view textAnchorName(TextAnchor anchor);
/// By enumerator name, ignoring case; empty when unknown.
std::optional<TextAnchor> textAnchorFromName(std::string_view name);

struct GuiStyle {
  std::string name;                             // "label", "button", ... or a custom name
  int fontSize = 0;                             // points; 0 = the skin's fontSize
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor{0.9f, 0.9f, 0.9f, 1.0f};      // text colour of the normal state
  std::string background;                       // texture name of the normal state; "" = none
  bool richText = true;                         // <color> and friends are markup, not text
  bool wordWrap = false;
  int padding = 0;                              // pixels between the rectangle and the text, each side
  int margin = 0;                               // pixels around the control (layout spacing)
  float fixedWidth = 0.0f;                      // pixels; 0 = the rectangle's width. Carried for
  float fixedHeight = 0.0f;                     // layout; calls with a rectangle use it as given
};

struct GuiSkin {
  GuiSkin();

  std::string name = "default";
  int fontSize = 14;   // points, for styles whose fontSize is 0
  std::string font;    // font asset name; "" = the backend's default font

  GuiStyle box, button, label, textField, textArea, window, toggle, scrollView;
  std::vector<GuiStyle> customStyles;

  /// A built-in style by its name ("box", "button", "label", "textfield", "textarea", "window",
  /// "toggle", "scrollview"; any case), else the first custom style of that name (exact case),
  /// else nullptr.
  GuiStyle* findStyle(std::string_view styleName);
  const GuiStyle* findStyle(std::string_view styleName) const;
  /// The size text of this style is drawn at.
  int effectiveFontSize(const GuiStyle& style) const { return style.fontSize > 0 ? style.fontSize : fontSize; }
};

}  // namespace engine
