#pragma once
// Small file and log helpers for the engine-service tests; temporary folders come from
// testing_support::TempDir.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/Log.h"
#include "support/TestWorld.h"

namespace halvik_test {

using testing_support::TempDir;

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Turns stderr echo off for a test and back on afterwards.
struct QuietLog {
  QuietLog() { engine::Log::setEcho(false); }
  ~QuietLog() { engine::Log::setEcho(true); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

}  // namespace halvik_test
