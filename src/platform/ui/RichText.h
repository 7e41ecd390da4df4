#pragma once
// Rich-text markup of interface texts: `<color=#rrggbb>`, `<color=#rrggbbaa>`, `<color=name>`,
// `</color>`, `<b>`, `</b>`, `<i>`, `</i>`, `<size=n>`, `</size>`. The interface records texts raw
// and also without markup, so tests and the drawing backend see both.
//
// Rules: tag names are case-insensitive; the colour value may be quoted (<color="red">). A tag
// that is not one of the above, has a malformed value (<color=#12>, <size=big>), or closes
// nothing open (a stray </b>) is ordinary text and stays as written, so a typo shows up on
// screen instead of silently eating text. Opening tags left unclosed at the end are simply
// dropped. No engine moments; pure functions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace engine {

/// A run of text drawn in a colour from a <color> tag.
struct RichTextSpan {
  Color color;
  std::string text;        // the run, without markup
  std::size_t begin = 0;   // byte offset of the run in the stripped text
};

/// The text without the recognised tags.
std::string stripRichText(std::string_view text);

/// The coloured runs of a text, in order; the innermost open <color> gives a run its colour.
/// Text outside any <color> tag is not listed. Empty runs are omitted.
std::vector<RichTextSpan> parseRichTextColors(std::string_view text);

/// Colour of a <color> value: "#rrggbb", "#rrggbbaa" (hex, any case) or one of the names
/// aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, gray, lightblue, lime,
/// magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow.
std::optional<Color> parseRichTextColor(std::string_view value);

}  // namespace engine
