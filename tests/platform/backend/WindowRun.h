#pragma once
// Runs the game in a real window under a virtual X server (xvfb-run, Mesa's software OpenGL)
// and reads back its screenshot, with region statistics that survive small changes of layout,
// fonts or drivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace window_test {

/// True when xvfb-run can be started (tests skip with a message otherwise).
bool haveVirtualDisplay();

/// `halvik ARGS` under xvfb-run at 1280 x 720 with a dummy sound driver; the exit code, and
/// its standard error in `errors` when given.
int runWindowed(const std::string& args, std::string* errors = nullptr);

/// Runs this test program again under xvfb-run with `--gtest_filter=FILTER` and the given
/// "NAME=value" environment settings (a test that does its work in a window from inside the
/// process); the exit code, and the output in `output` when given.
int runSelfWindowed(const std::string& filter, const std::string& environment, std::string* output = nullptr);

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  bool load(const std::filesystem::path& png);
  engine::Color at(int x, int y) const;
};

struct RegionStats {
  engine::Color mean;
  engine::Color mode;         // the most common colour (quantised): the region's background
  float offModeFraction = 0;  // pixels clearly different from the mode: ink, edges, objects
  int offModePixels = 0;
  int distinctColours = 0;    // quantised to 4 bits a channel
};
RegionStats stats(const Picture& p, engine::Rect region);
/// Mean absolute difference of two pictures of the same size, 0..1 per channel.
float difference(const Picture& a, const Picture& b);
/// Fraction of pixels whose colour differs by more than `threshold` in some channel (0..1).
float changedFraction(const Picture& a, const Picture& b, float threshold = 0.1f);
/// Mean absolute difference between two same-sized regions of a picture.
float regionDifference(const Picture& p, engine::Rect a, engine::Rect b);
/// Pixels of the region for which `pred` holds.
template <class Pred>
int countPixels(const Picture& p, engine::Rect r, Pred pred) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
      if (x >= 0 && y >= 0 && x < p.width && y < p.height && pred(p.at(x, y))) ++n;
  return n;
}

}  // namespace window_test

#define SKIP_WITHOUT_VIRTUAL_DISPLAY()                                                   \
  do {                                                                                   \
    if (!window_test::haveVirtualDisplay())                                              \
      GTEST_SKIP() << "xvfb-run is not installed: window tests need it (scripts/setup-deps.sh)"; \
  } while (0)
