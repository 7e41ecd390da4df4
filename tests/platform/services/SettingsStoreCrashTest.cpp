// A writer process is killed at random moments while it commits a frame's worth of keys after
// another; every reopen must find a sound store in which the frame being written either
// happened completely or not at all, and no earlier frame is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/SettingsStore.h"

using engine::LogCapture;
using engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 24;

void writeGeneration(SettingsStore& store, int g) {
  for (int i = 0; i < kKeys; ++i) store.setInt("key" + std::to_string(i), g * kKeys + i);
  store.setFloat("float", static_cast<float>(g) * 0.5f);
  store.setString("text", "generation " + std::to_string(g));
}

// The generation every key agrees on, or -1 (with a failure) when they disagree.
int generationOf(const SettingsStore& store) {
  const int g = store.getInt("key0", -1) / kKeys;
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = "key" + std::to_string(i);
    EXPECT_EQ(store.getInt(key, -1), g * kKeys + i) << key;
  }
  EXPECT_EQ(store.getFloat("float", -1.0f), static_cast<float>(g) * 0.5f);
  EXPECT_EQ(store.getString("text"), "generation " + std::to_string(g));
  return ::testing::Test::HasFailure() ? -1 : g;
}

// Runs in the forked child: commits one generation per frame, reporting each committed one
// through the pipe, until it is killed.
[[noreturn]] void writerLoop(const fs::path& dir, int reportFd) {
  engine::Log::setEcho(false);
  auto store = SettingsStore::open(dir);
  int g = store->getInt("key0") / kKeys;
  for (;;) {
    writeGeneration(*store, ++g);
    store->commit();
    if (::write(reportFd, &g, sizeof g) != sizeof g) _exit(3);
  }
}

}  // namespace

TEST(SettingsStoreCrash, AWriterKilledAtAnyMomentLosesAtMostTheFrameInProgressAndNeverDamagesTheStore) {
  halvik_test::QuietLog quiet;
  halvik_test::TempDir dir;
  {
    auto store = SettingsStore::open(dir.path());
    writeGeneration(*store, 0);
  }
  engine::Random::seed(20240611);
  int known = 0;  // newest generation the parent has seen in the store
  int roundsWithProgress = 0;
  const int rounds = 40;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writerLoop(dir.path(), fds[1]);
    }
    ::close(fds[1]);
    // Wait for the first commit of this round so that, however slow the machine (sanitizers,
    // a loaded CI runner), the kill lands while commits are running.
    int reported = -1, g = 0;
    if (::read(fds[0], &g, sizeof g) == sizeof g) reported = g;
    ::usleep(static_cast<useconds_t>(engine::Random::range(0, 30000)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

    while (::read(fds[0], &g, sizeof g) == sizeof g) reported = g;
    ::close(fds[0]);

    LogCapture cap;
    auto store = SettingsStore::open(dir.path());
    ASSERT_TRUE(cap.texts().empty()) << cap.texts().front();
    const int found = generationOf(*store);
    ASSERT_GE(found, 0);
    // The writer starts from what is stored, so the newest committed generation is the last
    // one it reported; the one after it may also have reached the disk before the kill.
    const int committed = reported >= 0 ? reported : known;
    ASSERT_TRUE(found == committed || found == committed + 1)
        << "found " << found << ", last committed " << committed;
    if (found > known) ++roundsWithProgress;
    known = found;
  }
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  // Most kills must land while commits are running, or the test proves little.
  EXPECT_GE(roundsWithProgress, rounds / 2);
}
