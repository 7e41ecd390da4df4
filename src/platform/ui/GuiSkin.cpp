/*
 * Builds the default look of the built-in control styles and looks up styles and text anchors by
 * name. The constructor fills the eight built-ins through makeStyle; findStyle later searches
 * those first and customStyles second. Returned pointers refer into the skin itself, so an edit
 * through one reaches everyone who shares that skin.
 */
#include "platform/ui/GuiSkin.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

// Indexed by the numeric value of TextAnchor in both directions, so the order must match the enum
// exactly.
constexpr std::array<std::string_view, 9> kAnchorNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

GuiStyle makeStyle(std::string name, TextAnchor alignment, bool wordWrap, int padding) {
  GuiStyle s;
  s.name = std::move(name);
  s.alignment = alignment;
  s.wordWrap = wordWrap;
  s.padding = padding;
  return s;
}

}  // namespace

// A value outside the enum gives an empty view instead of reading past the table.
std::string_view textAnchorName(TextAnchor anchor) {
  auto i = static_cast<std::size_t>(anchor);
  return i < kAnchorNames.size() ? kAnchorNames[i] : std::string_view{};
}

std::optional<TextAnchor> textAnchorFromName(std::string_view name) {
  for (std::size_t i = 0; i < kAnchorNames.size(); ++i) {
    if (equalsIgnoringCase(kAnchorNames[i], name)) return static_cast<TextAnchor>(i);
  }
  return std::nullopt;
}

// No style sets fontSize here, so each stays 0 and follows the skin's own fontSize, 14 by default.
GuiSkin::GuiSkin()
    : box(makeStyle("box", TextAnchor::UpperCenter, false, 4)),
      button(makeStyle("button", TextAnchor::MiddleCenter, false, 4)),
      label(makeStyle("label", TextAnchor::UpperLeft, true, 2)),
      textField(makeStyle("textfield", TextAnchor::UpperLeft, false, 3)),
      textArea(makeStyle("textarea", TextAnchor::UpperLeft, true, 3)),
      window(makeStyle("window", TextAnchor::UpperCenter, false, 8)),
      toggle(makeStyle("toggle", TextAnchor::MiddleLeft, false, 2)),
      scrollView(makeStyle("scrollview", TextAnchor::UpperLeft, false, 0)) {
  // What the player types is shown as typed, markup included.
  textField.richText = false;
  textArea.richText = false;
}

// Built-ins win: a custom style named "Label" is never returned, because "label" matches it first.
// Growing customStyles may move its elements, so don't keep a pointer to one across an insertion.
const GuiStyle* GuiSkin::findStyle(std::string_view styleName) const {
  // Built-ins answer to their kind's name even when a skin file renamed the style.
  const std::pair<std::string_view, const GuiStyle*> builtIns[] = {
      {"box", &box},           {"button", &button}, {"label", &label},   {"textfield", &textField},
      {"textarea", &textArea}, {"window", &window}, {"toggle", &toggle}, {"scrollview", &scrollView},
  };
  for (const auto& [kindName, style] : builtIns) {
    if (equalsIgnoringCase(kindName, styleName)) return style;
  }
  for (const GuiStyle& s : customStyles) {
    if (s.name == styleName) return &s;
  }
  return nullptr;
}

// The cast is legal because this overload runs only on a non-const skin.
GuiStyle* GuiSkin::findStyle(std::string_view styleName) {
  return const_cast<GuiStyle*>(static_cast<const GuiSkin*>(this)->findStyle(styleName));
}

}  // namespace engine
