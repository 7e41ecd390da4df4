#pragma once
// The `halvik` command line. Parsing never exits or prints: it returns the options or one
// error line, and the caller prints it with usage() and exits with code 2.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  bool help = false;
  bool headless = false;         // --headless, or no display available
  bool checkAssets = false;      // --check-assets: load every scene and template, report, exit
  std::string scene;             // --scene NAME (build list) or FILE.json
  std::string play;              // --play LEVEL: go down the menu's single-play road to LEVEL
  std::optional<double> seconds; // --seconds S: simulated game time, then quit
  uint64_t seed = 1;             // --seed N
  std::filesystem::path dataDir;  // --data-dir DIR (default: the user's data folder)
  std::filesystem::path logFile;  // --log-file FILE
  std::filesystem::path inputFile;  // --input FILE: scripted input timeline
  /// --assets DIR, as often as given: searched in this order, the project's assets after them.
  std::vector<std::filesystem::path> assetsDirs;
  std::filesystem::path checkFile;  // --check-assets FILE.json: check this one scene file
  float frameTime = 1.0f / 60.0f;   // --frame-time S: headless frame length
  bool frameTimeGiven = false;      // --frame-time was given (a window then uses it as a fixed step)
  // The window (see src/platform/backend/desktop/DesktopBackend.h); refused with --headless.
  int windowWidth = 1280, windowHeight = 720;  // --window WxH
  std::filesystem::path screenshot;            // --screenshot FILE.png: the last frame, at the end
  bool debugOverlay = false;                   // --debug-overlay: the overlay starts on (F3 toggles)
  std::filesystem::path recordFile;            // --record FILE: write the play's input as a timeline
  std::filesystem::path traceFile;  // --trace FILE: JSON Lines trace of the run
  double traceEvery = 0.1;          // --trace-every S: seconds of game time between samples
};

/// Bounds of --frame-time: below 0.1 ms a run of a few seconds would take billions of frames.
inline constexpr float kMinFrameTime = 0.0001f;
inline constexpr float kMaxFrameTime = 1.0f;

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty on success
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);
/// The usage text printed by --help and after an argument error.
std::string usage();

}  // namespace engine
