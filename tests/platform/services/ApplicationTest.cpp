/*
 * Checks Application's starting state and setters, its handling of addresses to open, and its host
 * queries. The desktop openURL tests put a temporary folder in place of PATH, so the outcome
 * depends on what that folder holds and not on the machine. Results are read from a LogCapture or
 * from a file written by a fake handler. An Application starts headless, so those tests switch
 * that off before they call openURL.
 */
#include "platform/services/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "TestFiles.h"
#include "platform/services/Log.h"

using engine::Application;
using engine::LogCapture;
using engine::LogLevel;
using engine::Platform;
using halvik_test::QuietLog;
using halvik_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Points PATH at one folder for the lifetime of the object.
class PathOverride {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  explicit PathOverride(const fs::path& dir) {
    if (const char* p = std::getenv("PATH")) saved_ = p;
    setenv("PATH", dir.c_str(), 1);
  }
  ~PathOverride() {
    // An unset PATH is kept apart from an empty one: with nothing saved, the variable is removed
    // again instead of being set to "".
    if (saved_) setenv("PATH", saved_->c_str(), 1); else unsetenv("PATH");
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace

TEST(Application, StartsWithTheDocumentedDefaultsAndKeepsWhatIsSet) {
  Application app;
  EXPECT_FALSE(app.isQuitting());
  EXPECT_EQ(app.platform(), Platform::Desktop);
  EXPECT_FALSE(app.isMobilePlatform());
  EXPECT_TRUE(app.headless());
  EXPECT_EQ(app.qualityLevel(), 3);
  EXPECT_EQ(app.qualityNames(),
            (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  EXPECT_EQ(app.targetFrameRate(), -1);
  EXPECT_TRUE(app.streamingAssetsPath().empty());

  app.quit();
  app.setPlatform(Platform::Phone);
  app.setTargetFrameRate(30);
  app.setStreamingAssetsPath("assets/streaming");
  // quit raises a flag and the process carries on; the setters called after it still take effect.
  EXPECT_TRUE(app.isQuitting());
  EXPECT_TRUE(app.isMobilePlatform());
  EXPECT_EQ(app.targetFrameRate(), 30);
  EXPECT_EQ(app.streamingAssetsPath(), fs::path("assets/streaming"));
}

TEST(Application, QualityLevelsOutsideTheListAreClampedToIt) {
  Application app;
  // Six names give the valid levels 0 to 5, so -5 becomes 0, while 6 and 1000 become 5.
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {2, 2}, {5, 5}, {6, 5}, {1000, 5}};
  for (auto [set, expected] : cases) {
    app.setQualityLevel(set);
    EXPECT_EQ(app.qualityLevel(), expected) << set;
  }
  app.setQualityLevel(1, false);
  EXPECT_FALSE(app.qualityChangeIsExpensive());
}

TEST(Application, HeadlessOpenUrlLogsTheAddressExactly) {
  QuietLog quiet;
  Application app;
  LogCapture cap;
  EXPECT_TRUE(app.openURL("https://example.com/a?b=c&d=e#f"));
  // The whole list is compared, so an extra line of any level would fail the test too.
  EXPECT_EQ(cap.lines(), (std::vector<engine::LogLine>{{LogLevel::Info, "Open URL: https://example.com/a?b=c&d=e#f"}}));
}

// Both modes run the same cases: an empty address, control characters, and a leading dash that a
// command could take for an option.
TEST(Application, UnsafeAddressesAreRefusedWithOneWarningInEveryMode) {
  QuietLog quiet;
  TempDir dir;
  PathOverride path(dir.path());  // a desktop refusal must not even look for a handler
  // The length is given for "a\0b" because a string built from the bare literal would stop at the
  // zero byte and hold just "a".
  const std::string cases[] = {"", "https://x.org/\n[info] Open URL: forged", std::string("a\0b", 3), "tab\there",
                               "del\x7f", "--help", "-x"};
  for (bool headless : {true, false}) {
    Application app;
    app.setHeadless(headless);
    for (const std::string& url : cases) {
      // A new capture for each address means the count below covers this one call.
      LogCapture cap;
      EXPECT_FALSE(app.openURL(url)) << engine::Log::quoted(url);
      ASSERT_EQ(cap.lines().size(), 1u) << engine::Log::quoted(url);
      EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
      EXPECT_EQ(cap.texts()[0].find('\n'), std::string::npos) << "a line break reached the log";
      EXPECT_NE(cap.texts()[0].find(engine::Log::quoted(url)), std::string::npos) << cap.texts()[0];
    }
  }
}

TEST(Application, DesktopOpenUrlHandsTheAddressToXdgOpenAsOneArgumentWithoutAShell) {
  QuietLog quiet;
  TempDir dir;
  const fs::path out = dir.path() / "args.txt";
  const fs::path pwned = dir.path() / "pwned";
  // A stand-in handler that records the arguments it was given.
  const fs::path fake = dir.path() / "xdg-open";
  // The script writes the number of arguments, then each argument on its own line. It writes to a
  // .tmp file and renames it, so once args.txt exists its content is complete. mv needs its full
  // path because PATH holds nothing but the temporary folder; echo and printf are built into the
  // shell.
  halvik_test::writeFile(fake, "#!/bin/sh\n"
                               "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                                   out.string() + ".tmp'\n/bin/mv '" + out.string() + ".tmp' '" + out.string() + "'\n");
  ASSERT_EQ(::chmod(fake.c_str(), 0755), 0);
  PathOverride path(dir.path());

  Application app;
  app.setHeadless(false);
  // A shell would expand the $(...) and the backticks and run what follows the semicolon, and
  // either touch would create the "pwned" file. Its absence below shows that none of this was
  // interpreted.
  const std::string url = "https://example.com/?q=$(touch " + pwned.string() + ")&x=`id`;touch " + pwned.string();
  LogCapture cap;
  ASSERT_TRUE(app.openURL(url));
  // The handler runs on its own and may finish after openURL returns, so the test polls for up to
  // 500 × 10 ms = 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The leading 1 is the argument count: the address stayed in one piece despite its spaces.
  EXPECT_EQ(halvik_test::readFile(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(Application, DesktopOpenUrlReportsAMissingHandler) {
  QuietLog quiet;
  TempDir dir;  // empty: no xdg-open on this PATH
  PathOverride path(dir.path());
  Application app;
  app.setHeadless(false);
  LogCapture cap;
  EXPECT_FALSE(app.openURL("https://example.com/"));
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
  EXPECT_NE(cap.texts()[0].find("xdg-open"), std::string::npos) << cap.texts()[0];
}

TEST(Application, HostNameAndAddressesComeFromTheSystemWithLoopbackIncluded) {
  EXPECT_FALSE(Application::hostName().empty());
  const auto addresses = Application::ipv4Addresses();
  EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
  for (const std::string& a : addresses) EXPECT_EQ(std::count(a.begin(), a.end(), '.'), 3) << a;
}
