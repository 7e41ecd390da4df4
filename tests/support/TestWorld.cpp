/*
 * Gives each test its own data folder and World. The folder outlives the World, so a restarted
 * World finds what the previous one saved.
 */
#include "support/TestWorld.h"

#include <atomic>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // Process id plus counter keeps parallel runs and several folders in one process apart.
  path_ = std::filesystem::temp_directory_path() /
          ("halvik-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, as a destructor must.
  std::filesystem::remove_all(path_, ec);
}

WorldTest::WorldTest() {
  engine::Log::setEcho(false);
  engine::WorldOptions o;
  o.dataDir = dir_.path();
  world_ = std::make_unique<engine::World>(o);
}

WorldTest::~WorldTest() {
  world_.reset();
  engine::Log::setEcho(true);
}

void WorldTest::frames(int n) {
  for (int i = 0; i < n; ++i) world_->step(kFrame);
}

void WorldTest::seconds(double s) { world_->run(s, kFrame); }

void WorldTest::restartWorld() {
  engine::WorldOptions o;
  o.dataDir = dir_.path();
  // The old World quits before its successor opens the same folder.
  world_.reset();
  world_ = std::make_unique<engine::World>(o);
}

}  // namespace testing_support
