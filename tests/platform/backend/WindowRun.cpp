/*
 * Runs the game or the current test binary on a virtual X display, and measures pictures loaded
 * from PNG files. Both launchers share one helper, which builds a shell command, collects its
 * merged output and returns its exit code, starting again when two display servers clash. The
 * measurements work on four bytes per pixel and compare red, green and blue on a 0 to 1 scale,
 * leaving alpha out.
 */
#include "WindowRun.h"

#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace window_test {

bool haveVirtualDisplay() {
  // The shell is asked once per process, and later calls reuse the answer.
  static const bool have = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
  return have;
}

namespace {

/// `program` under xvfb-run with `environment` ("NAME=value ..."). In sanitizer builds the
/// window's system libraries (Mesa's driver, D-Bus) leak at exit, which is theirs to fix: leak
/// checks are off for the process in the window; every other check stays on.
int underXvfb(const std::string& environment, const std::string& program, std::string* output) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The caller's sanitizer options come first, because the later setting wins and detect_leaks=0
  // has to hold. Removing WAYLAND_DISPLAY keeps the window off a running Wayland session.
  const std::string cmd = "env -u WAYLAND_DISPLAY " + environment + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=" +
                          std::string(asan && *asan ? std::string(asan) + ":" : "") +
                          "detect_leaks=0 xvfb-run -a -s \"-screen 0 1280x720x24 -nolisten tcp\" " + program + " 2>&1";
  // -a picks a free display number, so tests run side by side; two servers starting at the same
  // moment can still pick the same one, and the loser is simply started again.
  std::string out;
  int code = -1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Only the last attempt's output is handed back.
    out.clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 512> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A clash is recognised by its message, which 2>&1 brings into the output. Any other failure
    // is returned without another try.
    const bool serverClash = out.find("Xvfb failed to start") != std::string::npos ||
                             out.find("Server is already active") != std::string::npos;
    // The pause grows with each attempt and varies with the process id, so two clashing runs do
    // not retry in step: attempt 1 with a remainder of 3 waits 200000 + 150000 + 90000 = 440000
    // microseconds.
    if (!serverClash) break;
    ::usleep(static_cast<useconds_t>(200000 + 150000 * attempt + (::getpid() % 7) * 30000));
  }
  if (output) *output = out;
  return code;
}

}  // namespace

int runWindowed(const std::string& args, std::string* errors) {
  return underXvfb("", std::string(HALVIK_BINARY) + " " + args, errors);
}

int runSelfWindowed(const std::string& filter, const std::string& environment, std::string* output) {
  // The path uses this process's number because /proc/self would mean whichever process opens it.
  // This process waits for the child's output, so the link stays valid meanwhile.
  return underXvfb(environment, "/proc/" + std::to_string(::getpid()) + "/exe --gtest_filter=" + filter, output);
}

bool Picture::load(const std::filesystem::path& png) {
  int n = 0;
  // Asks for four channels whatever the file holds, which the index arithmetic in at() relies on.
  unsigned char* data = stbi_load(png.string().c_str(), &width, &height, &n, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

// The caller keeps x and y inside the picture. In one 100 pixels wide, (3, 2) starts at byte (2 *
// 100 + 3) * 4 = 812.
engine::Color Picture::at(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

namespace {
// Rounds each channel to 16 levels and packs them into 12 bits, so nearly equal colours share a
// histogram key: (1, 0.5, 0) becomes 0xF80.
int quantise(const engine::Color& c) {
  auto q = [](float v) { return std::clamp(static_cast<int>(v * 15.0f + 0.5f), 0, 15); };
  return q(c.r) << 8 | q(c.g) << 4 | q(c.b);
}
// The largest gap in a single channel, not a sum: gaps of 0.1, 0 and 0.4 give 0.4.
float distance(const engine::Color& a, const engine::Color& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}
}  // namespace

RegionStats stats(const Picture& p, engine::Rect r) {
  RegionStats s;
  std::map<int, int> histogram;
  std::map<int, engine::Color> sample;
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(p.height, static_cast<int>(r.yMax())); ++y)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(p.width, static_cast<int>(r.xMax())); ++x) {
      engine::Color c = p.at(x, y);
      sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
      int q = quantise(c);
      ++histogram[q];
      // Keeps the first colour seen under each key, so the mode is a colour from the picture and
      // not a rounded one.
      sample.emplace(q, c);
      ++n;
    }
  // A region wholly outside the picture gives default statistics and avoids dividing by zero.
  if (n == 0) return s;
  s.mean = {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)};
  auto best = std::max_element(histogram.begin(), histogram.end(), [](auto& a, auto& b) { return a.second < b.second; });
  s.mode = sample[best->first];
  s.distinctColours = static_cast<int>(histogram.size());
  // Needs a second pass because the mode is known only now. A gap of 0.2 is 51 steps of 255, so
  // slight shading does not count.
  s.offModePixels = countPixels(p, r, [&](const engine::Color& c) { return distance(c, s.mode) > 0.2f; });
  s.offModeFraction = static_cast<float>(s.offModePixels) / static_cast<float>(n);
  return s;
}

float difference(const Picture& a, const Picture& b) {
  // Pictures that cannot be compared count as entirely different.
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0f;
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  // Averages over three colour bytes per pixel: for two pixels, a sum of 153 gives 153 / 6 / 255 =
  // 0.1.
  return static_cast<float>(sum / (a.rgba.size() / 4 * 3) / 255.0);
}

float changedFraction(const Picture& a, const Picture& b, float threshold) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0f;
  int changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) changed += distance(a.at(x, y), b.at(x, y)) > threshold;
  return static_cast<float>(changed) / static_cast<float>(a.width * a.height);
}

// The size comes from `a`; `b` supplies only its corner. Pairs with either pixel outside the
// picture are left out of the mean, and if none remain the result is 0, the same as for equal
// regions.
float regionDifference(const Picture& p, engine::Rect a, engine::Rect b) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < static_cast<int>(a.height); ++y)
    for (int x = 0; x < static_cast<int>(a.width); ++x) {
      int ax = static_cast<int>(a.x) + x, ay = static_cast<int>(a.y) + y;
      int bx = static_cast<int>(b.x) + x, by = static_cast<int>(b.y) + y;
      if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= p.width || bx >= p.width || ay >= p.height || by >= p.height) continue;
      sum += distance(p.at(ax, ay), p.at(bx, by));
      ++n;
    }
  return n ? static_cast<float>(sum / n) : 0.0f;
}

}  // namespace window_test
