#pragma once
// Writes the real input of a play in the window as a scripted input timeline (`--record FILE`,
// the format of docs/command-line.md), so the play can be replayed headless with
// `--input FILE --frame-time T --seed N` to the same outcome.
//
// What it records, at the game time of the frame that took it in: key holds and releases
// ("hold" / "release", pointer buttons 1..4 as Mouse1..Mouse4), a press of pointer button 0 as
// a "tap" at its position (interface clicks and shots), and pointer-lock look motion as "axis
// Mouse X" / "Mouse Y" and "Mouse X touch" / "Mouse Y touch" values per frame (pixels x 0.1, the
// default mapping's scale), back to 0 when the pointer rests.
// The promise holds because the recording run uses a fixed frame time (the --frame-time value,
// default 1/60 s) for the game while pacing to real time, and look motion reaches the game as
// the same axis values the replay sets. Not recorded: pointer motion while the pointer is free
// (only tap positions matter then), holding pointer button 0 longer than one frame, the wheel,
// touches, game pads, typed text and window resizes.
//
// Engine moments: none (the DesktopBackend feeds it from pumpEvents). Plain data.
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

class InputRecorder {
 public:
  /// `frameTime` and `seed` are written into the file's header comment as the replay's options.
  InputRecorder(float frameTime, unsigned long long seed);

  void key(double time, KeyCode key, bool held);
  void tap(double time, Vector2 point);
  /// Records a named axis value when it differs from the last one recorded for that name.
  void axis(double time, const std::string& name, float value);

  /// The timeline's text so far.
  std::string text() const;
  /// Writes the timeline to `path`. False with `error` naming the file and the reason.
  bool save(const std::string& path, std::string& error) const;
  size_t eventCount() const { return lines_.size(); }

 private:
  void line(double time, const std::string& rest);
  float frameTime_;
  unsigned long long seed_;
  std::vector<std::string> lines_;
  std::vector<std::pair<std::string, float>> axes_;
};

}  // namespace engine
