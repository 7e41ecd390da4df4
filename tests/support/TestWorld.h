#pragma once
// A fresh headless World per test: fixed frame length, fixed seed, a temporary data folder and
// the log captured in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/services/Log.h"

namespace testing_support {

/// A unique temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class WorldTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  WorldTest();
  ~WorldTest() override;

  engine::World& world() { return *world_; }
  /// Runs `n` frames of kFrame.
  void frames(int n = 1);
  /// Runs frames until at least `s` seconds of game time have passed.
  void seconds(double s);
  /// Replaces the World with a new one on the same data folder (the previous one quits).
  void restartWorld();
  const std::filesystem::path& dataDir() const { return dir_.path(); }

  engine::LogCapture log;

 private:
  TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
