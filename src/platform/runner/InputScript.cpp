/*
 * Reads a text timeline of timed input and plays it into a running world. Loading checks the file
 * and its size, parsing turns each line that is not blank or comment into one event and sorts the
 * events by time, and the player then hands them to the world's input and interface as game time
 * reaches them. Key, axis and button names are checked while parsing, so a misspelt one is
 * reported with its file and line before anything is played. The player relies on both the sorted
 * order and the checked key names.
 */
#include "platform/runner/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/JsonStrict.h"
#include "platform/ui/Gui.h"

namespace engine {

namespace {

// The whole word must be a finite number: "5s", "nan" and "1e999" are refused. An empty word is
// refused too, as strtod would consume nothing and the end test would pass.
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// Axis values and tap positions are used as floats: beyond float range they would be infinite.
bool toFloat(const std::string& s, float& out) {
  double d;
  if (!toNumber(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// A word of the file as it appears in an error: quoted, control and invalid bytes as \xNN,
// and cut short so that a huge token cannot flood the terminal.
std::string shownWord(const std::string& word) {
  constexpr size_t kShown = 40;
  std::string shown = word.size() > kShown ? word.substr(0, kShown) : word;
  std::string out = "\"" + scenefile::safeText(shown) + "\"";
  if (word.size() > kShown) out += "...";
  return out;
}

// A '#' at the start of a word begins a comment that runs to the end of the line.
std::string withoutComment(const std::string& line) {
  // "1 press A # jump" is cut before the '#', while the one in "Level#2" stays because no space or
  // tab precedes it.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

std::string trim(const std::string& s) {
  // Carriage return is in the set, so files with Windows line ends parse the same way.
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Names may hold spaces ("Mouse X touch"): every word before the line's last one.
std::string nameBeforeLast(const std::vector<std::string>& words) {
  std::string name;
  for (size_t i = 0; i + 1 < words.size(); ++i) name += (i ? " " : "") + words[i];
  return name;
}

// A timeline that names an axis or button nothing answers to would play as silence; the names
// are those of the one input mapping (Input's defaults), which include every on-screen name.
std::string unknownName(const std::string& kind, const std::string& name, const std::vector<std::string>& known) {
  // An empty answer means the name is known; otherwise the answer is the complete error text.
  if (std::find(known.begin(), known.end(), name) != known.end()) return "";
  std::string list;
  for (const std::string& k : known) list += (list.empty() ? "" : ", ") + ("\"" + k + "\"");
  return "unknown " + kind + " " + shownWord(name) + " (known: " + list + ")";
}

}  // namespace

InputScriptResult parseInputScript(const std::string& text, const std::string& fileName) {
  InputScriptResult r;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Drops the events gathered so far, so a failed result never carries half a timeline. It reads
  // `lineNo` by reference and therefore names the line being parsed.
  auto fail = [&](const std::string& what) {
    r.error = fileName + ":" + std::to_string(lineNo) + ": " + what;
    r.events.clear();
    return r;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.size() > kMaxInputScriptLine)
      return fail("line longer than " + std::to_string(kMaxInputScriptLine) + " bytes");
    std::string t = trim(withoutComment(line));
    if (t.empty()) continue;
    std::istringstream ls(t);
    std::string timeText, action;
    // A line that holds only a time leaves `action` empty and ends in the unknown-action error
    // below.
    ls >> timeText >> action;
    InputEvent e;
    if (!toNumber(timeText, e.time) || e.time < 0)
      return fail("expected a game time in seconds >= 0 at the start of the line, found " + shownWord(timeText));
    std::string rest;
    std::getline(ls, rest);
    // `rest` keeps the inner spacing, which a click needs to match its button text. `words` splits
    // on runs of white space, so axis and button names are rejoined with single spaces.
    rest = trim(rest);
    std::istringstream rs(rest);
    std::vector<std::string> words;
    for (std::string w; rs >> w;) words.push_back(w);
    // Requires exactly one word that is a key name; applyDue() depends on this check.
    auto needKey = [&]() -> bool {
      if (words.size() != 1) return false;
      return keyCodeFromName(words[0]).has_value();
    };
    if (action == "axis") {
      if (words.size() < 2 || !toFloat(words.back(), e.value))
        return fail("\"axis\" takes a name and a value, for example: 1.0 axis Horizontal 0.5");
      e.kind = InputEvent::Kind::Axis;
      e.name = nameBeforeLast(words);
      // Taken once from a default-constructed Input, not from the world the timeline will play in.
      static const std::vector<std::string> axes = Input().knownAxisNames();
      if (std::string bad = unknownName("axis", e.name, axes); !bad.empty()) return fail(bad);
    } else if (action == "hold" || action == "release" || action == "press") {
      if (!needKey()) return fail("\"" + action + "\" takes one key name (A, Space, Escape, Alpha1, ...)");
      e.kind = action == "hold" ? InputEvent::Kind::HoldKey
                                : action == "release" ? InputEvent::Kind::ReleaseKey : InputEvent::Kind::PressKey;
      e.name = words[0];
    } else if (action == "button") {
      const std::string how = words.empty() ? "" : words.back();
      // The size test asks for at least two words, so "2 button press" fails instead of giving an
      // empty button name.
      if (words.size() < 2 || (how != "hold" && how != "release" && how != "press"))
        return fail("\"button\" takes a button name and hold, release or press, for example: 2 button Jump press");
      e.kind = how == "hold" ? InputEvent::Kind::HoldButton
                             : how == "release" ? InputEvent::Kind::ReleaseButton : InputEvent::Kind::PressButton;
      e.name = nameBeforeLast(words);
      static const std::vector<std::string> buttons = Input().knownButtonNames();
      if (std::string bad = unknownName("button", e.name, buttons); !bad.empty()) return fail(bad);
    } else if (action == "click") {
      // Only emptiness is checked; the text itself is not compared with any list of buttons.
      if (rest.empty()) return fail("\"click\" takes the text of an interface button");
      e.kind = InputEvent::Kind::Click;
      e.name = rest;
    } else if (action == "tap") {
      if (words.size() != 2 || !toFloat(words[0], e.x) || !toFloat(words[1], e.y))
        return fail("\"tap\" takes a pixel position, for example: 3 tap 960 540");
      e.kind = InputEvent::Kind::Tap;
    } else {
      return fail("unknown action " + shownWord(action) + " (expected axis, hold, release, press, button, click or tap)");
    }
    r.events.push_back(std::move(e));
  }
  // Lines may come in any time order. The sort is stable, so events with equal times play in file
  // order, such as a hold written before a release at 2 seconds.
  std::stable_sort(r.events.begin(), r.events.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  return r;
}

InputScriptResult loadInputScript(const std::string& path) {
  InputScriptResult r;
  const std::string name = scenefile::safeText(path);
  // Only a regular file of bounded size: a device (/dev/zero), a pipe or a folder is refused
  // before anything is read.
  std::error_code ec;
  // status() follows symbolic links, so a link is judged by what it points to.
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    r.error = name + ": cannot be read";
    return r;
  }
  if (!std::filesystem::is_regular_file(status)) {
    r.error = name + ": not a regular file";
    return r;
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    r.error = name + ": cannot be read";
    return r;
  }
  // Room for one byte over the limit: a file of exactly the limit passes, and a larger one shows
  // itself by filling the extra byte without being read to its end.
  std::string text(kMaxInputScriptBytes + 1, '\0');
  f.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer leaves the stream in a failed state, which is normal here, so
  // the count of bytes read is used instead of the stream's state.
  text.resize(static_cast<size_t>(f.gcount()));
  if (text.size() > kMaxInputScriptBytes) {
    r.error = name + ": larger than " + std::to_string(kMaxInputScriptBytes / (1024 * 1024)) + " MB, not an input timeline";
    return r;
  }
  return parseInputScript(text, name);
}

// Plays every event that is due and returns at the first one still in the future, which is why the
// list must be sorted. `next_` keeps its place between calls, so each event plays once, and a long
// frame plays all it has passed in order.
void InputScriptPlayer::applyDue() {
  Input& in = world_.input();
  // The small allowance absorbs rounding in the game clock: at 0.9999999 an event set for 1.0
  // plays now rather than a frame later.
  while (next_ < events_.size() && events_[next_].time <= world_.time().time + 1e-6) {
    const InputEvent& e = events_[next_++];
    switch (e.kind) {
      case InputEvent::Kind::Axis: in.setAxis(e.name, e.value); break;
      // The optional is dereferenced without a test; an event whose name is not a key name must
      // not get this far.
      case InputEvent::Kind::HoldKey: in.setKey(*keyCodeFromName(e.name), true); break;
      case InputEvent::Kind::ReleaseKey: in.setKey(*keyCodeFromName(e.name), false); break;
      case InputEvent::Kind::PressKey: in.pressKey(*keyCodeFromName(e.name)); break;
      case InputEvent::Kind::HoldButton:
        // The on-screen button is tried first, and the named button is set only when that call
        // answers false, so one event does not drive both. Release and press follow the same
        // pattern.
        if (!in.setVirtualButtonDown(e.name)) in.setButton(e.name, true);
        break;
      case InputEvent::Kind::ReleaseButton:
        if (!in.setVirtualButtonUp(e.name)) in.setButton(e.name, false);
        break;
      case InputEvent::Kind::PressButton:
        if (!in.pressVirtualButton(e.name)) in.pressButton(e.name);
        break;
      case InputEvent::Kind::Click: world_.gui().clickButton(e.name); break;
      case InputEvent::Kind::Tap:
        // The position is set before the press so that the press happens at the tapped point.
        in.setMousePosition({e.x, e.y});
        in.pressMouseButton(0);
        break;
    }
  }
}

}  // namespace engine
