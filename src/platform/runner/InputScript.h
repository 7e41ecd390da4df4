#pragma once
// A scripted input timeline (`halvik --input FILE`): at given game times it sets axes, holds and
// releases keys and on-screen buttons, presses them, and clicks interface buttons by their text.
// The format is in docs/command-line.md. Events apply at the start of the first frame whose game
// time has reached their time, before the frame's input latch.
#include <string>
#include <vector>

#include "platform/core/System.h"

namespace engine {

struct InputEvent {
  enum class Kind { Axis, HoldKey, ReleaseKey, PressKey, HoldButton, ReleaseButton, PressButton, Click, Tap };
  double time = 0;
  Kind kind = Kind::Axis;
  std::string name;  // axis, key, button name, or the clicked button's text
  float value = 0;   // axis value
  float x = 0, y = 0;  // tap position in pixels
};

/// Limits of a timeline file: far above any hand-written script, far below what could exhaust
/// memory.
inline constexpr size_t kMaxInputScriptBytes = 4u * 1024 * 1024;
inline constexpr size_t kMaxInputScriptLine = 4096;

struct InputScriptResult {
  std::vector<InputEvent> events;  // sorted by time, stable
  std::string error;               // "FILE:LINE: what is wrong", empty on success
};

/// Parses the text of a timeline; `fileName` names it in errors.
InputScriptResult parseInputScript(const std::string& text, const std::string& fileName);
InputScriptResult loadInputScript(const std::string& path);

/// Plays a timeline into a World's input and interface.
class InputScriptPlayer : public System {
 public:
  explicit InputScriptPlayer(World& w) : world_(w) {}
  void beforeInput() override { applyDue(); }
  void setEvents(std::vector<InputEvent> events) {
    events_ = std::move(events);
    next_ = 0;
  }
  /// Applies every event that is due at the current game time.
  void applyDue();
  bool finished() const { return next_ >= events_.size(); }

 private:
  World& world_;
  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

}  // namespace engine
