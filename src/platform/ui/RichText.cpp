/*
 * Separates rich-text markup from the text a player sees, and works out which stretches are
 * coloured. stripRichText and parseRichTextColors share one scanner, parse, so the run positions
 * agree with the stripped text. At each '<' the scanner asks parseTag for a known tag; whatever is
 * not recognised, or closes something that is not open, stays in the output as ordinary
 * characters. Bold, italic and size tags are removed but leave no trace in the spans.
 */
#include "platform/ui/RichText.h"

#include <cctype>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  unsigned rgba;
};
// Names must be lower case, since parseRichTextColor lowers its input before comparing. Values are
// packed as red, green, blue, alpha, with alpha in the lowest byte.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},  {"blue", 0x0000ffff},   {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff}, {"navy", 0x000080ff},   {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff}, {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},  {"yellow", 0xffff00ff},
};

Color fromRgba(unsigned rgba) {
  auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xffu) / 255.0f; };
  return {channel(24), channel(16), channel(8), channel(0)};
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Both ends must carry the same quote character. The length test keeps a lone quote from counting
// as its own partner.
std::string_view unquoted(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Accepts one to four digits. The number only decides whether the tag is valid and is then
// discarded, so <size=big> stays visible as text.
bool isSize(std::string_view v) {
  if (v.empty() || v.size() > 4) return false;
  for (char c : v) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

enum class TagKind { OpenColor, CloseColor, OpenBold, CloseBold, OpenItalic, CloseItalic, OpenSize, CloseSize };

struct Tag {
  TagKind kind;
  Color color;  // OpenColor only
};

// The tag starting at text[0] == '<', or nothing when it is not one we know.
std::optional<Tag> parseTag(std::string_view text, std::size_t& length) {
  // The nearest '>' ends the candidate. In "1 < 2 <b>x</b>" the first '<' yields the body " 2 <b",
  // which is unknown, so only that '<' is copied and the real <b> is found when the scan reaches
  // it.
  std::size_t close = text.find('>');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(1, close - 1);
  // Set even when no tag is returned; the caller uses it only for a tag it consumes.
  length = close + 1;
  std::size_t eq = body.find('=');
  std::string name = lower(body.substr(0, eq));
  if (eq == std::string_view::npos) {
    if (name == "b") return Tag{TagKind::OpenBold, {}};
    if (name == "/b") return Tag{TagKind::CloseBold, {}};
    if (name == "i") return Tag{TagKind::OpenItalic, {}};
    if (name == "/i") return Tag{TagKind::CloseItalic, {}};
    if (name == "/color") return Tag{TagKind::CloseColor, {}};
    if (name == "/size") return Tag{TagKind::CloseSize, {}};
    return std::nullopt;
  }
  std::string_view value = unquoted(body.substr(eq + 1));
  if (name == "color") {
    if (auto c = parseRichTextColor(value)) return Tag{TagKind::OpenColor, *c};
  } else if (name == "size" && isSize(value)) {
    return Tag{TagKind::OpenSize, {}};
  }
  return std::nullopt;
}

// One pass over the text: the stripped text, and the colour runs when asked for.
std::string parse(std::string_view text, std::vector<RichTextSpan>* spans) {
  // Works as a stack of colours. "<color=red>a<color=blue>b</color>c</color>" gives "abc" and
  // three runs: red at 0, blue at 1, red again at 2. Offsets count bytes of the stripped text.
  std::string out;
  out.reserve(text.size());
  std::vector<Color> colors;
  // Separate counters, not a common stack, so overlapping tags such as <b><i>x</b></i> are all
  // removed.
  int bold = 0, italic = 0, size = 0;
  // Drops a run that received no characters, as when two colour tags stand side by side.
  auto closeRun = [&] {
    if (spans && !spans->empty() && spans->back().text.empty()) spans->pop_back();
  };
  // Called after each change of the stack. While a colour is open, the last span is therefore the
  // current run, which the append to spans->back() below relies on.
  auto openRun = [&] {
    closeRun();
    if (spans && !colors.empty()) spans->push_back({colors.back(), {}, out.size()});
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    std::optional<Tag> tag = text[i] == '<' ? parseTag(text.substr(i), length) : std::nullopt;
    bool consumed = false;
    if (tag) {
      consumed = true;
      switch (tag->kind) {
        case TagKind::OpenColor: colors.push_back(tag->color); openRun(); break;
        case TagKind::CloseColor:
          // The assignment inside the condition is intended: with nothing open, consumed becomes
          // false and the stray closing tag is copied out as text.
          if ((consumed = !colors.empty())) {
            colors.pop_back();
            openRun();
          }
          break;
        case TagKind::OpenBold: ++bold; break;
        case TagKind::CloseBold: if ((consumed = bold > 0)) --bold; break;
        case TagKind::OpenItalic: ++italic; break;
        case TagKind::CloseItalic: if ((consumed = italic > 0)) --italic; break;
        case TagKind::OpenSize: ++size; break;
        case TagKind::CloseSize: if ((consumed = size > 0)) --size; break;
      }
    }
    if (consumed) {
      i += length;
      continue;
    }
    out.push_back(text[i]);
    if (spans && !colors.empty()) spans->back().text.push_back(text[i]);
    ++i;
  }
  // A colour left open runs to the end of the text; if nothing followed its tag, the empty run is
  // removed here.
  closeRun();
  return out;
}

}  // namespace

std::optional<Color> parseRichTextColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned rgba = 0;
    for (char c : hex) {
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                          : -1;
      if (d < 0) return std::nullopt;
      rgba = (rgba << 4) | static_cast<unsigned>(d);
    }
    // Six digits get full alpha: "#ff8000" becomes 0xff8000ff, that is red 1, green 128/255, blue
    // 0, alpha 1.
    if (hex.size() == 6) rgba = (rgba << 8) | 0xffu;
    return fromRgba(rgba);
  }
  std::string name = lower(value);
  for (const NamedColor& c : kNamedColors) {
    if (c.name == name) return fromRgba(c.rgba);
  }
  return std::nullopt;
}

std::string stripRichText(std::string_view text) { return parse(text, nullptr); }

std::vector<RichTextSpan> parseRichTextColors(std::string_view text) {
  std::vector<RichTextSpan> spans;
  parse(text, &spans);
  return spans;
}

}  // namespace engine
