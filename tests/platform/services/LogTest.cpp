/*
 * Checks that a line given to Log reaches stderr, the open log file and the live LogCapture
 * objects, and that quoted keeps text on one line. The log is reached through static functions, so
 * an open file is state shared by the whole process, and each test that opens one closes it again.
 * A capture receives lines from its construction to its destruction. Tests that read stderr do
 * without QuietLog.
 */
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>

#include "TestFiles.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;
using halvik_test::QuietLog;
using halvik_test::TempDir;

TEST(Log, CaptureRecordsEachLevelWithTheExactTextAndItsQueries) {
  QuietLog quiet;
  LogCapture cap;
  Log::info("Player entered: kitchen");
  Log::warning("twice");
  Log::error("twice");
  Log::write(LogLevel::Info, "héllo ✓");

  // "twice" is logged at two levels on purpose: count adds both, indexOf gives the first position,
  // counted from 0, and texts with a level picks out one of them.
  EXPECT_EQ(cap.lines(), (std::vector<LogLine>{{LogLevel::Info, "Player entered: kitchen"},
                                               {LogLevel::Warning, "twice"},
                                               {LogLevel::Error, "twice"},
                                               {LogLevel::Info, "héllo ✓"}}));
  EXPECT_TRUE(cap.contains("twice"));
  EXPECT_FALSE(cap.contains("Player entered"));  // whole lines only
  EXPECT_EQ(cap.count("twice"), 2u);
  EXPECT_EQ(cap.indexOf("twice"), 1);
  EXPECT_EQ(cap.indexOf("missing"), -1);
  EXPECT_EQ(cap.texts(LogLevel::Error), std::vector<std::string>{"twice"});
  cap.clear();
  EXPECT_TRUE(cap.texts().empty());
}

// The outer capture also gets "b", so an inner capture does not take lines away from the ones
// around it.
TEST(Log, NestedCapturesEachSeeTheLinesOfTheirOwnLifetime) {
  QuietLog quiet;
  LogCapture outer;
  Log::info("a");
  {
    LogCapture inner;
    Log::info("b");
    EXPECT_EQ(inner.texts(), std::vector<std::string>{"b"});
  }
  Log::info("c");
  EXPECT_EQ(outer.texts(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Log, FileGetsPrefixedLinesAppendedAndFlushedAtOnce) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = (dir.path() / "game.log").string();
  // The file has content beforehand, so opening it in a mode that truncates would lose "earlier
  // run" and fail the comparison.
  halvik_test::writeFile(path, "earlier run\n");
  std::string error;
  ASSERT_TRUE(Log::openFile(path, &error)) << error;
  Log::info("one");
  Log::warning("two");
  // Readable before closing: a crash right after a line keeps it.
  EXPECT_EQ(halvik_test::readFile(path), "earlier run\n[info] one\n[warning] two\n");
  Log::error("drei – ü");
  Log::closeFile();
  // Logging with no file open is allowed; the line just does not reach the file.
  Log::info("not in the file");
  EXPECT_EQ(halvik_test::readFile(path), "earlier run\n[info] one\n[warning] two\n[error] drei – ü\n");
}

TEST(Log, OpeningAnUnwritableFileFailsWithTheReasonAndThePath) {
  TempDir dir;
  // The parent folder does not exist, so the file cannot be created, and openFile does not create
  // the folder.
  const std::string path = (dir.path() / "no-such-folder" / "game.log").string();
  std::string error;
  EXPECT_FALSE(Log::openFile(path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // The error pointer is optional, and null is accepted on failure as well.
  EXPECT_FALSE(Log::openFile(path, nullptr));
}

// A log file on a full disk opens fine and then fails on every write: one warning on stderr
// says so, and the lines still reach stderr.
TEST(Log, AFullDiskIsReportedOnceOnStderr) {
  ASSERT_TRUE(Log::openFile("/dev/full", nullptr));
  testing::internal::CaptureStderr();
  Log::info("first");
  Log::info("second");
  Log::closeFile();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string warning = "[warning] Writing the log file /dev/full failed";
  EXPECT_NE(err.find(warning), std::string::npos) << err;
  // First and last occurrence at the same position means the warning appears exactly once. Both
  // searches would also agree if it were missing, which is why the check above comes first.
  EXPECT_EQ(err.find(warning), err.rfind(warning)) << err;
  EXPECT_NE(err.find("[info] second"), std::string::npos) << err;
}

// A component that reports every physics step would flood the terminal: a line written again and
// again shows once and then as a count, while the file and the captures keep every line.
TEST(Log, ALineRepeatedBackToBackShowsOnceOnStderrWithItsCountAndStaysWholeInTheFile) {
  TempDir dir;
  const std::string path = (dir.path() / "repeats.log").string();
  ASSERT_TRUE(Log::openFile(path, nullptr));
  LogCapture cap;
  testing::internal::CaptureStderr();
  Log::flushEcho();
  Log::info("before");
  // The first of the five lines is echoed at once and the other four are held back as a count,
  // which is printed when a different line arrives.
  for (int i = 0; i < 5; ++i) Log::info("fixedup");
  Log::warning("fixedup");  // another level is another line
  Log::info("after");
  Log::info("after");
  // No different line follows the second "after", so this call is what brings out its pending
  // count.
  Log::flushEcho();
  const std::string err = testing::internal::GetCapturedStderr();
  Log::closeFile();
  EXPECT_EQ(err,
            "[info] before\n[info] fixedup\n[info] the line above repeated 4 more times\n[warning] fixedup\n"
            "[info] after\n[info] the line above once more\n");
  // Five at info level and one warning: the capture counts by text, whatever the level.
  EXPECT_EQ(cap.count("fixedup"), 6u);
  const std::string file = halvik_test::readFile(path);
  // 1 "before", 5 + 1 "fixedup" and 2 "after" make 9 lines; the repeat notices go to stderr alone.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 9);
}

// Each thread writes a line made of one letter, so text from two lines mixed together would match
// neither expected form.
TEST(Log, LinesFromTwoThreadsArriveWhole) {
  QuietLog quiet;
  TempDir dir;
  const std::string path = (dir.path() / "threads.log").string();
  ASSERT_TRUE(Log::openFile(path, nullptr));
  LogCapture cap;
  auto writer = [](const char* text) {
    for (int i = 0; i < 500; ++i) Log::info(text);
  };
  std::thread a(writer, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  std::thread b(writer, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
  // Both writers must be done before the file is closed, or their remaining lines would be missing
  // from it.
  a.join();
  b.join();
  Log::closeFile();
  EXPECT_EQ(cap.count("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), 500u);
  EXPECT_EQ(cap.count("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), 500u);
  std::string file = halvik_test::readFile(path);
  std::size_t lines = 0;
  // Each pass takes the text up to the next line break. A last piece without a break would not be
  // counted, and the total of 500 + 500 below would show it.
  for (std::size_t start = 0, end; (end = file.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = file.substr(start, end - start);
    EXPECT_TRUE(line == "[info] aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" || line == "[info] bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")
        << line;
    ++lines;
  }
  EXPECT_EQ(lines, 1000u);
}

// Line break, tab and return get their short escapes, other control bytes become \x and two hex
// digits, and quotes and backslashes gain a backslash. Well-formed UTF-8 such as "grüße" passes
// unchanged. The sample with a zero byte states its length, 13, because the literal would
// otherwise end at "nul".
TEST(Log, QuotedEscapesWhatCouldBreakOrForgeALine) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain key", "\"plain key\""},
      {"a\nb", "\"a\\nb\""},
      {"tab\tcr\r", "\"tab\\tcr\\r\""},
      {std::string("nul\0esc\x1b del\x7f", 13), "\"nul\\x00esc\\x1b del\\x7f\""},
      {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
      {"grüße", "\"grüße\""},
      // Broken UTF-8 (a lone continuation byte, a cut sequence, an overlong "/", a surrogate) is
      // escaped byte by byte; a well-formed four-byte character passes.
      {"\x80 caf\xc3 \xc0\xaf \xed\xa0\x80 \xf0\x9f\x99\x82", "\"\\x80 caf\\xc3 \\xc0\\xaf \\xed\\xa0\\x80 \xf0\x9f\x99\x82\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Log::quoted(in), out);
}
