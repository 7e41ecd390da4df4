#pragma once
// The running application as the game sees it: the quit request, which kind of device it runs
// on, graphics quality, frame-rate target, where streaming assets live, opening an address in
// the system's handler, and the machine's name and addresses.
//
// Defaults: Desktop platform, headless (nothing leaves the process until the desktop backend
// calls setHeadless(false)), quality level 3 "High", target frame rate -1 (unlimited),
// empty streaming-assets path.
//
// Log lines: openURL writes the info line "Open URL: <url>" when headless, and a warning naming
// the address (quoted, control characters escaped) when it refuses or fails to open one.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

enum class Platform { Desktop, Phone };

class Application {
 public:
  Application();

  /// Asks the main loop to stop after the current frame; the application-quit moment follows.
  void quit();
  bool isQuitting() const;

  Platform platform() const;
  /// Tests pretend to be a phone with this.
  void setPlatform(Platform platform);
  bool isMobilePlatform() const;

  void setHeadless(bool headless);
  bool headless() const;

  /// Opens `url` in the system's handler. Refused (false, with a warning) when the address is
  /// empty, contains control characters, or starts with '-' (the handler would read it as an
  /// option). Headless: logs "Open URL: <url>" and returns true. Desktop: starts xdg-open with
  /// the address as its only argument (an argument vector, never a shell) and returns whether
  /// it could be started; the handler's own outcome is not awaited.
  bool openURL(const std::string& url);

  /// 0 "Very Low" .. 5 "Ultra"; default 3.
  int qualityLevel() const;
  /// Clamps `level` to the valid range. `applyExpensiveChanges` = false lets the renderer
  /// delay changes that need a rebuild (anti-aliasing); it reads the flag with
  /// qualityChangeIsExpensive().
  void setQualityLevel(int level, bool applyExpensiveChanges = true);
  bool qualityChangeIsExpensive() const;
  const std::vector<std::string>& qualityNames() const;

  /// Frames per second the desktop loop aims for; -1 (default) or any value <= 0 = unlimited.
  int targetFrameRate() const;
  void setTargetFrameRate(int framesPerSecond);

  const std::filesystem::path& streamingAssetsPath() const;
  void setStreamingAssetsPath(std::filesystem::path path);

  /// The machine's host name, or an empty string if the system cannot tell.
  static std::string hostName();
  /// Every IPv4 address of every interface (loopback and interfaces that are down included),
  /// dotted-quad text, in the system's interface order.
  static std::vector<std::string> ipv4Addresses();
  /// The IPv4 addresses the system's resolver gives for `host`, dotted-quad text, in its order
  /// (duplicates kept out); empty when the name does not resolve. Blocks on the lookup.
  static std::vector<std::string> ipv4AddressesOf(const std::string& host);

 private:
  bool quitting_ = false;
  Platform platform_ = Platform::Desktop;
  bool headless_ = true;
  int qualityLevel_ = 3;
  bool qualityExpensive_ = true;
  int targetFrameRate_ = -1;
  std::filesystem::path streamingAssetsPath_;
};

}  // namespace engine
