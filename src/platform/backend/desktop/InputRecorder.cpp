/*
 * Turns input events into timed text lines held in memory, in call order, and writes them out
 * behind a header with the frame time and seed for the replay. The event methods format their part
 * and hand it to line(), which puts the time in front; nothing reaches the disk before save().
 */
#include "platform/backend/desktop/InputRecorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace engine {

InputRecorder::InputRecorder(float frameTime, unsigned long long seed) : frameTime_(frameTime), seed_(seed) {}

void InputRecorder::line(double time, const std::string& rest) {
  char t[32];
  // Six decimals: a replayed event applies within the timeline's 1e-6 s tolerance of its frame.
  std::snprintf(t, sizeof t, "%.6f", time);
  lines_.push_back(std::string(t) + " " + rest);
}

void InputRecorder::key(double time, KeyCode k, bool held) {
  line(time, std::string(held ? "hold " : "release ") + std::string(keyCodeName(k)));
}

void InputRecorder::tap(double time, Vector2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "tap %.3f %.3f", p.x, p.y);
  line(time, buf);
}

// Records changes only: the values 0, 0.5, 0.5, 0 for one name give three lines, the first even
// though it is zero.
void InputRecorder::axis(double time, const std::string& name, float value) {
  for (auto& [n, last] : axes_)
    if (n == name) {
      if (last == value) return;
      last = value;
      char buf[64];
      // Nine significant digits bring back the same float when read.
      std::snprintf(buf, sizeof buf, " %.9g", value);
      line(time, "axis " + name + buf);
      return;
    }
  axes_.emplace_back(name, value);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %.9g", value);
  line(time, "axis " + name + buf);
}

std::string InputRecorder::text() const {
  char head[160];
  std::snprintf(head, sizeof head, "# recorded by halvik --record; replay with: --input FILE --frame-time %.9g --seed %llu\n",
                frameTime_, seed_);
  std::string out = head;
  for (const std::string& l : lines_) out += l + "\n";
  return out;
}

bool InputRecorder::save(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << text();
  // Flushing first lets a failed write of buffered text show in the check below.
  out.flush();
  if (!out) {
    error = "cannot write the recorded input to " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace engine
