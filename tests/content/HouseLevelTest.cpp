// The house's structure and puzzle come from tools/make-house-level: the committed scene must be
// exactly what the script writes, or an edit to one of them was not carried over to the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

TEST(HouseLevel, TheSceneIsWhatItsGeneratorWrites) {
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const std::string cmd = std::string("python3 ") + HALVIK_SOURCE_DIR + "/tools/make-house-level --check 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "re-run tools/make-house-level and commit assets/scenes/house.json";
}

}  // namespace
