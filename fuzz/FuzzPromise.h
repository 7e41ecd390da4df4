#pragma once
// What every parser target checks besides crashes and sanitizer reports: a refused input says
// why, in one line of valid UTF-8 without control bytes that names the input.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/scene/JsonStrict.h"

namespace fuzz {

inline void require(bool ok, const char* promise, const std::string& detail = {}) {
  if (ok) return;
  std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
  std::abort();
}

/// A refusal's error line: non-empty, naming `label`, one line, valid UTF-8, no control bytes.
inline void requireGoodError(const std::string& error, std::string_view label) {
  require(!error.empty(), "a refused input says why");
  require(error.find(label) != std::string::npos, "an error names the input", error);
  require(error.find('\n') == std::string::npos, "an error is one line", error);
  require(engine::scenefile::safeText(error) == error, "an error is valid UTF-8 without control characters", error);
}

/// A folder of this fuzzing process, emptied on start and removed on exit.
inline const std::filesystem::path& workFolder(const char* target) {
  static const std::filesystem::path dir = [target] {
    auto d = std::filesystem::temp_directory_path() / ("halvik-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(workFolder(nullptr), ec); });
    return d;
  }();
  return dir;
}

}  // namespace fuzz
