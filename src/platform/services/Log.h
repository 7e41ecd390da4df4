#pragma once
// The engine's log: three levels of UTF-8 text lines, written to standard error (unless echo is
// off) and to a log file while one is open. Lines that the game design quotes must come out
// exactly as the game wrote them, so a line is never reworded: the level, the game time and the
// name of the object whose component wrote it show only as a prefix ("[info] 12.350 Neighbor: ")
// on stderr and in the file, a note goes after it in brackets, and a LogCapture records the bare
// text with those parts in fields of their own.
//
// On standard error a line written several times in a row (the same level, object and text)
// shows once, followed by one line "the line above repeated N more times until T" when another
// line comes or the echo is flushed; the file and the captures keep every line.
//
// Routines: Log::info/warning/error/write may be called from any thread; each line is written
// whole (one mutex), and the file is flushed after every line so a crash loses nothing that was
// logged before it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLine() = default;
  LogLine(LogLevel lvl, std::string message, std::string objectName = {}, std::string lineNote = {},
          double gameTime = -1)
      : level(lvl), text(std::move(message)), object(std::move(objectName)), note(std::move(lineNote)),
        time(gameTime) {}

  LogLevel level = LogLevel::Info;
  std::string text;    // as written, without the level prefix or a line break
  std::string object;  // name of the object whose component wrote it; "" outside components
  std::string note;    // what the writer added after the message (which, where); often ""
  double time = -1;    // game time when written; -1 before a World runs
  const void* frame = nullptr;  // the World whose frame was running (LogFrame), or null
  /// Lines compare by level and text: what the game design quotes.
  bool operator==(const LogLine& o) const { return level == o.level && text == o.text; }
};

/// While alive, lines written on this thread belong to `owner`'s frame (LogLine::frame): the
/// World opens one for each step, so a trace keeps its own World's lines when several run.
class LogFrame {
 public:
  explicit LogFrame(const void* owner);
  ~LogFrame();
  LogFrame(const LogFrame&) = delete;
  LogFrame& operator=(const LogFrame&) = delete;

 private:
  const void* previous_;
};

/// While alive, lines written on this thread name `objectName` ahead of their message. The
/// engine opens one around every hook, routine step, invocation and message it delivers to a
/// component, so game code never passes its own name. Nests; the innermost one speaks.
namespace logdetail {
// The innermost speaker of this thread. Inline: the engine opens a speaker around every hook
// it calls, so this must cost no more than two stores.
inline thread_local const std::string* speaker = nullptr;
}  // namespace logdetail

class LogSpeaker {
 public:
  explicit LogSpeaker(const std::string& objectName) : previous_(logdetail::speaker) { logdetail::speaker = &objectName; }
  ~LogSpeaker() { logdetail::speaker = previous_; }
  LogSpeaker(const LogSpeaker&) = delete;
  LogSpeaker& operator=(const LogSpeaker&) = delete;

 private:
  const std::string* previous_;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);
  /// A line with a note after the message, kept apart from it in captures and the trace:
  /// "[info] 1.250 Neighbor: partial or invalid path. fix navmesh (from (1, 0, 2) to (5, 0, 9))".
  static void write(LogLevel level, std::string_view text, std::string_view note);

  /// Game time ahead of every line. One World at a time owns the clock: claimClock is true for
  /// the first claimant; setGameTime and releaseClock from any other owner change nothing.
  static bool claimClock(const void* owner);
  static void setGameTime(const void* owner, double seconds);
  static void releaseClock(const void* owner);
  /// The line as standard error and the log file get it, without the line break:
  /// "[warning] 12.350 Neighbor: text (note)"; time and object only when the line has them.
  static std::string format(const LogLine& line);

  /// Appends every following line to the file at `path` (created if missing), replacing any
  /// file opened before. On failure returns false, keeps no file open and, if `error` is not
  /// null, stores a message naming the path and the reason.
  static bool openFile(const std::string& path, std::string* error);
  static void closeFile();
  /// Whether lines are also written to standard error. Default true; tests turn it off.
  static void setEcho(bool toStderr);
  static bool echo();
  /// Writes the count of repeated lines still held back from standard error (see above).
  static void flushEcho();

  /// "info", "warning" or "error".
  static std::string_view levelName(LogLevel level);
  /// `text` in double quotes with control characters, quotes, backslashes and bytes that are
  /// not well-formed UTF-8 escaped (\n, \x1b, \xff, ...), for putting outside input such as
  /// keys, paths or addresses into a line without letting it break the line or forge another.
  static std::string quoted(std::string_view text);
};

/// Records every line logged while it is alive, in memory, in order. Captures may nest (and
/// overlap); each sees every line logged during its own lifetime. Not copyable or movable.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  /// The lines recorded so far, which the capture then forgets (one lock, no copy).
  std::vector<LogLine> take();
  std::vector<std::string> texts() const;
  /// Lines of one level only.
  std::vector<std::string> texts(LogLevel level) const;
  /// Whether a line's text equals `exactText` (whole line, any level).
  bool contains(std::string_view exactText) const;
  /// How many lines have exactly this text.
  std::size_t count(std::string_view exactText) const;
  /// Index of the first line with exactly this text, or -1.
  int indexOf(std::string_view exactText) const;
  void clear();

 private:
  friend class Log;
  std::vector<LogLine> lines_;
};

}  // namespace engine
