/*
 * Turns the argument list into a filled options structure or a single error line. One loop walks
 * the words; options that need a value fetch it through a shared lambda that also moves the index
 * past it, and numbers go through strict helpers that refuse trailing text. The first bad argument
 * ends the loop at once, while conflicts between options are looked for after it, so the order in
 * which options are given does not matter to them.
 */
#include "platform/runner/CommandLine.h"

#include <charconv>
#include <cmath>

#include "platform/backend/desktop/DesktopBackend.h"

namespace engine {

namespace {

// strtod stops at the first character it cannot use, so the end pointer must reach the end of the
// string: "1.5x" is refused. The isfinite test refuses "inf", "nan" and overflowing text such as
// "1e999". `out` may have been written even when the answer is false.
bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// For an unsigned type from_chars takes no sign and no leading space, so "-1" is refused instead
// of wrapping to a huge seed. A number beyond 64 bits gives an error code, and "12x" fails because
// the pointer stops before the end.
bool parseU64(const std::string& s, uint64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string usage() {
  return "usage: halvik [options]\n"
         "  --headless           run without a window (also when no display is available)\n"
         "  --scene NAME|FILE    start in a scene of the build list, or in a scene file\n"
         "  --play LEVEL         go down the menu's single-play road to LEVEL\n"
         "  --seconds S          simulate S seconds of game time, then quit\n"
         "  --seed N             seed of the random generator (default 1)\n"
         "  --data-dir DIR       folder of the settings store and caches\n"
         "  --log-file FILE      also write the log to FILE\n"
         "  --input FILE         scripted input timeline (see docs/command-line.md)\n"
         "  --assets DIR         an assets folder searched before the project's (repeatable)\n"
         "  --frame-time S       length of a headless frame in seconds, 0.0001 to 1 (default 1/60)\n"
         "  --window WxH         window size (default 1280x720)\n"
         "  --screenshot FILE    write the last frame drawn in the window to FILE (PNG) at the end\n"
         "  --debug-overlay      start with the debug overlay on (F3 toggles it in the window)\n"
         "  --record FILE        write the play's input as a timeline for --input (fixed frame time)\n"
         "  --check-assets [FILE.json]  load every scene and template (or that one scene file),\n"
         "                       report every error, exit\n"
         "  --trace FILE         write a trace of the run (JSON Lines, docs/trace-format.md)\n"
         "  --trace-every S      seconds of game time between trace samples (default 0.1)\n"
         "  --help               this text\n";
}

// On an error the options read so far stay in the result, so a caller must look at `error` before
// using them. --help does not stop the parsing: a bad option after it is still reported.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult r;
  CommandLine& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the current option and advances `i` only on success. A word that starts
    // with "--" counts as a missing value, so "--scene --headless" is an error rather than a scene
    // called "--headless". A single dash passes, which lets "--seconds -5" reach its own range
    // message.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = "halvik: option " + a + " needs a value";
        return false;
      }
      // An empty value would silently fall back to the default (for --data-dir: the user's
      // own data folder), so it is a bad argument like a missing one.
      if (args[i + 1].empty()) {
        r.error = "halvik: option " + a + " needs a value, not an empty one";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-assets") {
      o.checkAssets = true;
      // The file is optional, so the next word is taken only if it looks like one: longer than
      // five characters, ending in ".json" and not starting with "--". The size test must come
      // first, because size() - 5 would wrap on a shorter word. A word not taken here is read as
      // an option in the next pass.
      const bool file = i + 1 < args.size() && args[i + 1].size() > 5 &&
                        args[i + 1].compare(args[i + 1].size() - 5, 5, ".json") == 0 && args[i + 1].rfind("--", 0) != 0;
      if (file) o.checkFile = args[++i];
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
    } else if (a == "--play") {
      if (!value(o.play)) return r;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return r;
      // `s` has no initial value, so the parse must be tested before the comparison reads it.
      if (!parseDouble(v, s) || s < 0) {
        r.error = "halvik: --seconds needs a number of seconds >= 0, not \"" + v + "\"";
        return r;
      }
      o.seconds = s;
    } else if (a == "--frame-time") {
      double s;
      if (!value(v)) return r;
      // The frame length is used as a float: the range is checked on that value, so that a
      // tiny number cannot round to 0 (or to a denormal) and stop the game clock.
      const float f = parseDouble(v, s) ? static_cast<float>(s) : 0.0f;
      // Text that is not a number has become 0 above and falls below the minimum, so this one test
      // covers both "abc" and "2".
      if (!(f >= kMinFrameTime && f <= kMaxFrameTime)) {
        r.error = "halvik: --frame-time needs seconds in [0.0001, 1], not \"" + v + "\"";
        return r;
      }
      o.frameTime = f;
      // Tells an explicit 1/60 apart from the untouched default of the same value.
      o.frameTimeGiven = true;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!parseU64(v, o.seed)) {
        r.error = "halvik: --seed needs a whole number >= 0, not \"" + v + "\"";
        return r;
      }
    } else if (a == "--data-dir") {
      if (!value(v)) return r;
      o.dataDir = v;
    } else if (a == "--log-file") {
      if (!value(v)) return r;
      o.logFile = v;
    } else if (a == "--input") {
      if (!value(v)) return r;
      o.inputFile = v;
    } else if (a == "--trace") {
      if (!value(v)) return r;
      o.traceFile = v;
    } else if (a == "--trace-every") {
      double s;
      if (!value(v)) return r;
      if (!parseDouble(v, s) || s <= 0 || s > 3600) {
        r.error = "halvik: --trace-every needs seconds in (0, 3600], not \"" + v + "\"";
        return r;
      }
      o.traceEvery = s;
    } else if (a == "--assets") {
      if (!value(v)) return r;
      // Appends, whereas a repeated --scene or --seed replaces the earlier value.
      o.assetsDirs.push_back(v);
    } else if (a == "--window") {
      if (!value(v)) return r;
      if (!parseWindowSize(v, o.windowWidth, o.windowHeight)) {
        r.error = "halvik: --window needs WIDTHxHEIGHT in pixels (64..16384), for example 1280x720, not \"" + v + "\"";
        return r;
      }
    } else if (a == "--screenshot") {
      if (!value(v)) return r;
      o.screenshot = v;
    } else if (a == "--debug-overlay") {
      o.debugOverlay = true;
    } else if (a == "--record") {
      if (!value(v)) return r;
      o.recordFile = v;
    } else {
      r.error = "halvik: unknown option \"" + a + "\"";
      return r;
    }
  }
  if (!o.scene.empty() && !o.play.empty()) r.error = "halvik: --scene and --play cannot be used together";
  // When both --screenshot and --record are given, the message names --screenshot. If the conflict
  // above was found too, this message replaces it.
  if (o.headless && (!o.screenshot.empty() || !o.recordFile.empty()))
    r.error = std::string("halvik: --") + (o.screenshot.empty() ? "record" : "screenshot") +
              " needs the window and cannot be used with --headless";
  return r;
}

}  // namespace engine
