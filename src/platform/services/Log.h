#pragma once
// The engine's log: three levels of UTF-8 text lines, written to standard error (unless echo is
// off) and to a log file while one is open. Lines that the game design quotes must come out
// exactly as the game wrote them, so a line is never reworded: the level shows only as a prefix
// ("[info] ", "[warning] ", "[error] ") on stderr and in the file, and a LogCapture records the
// bare text.
//
// Routines: Log::info/warning/error/write may be called from any thread; each line is written
// whole (one mutex), and the file is flushed after every line so a crash loses nothing that was
// logged before it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;  // as written, without the level prefix or a line break
  bool operator==(const LogLine&) const = default;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  /// Appends every following line to the file at `path` (created if missing), replacing any
  /// file opened before. On failure returns false, keeps no file open and, if `error` is not
  /// null, stores a message naming the path and the reason.
  static bool openFile(const std::string& path, std::string* error);
  static void closeFile();
  /// Whether lines are also written to standard error. Default true; tests turn it off.
  static void setEcho(bool toStderr);
  static bool echo();

  /// "info", "warning" or "error".
  static std::string_view levelName(LogLevel level);
  /// `text` in double quotes with control characters, quotes and backslashes escaped (\n,
  /// \x1b, ...), for putting outside input such as keys, paths or addresses into a line
  /// without letting it break the line or forge another.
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
