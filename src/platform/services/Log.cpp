/*
 * Turns a log call into a LogLine, formats it once and, under one mutex, hands it to standard
 * error, the open file and the live captures. The info, warning and error calls all end in the
 * three-argument write, which picks up the thread's speaker and frame and the shared game time
 * before it locks. The terminal path also remembers the last echoed line so that repeats can be
 * folded. The mutex is not recursive, so code that holds it must not log or call a function that
 * locks it again.
 */
#include "platform/services/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// One lock guards the file, the capture list and every capture's lines, so a line reaches all
// its destinations before the next one starts.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
std::FILE* gFile = nullptr;
std::string gFilePath;
bool gFileFailed = false;
std::atomic<bool> gEcho{true};
std::atomic<const void*> gClockOwner{nullptr};
// Any negative value means that no clock is running, and format then leaves the time out.
std::atomic<double> gGameTime{-1};
thread_local const void* gFrame = nullptr;
std::vector<LogCapture*>& captures() {
  // Built on first use, so a LogCapture constructed during static initialisation finds a live
  // list.
  static std::vector<LogCapture*> list;
  return list;
}

// Length of the well-formed UTF-8 sequence of two to four bytes starting at `at`, or 0
// (overlong forms, surrogates and values past U+10FFFF are not well formed).
std::size_t utf8SequenceAt(std::string_view s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  // The lead byte's top bits give the length: 0xC3 >> 5 is 0x6, so two bytes. ASCII and stray
  // continuation bytes match no pattern and give 0.
  const std::size_t len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || at + len > s.size()) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
  // 4. For C3 A9 this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = b & (0xFFu >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[at + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // Smallest code point that needs each length, indexed by length. C0 AF decodes to 0x2F, below
  // 0x80, so it is refused as overlong.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kLeast[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) ? len : 0;
}

}  // namespace

std::string_view Log::levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

std::string Log::quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // Unsigned, because a negative char would fail the range tests below and give a wrong index
    // into kHex.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += ch;
        } else if (const std::size_t n = c >= 0x80 ? utf8SequenceAt(text, i) : 0) {
          out.append(text.substr(i, n));  // UTF-8 passes through; broken sequences do not
          // The loop's own ++i steps over the last byte of the sequence.
          i += n - 1;
        } else {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
    }
  }
  out += '"';
  return out;
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) { write(level, text, {}); }

std::string Log::format(const LogLine& l) {
  std::string line;
  line.reserve(l.text.size() + l.object.size() + l.note.size() + 24);
  line += '[';
  line += levelName(l.level);
  line += "] ";
  if (l.time >= 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f ", l.time);
    line += buf;
  }
  if (!l.object.empty()) {
    line += l.object;
    line += ": ";
  }
  line += l.text;
  if (!l.note.empty()) {
    line += " (";
    line += l.note;
    line += ')';
  }
  return line;
}

// Succeeds only while nobody owns the clock, so a second claim by the current owner also returns
// false.
bool Log::claimClock(const void* owner) {
  const void* none = nullptr;
  return gClockOwner.compare_exchange_strong(none, owner);
}

void Log::setGameTime(const void* owner, double seconds) {
  if (gClockOwner.load(std::memory_order_relaxed) == owner) gGameTime.store(seconds, std::memory_order_relaxed);
}

void Log::releaseClock(const void* owner) {
  // A copy, because a failed compare_exchange_strong overwrites its expected value with the owner
  // it found.
  const void* mine = owner;
  if (gClockOwner.compare_exchange_strong(mine, nullptr)) gGameTime.store(-1, std::memory_order_relaxed);
}

// Frames nest by saving the previous owner, so they must end in reverse order and on the thread
// that opened them.
LogFrame::LogFrame(const void* owner) : previous_(gFrame) { gFrame = owner; }
LogFrame::~LogFrame() { gFrame = previous_; }

namespace {
// The terminal shows a line written again and again (a component that reports every step) once,
// then one line counting the repeats when something else is written or the echo is flushed.
// The file and the captures keep every line.
struct EchoRepeat {
  LogLevel level = LogLevel::Info;
  std::string text, object, note;
  const void* frame = nullptr;
  long repeats = 0;     // lines like the last echoed one that were not shown
  double lastTime = -1;
  // False until a line has been echoed. Without it, an empty info line written first would match
  // the blank record and be counted instead of shown.
  bool any = false;
};
EchoRepeat gEchoRepeat;

// The caller must hold logMutex. With level info, repeats 3 and lastTime 12.5 it prints "[info]
// the line above repeated 3 more times until 12.500".
void flushEchoRepeatLocked() {
  EchoRepeat& r = gEchoRepeat;
  if (r.repeats == 0) return;
  std::string note = "[" + std::string(Log::levelName(r.level)) + "] the line above " +
                     (r.repeats == 1 ? std::string("once more") : "repeated " + std::to_string(r.repeats) + " more times");
  if (r.lastTime >= 0) {
    char until[32];
    std::snprintf(until, sizeof until, " until %.3f", r.lastTime);
    note += until;
  }
  note += '\n';
  std::fwrite(note.data(), 1, note.size(), stderr);
  r.repeats = 0;
}

void echoFolded(const LogLine& entry, const std::string& line) {
  EchoRepeat& r = gEchoRepeat;
  // Time is left out of the comparison, since a line repeated at each step differs only there.
  // Three equal lines show the first and leave repeats at 2.
  if (r.any && r.level == entry.level && r.frame == entry.frame && r.text == entry.text && r.object == entry.object &&
      r.note == entry.note) {
    ++r.repeats;
    r.lastTime = entry.time;
    return;
  }
  // The count has to come out before the new line, because its words point at the line above.
  flushEchoRepeatLocked();
  std::fwrite(line.data(), 1, line.size(), stderr);
  r = EchoRepeat{entry.level, entry.text, entry.object, entry.note, entry.frame, 0, entry.time, true};
}
}  // namespace

void Log::flushEcho() {
  std::lock_guard lock(logMutex());
  flushEchoRepeatLocked();
  // Forgets the last line, so the next one is shown in full even if it is the same.
  gEchoRepeat.any = false;
}

void Log::write(LogLevel level, std::string_view text, std::string_view note) {
  // The entry and its formatted text are built before the lock is taken, which keeps formatting
  // out of the locked section.
  LogLine entry{level, std::string(text), logdetail::speaker ? *logdetail::speaker : std::string(), std::string(note),
                gGameTime.load(std::memory_order_relaxed)};
  entry.frame = gFrame;
  std::string line = format(entry);
  line += '\n';

  std::lock_guard lock(logMutex());
  if (gEcho.load(std::memory_order_relaxed)) echoFolded(entry, line);
  if (gFile) {
    std::fwrite(line.data(), 1, line.size(), gFile);
    // A full disk (or /dev/full) must not lose the log silently: say so once on stderr.
    if (std::fflush(gFile) != 0 && !gFileFailed) {
      // Limits the warning to one for each opened file; openFile resets the flag.
      gFileFailed = true;
      const std::string warning = "[warning] Writing the log file " + gFilePath + " failed (" + std::strerror(errno) +
                                  "); lines are missing from it\n";
      // Goes straight to stderr whatever the echo setting, since calling Log::warning here would
      // lock the mutex a second time.
      std::fwrite(warning.data(), 1, warning.size(), stderr);
    }
  }
  for (LogCapture* c : captures()) c->lines_.push_back(entry);
}

bool Log::openFile(const std::string& path, std::string* error) {
  std::lock_guard lock(logMutex());
  // The old file is closed before the new one is tried, so after a failure gFile is null and write
  // skips the file.
  if (gFile) {
    std::fclose(gFile);
    gFile = nullptr;
  }
  gFile = std::fopen(path.c_str(), "ab");
  gFilePath = path;
  gFileFailed = false;
  if (!gFile) {
    if (error) *error = "Cannot open the log file " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Log::closeFile() {
  std::lock_guard lock(logMutex());
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
}

// Turning echo off does not print a held repeat count; it waits for flushEcho or for a different
// line once echo is on again.
void Log::setEcho(bool toStderr) { gEcho.store(toStderr, std::memory_order_relaxed); }
bool Log::echo() { return gEcho.load(std::memory_order_relaxed); }

LogCapture::LogCapture() {
  std::lock_guard lock(logMutex());
  // The list holds the object's address, which is why a capture cannot be copied or moved.
  captures().push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a write in progress on another thread, so no line is appended to lines_ once it is
  // being destroyed.
  std::lock_guard lock(logMutex());
  auto& list = captures();
  // Removes by address rather than popping the last entry, so overlapping captures may end in any
  // order.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(logMutex());
  return lines_;
}

std::vector<LogLine> LogCapture::take() {
  std::vector<LogLine> out;
  std::lock_guard lock(logMutex());
  // The swap leaves lines_ empty while the capture stays registered, so later lines are recorded
  // from index 0 again.
  out.swap(lines_);
  return out;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(logMutex());
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const LogLine& l : lines_) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
  std::lock_guard lock(logMutex());
  std::vector<std::string> out;
  for (const LogLine& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// Takes no lock of its own, because indexOf does.
bool LogCapture::contains(std::string_view exactText) const { return indexOf(exactText) >= 0; }

std::size_t LogCapture::count(std::string_view exactText) const {
  std::lock_guard lock(logMutex());
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == exactText; }));
}

int LogCapture::indexOf(std::string_view exactText) const {
  std::lock_guard lock(logMutex());
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].text == exactText) return static_cast<int>(i);
  return -1;
}

void LogCapture::clear() {
  std::lock_guard lock(logMutex());
  lines_.clear();
}

}  // namespace engine
