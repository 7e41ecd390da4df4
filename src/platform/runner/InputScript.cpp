#include "platform/runner/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"

namespace engine {

namespace {

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

InputScriptResult parseInputScript(const std::string& text, const std::string& fileName) {
  InputScriptResult r;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    r.error = fileName + ":" + std::to_string(lineNo) + ": " + what;
    r.events.clear();
    return r;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::istringstream ls(t);
    std::string timeText, action;
    ls >> timeText >> action;
    InputEvent e;
    if (!toNumber(timeText, e.time) || e.time < 0)
      return fail("expected a game time in seconds >= 0 at the start of the line, found \"" + timeText + "\"");
    std::string rest;
    std::getline(ls, rest);
    rest = trim(rest);
    std::istringstream rs(rest);
    std::vector<std::string> words;
    for (std::string w; rs >> w;) words.push_back(w);
    auto needKey = [&]() -> bool {
      if (words.size() != 1) return false;
      return keyCodeFromName(words[0]).has_value();
    };
    if (action == "axis") {
      double v;
      if (words.size() < 2 || !toNumber(words.back(), v))
        return fail("\"axis\" takes a name and a value, for example: 1.0 axis Horizontal 0.5");
      e.kind = InputEvent::Kind::Axis;
      // Axis names may have spaces ("Mouse X"): every word before the value is the name.
      e.name = words[0];
      for (size_t w = 1; w + 1 < words.size(); ++w) e.name += " " + words[w];
      e.value = static_cast<float>(v);
    } else if (action == "hold" || action == "release" || action == "press") {
      if (!needKey()) return fail("\"" + action + "\" takes one key name (A, Space, Escape, Alpha1, ...)");
      e.kind = action == "hold" ? InputEvent::Kind::HoldKey
                                : action == "release" ? InputEvent::Kind::ReleaseKey : InputEvent::Kind::PressKey;
      e.name = words[0];
    } else if (action == "button") {
      if (words.size() != 2 || (words[1] != "hold" && words[1] != "release" && words[1] != "press"))
        return fail("\"button\" takes a button name and hold, release or press, for example: 2 button Jump press");
      e.kind = words[1] == "hold" ? InputEvent::Kind::HoldButton
                                  : words[1] == "release" ? InputEvent::Kind::ReleaseButton : InputEvent::Kind::PressButton;
      e.name = words[0];
    } else if (action == "click") {
      if (rest.empty()) return fail("\"click\" takes the text of an interface button");
      e.kind = InputEvent::Kind::Click;
      e.name = rest;
    } else if (action == "tap") {
      double x, y;
      if (words.size() != 2 || !toNumber(words[0], x) || !toNumber(words[1], y))
        return fail("\"tap\" takes a pixel position, for example: 3 tap 960 540");
      e.kind = InputEvent::Kind::Tap;
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
    } else {
      return fail("unknown action \"" + action + "\" (expected axis, hold, release, press, button, click or tap)");
    }
    r.events.push_back(std::move(e));
  }
  std::stable_sort(r.events.begin(), r.events.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  return r;
}

InputScriptResult loadInputScript(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    InputScriptResult r;
    r.error = path + ": cannot be read";
    return r;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return parseInputScript(ss.str(), path);
}

void InputScriptPlayer::applyDue() {
  Input& in = world_.input();
  while (next_ < events_.size() && events_[next_].time <= world_.time().time + 1e-6) {
    const InputEvent& e = events_[next_++];
    switch (e.kind) {
      case InputEvent::Kind::Axis: in.setAxis(e.name, e.value); break;
      case InputEvent::Kind::HoldKey: in.setKey(*keyCodeFromName(e.name), true); break;
      case InputEvent::Kind::ReleaseKey: in.setKey(*keyCodeFromName(e.name), false); break;
      case InputEvent::Kind::PressKey: in.pressKey(*keyCodeFromName(e.name)); break;
      case InputEvent::Kind::HoldButton:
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
        in.setMousePosition({e.x, e.y});
        in.pressMouseButton(0);
        break;
    }
  }
}

}  // namespace engine
