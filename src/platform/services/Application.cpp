/*
 * Holds application-wide settings and wraps a few operating system services. The settings are
 * plain members without locking: setters store a value for other code to read and trigger nothing
 * themselves. openURL() screens an address, then logs it in headless mode or starts the desktop's
 * handler as a separate process. The host name and address queries keep no state and report
 * failure as an empty result.
 */
#include "platform/services/Application.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

#include "platform/services/Log.h"

// POSIX leaves this declaration to the program; it passes the current environment on to the
// spawned handler.
extern char** environ;

namespace engine {
namespace {

const std::vector<std::string> kQualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};

// Why an address must not reach the handler, or an empty string when it may.
std::string refusal(const std::string& url) {
  if (url.empty()) return "the address is empty";
  for (char ch : url) {
    // Where char is signed, UTF-8 bytes above 0x7f would be negative and fail the "< 0x20" test;
    // the cast lets them through.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return "the address contains control characters";
  }
  // The handler would read a leading '-' as an option rather than an address. Indexing is valid
  // because the empty string has returned above.
  if (url[0] == '-') return "the address starts with '-'";
  return {};
}

}  // namespace

Application::Application() = default;

void Application::quit() { quitting_ = true; }
bool Application::isQuitting() const { return quitting_; }

Platform Application::platform() const { return platform_; }
void Application::setPlatform(Platform platform) { platform_ = platform; }
bool Application::isMobilePlatform() const { return platform_ == Platform::Phone; }

void Application::setHeadless(bool headless) { headless_ = headless; }
bool Application::headless() const { return headless_; }

// True means the handler was started, or the address logged in headless mode, not that a page
// opened. The refusal comes first, so a bad address fails the same way in both modes.
bool Application::openURL(const std::string& url) {
  if (std::string why = refusal(url); !why.empty()) {
    Log::warning("Cannot open URL " + Log::quoted(url) + ": " + why + ".");
    return false;
  }
  if (headless_) {
    Log::info("Open URL: " + url);
    return true;
  }
  // argv needs writable char pointers, hence the local copies. No shell is involved, so the
  // address arrives as one literal argument.
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, which is why the message uses `rc` and not
  // errno.
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::warning("Cannot open URL " + Log::quoted(url) + ": xdg-open could not be started (" +
                 std::strerror(rc) + "); is xdg-utils installed?");
    return false;
  }
  // Reap the handler when it exits so it does not linger as a zombie. The thread only waits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

int Application::qualityLevel() const { return qualityLevel_; }
void Application::setQualityLevel(int level, bool applyExpensiveChanges) {
  // Limits the level to the valid indexes of kQualityNames: with six names, 9 becomes 5 and -1
  // becomes 0.
  qualityLevel_ = std::clamp(level, 0, static_cast<int>(kQualityNames.size()) - 1);
  qualityExpensive_ = applyExpensiveChanges;
}
bool Application::qualityChangeIsExpensive() const { return qualityExpensive_; }
const std::vector<std::string>& Application::qualityNames() const { return kQualityNames; }

int Application::targetFrameRate() const { return targetFrameRate_; }
void Application::setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

const std::filesystem::path& Application::streamingAssetsPath() const { return streamingAssetsPath_; }
void Application::setStreamingAssetsPath(std::filesystem::path path) { streamingAssetsPath_ = std::move(path); }

std::string Application::hostName() {
  // A truncated name may come back without a terminator. The buffer is zeroed and its last byte
  // withheld from the call, so the string always ends.
  char buf[HOST_NAME_MAX + 1] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::vector<std::string> Application::ipv4Addresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address at all, so the null test must come before the family is
    // read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    sockaddr_in in{};
    std::memcpy(&in, a->ifa_addr, sizeof in);
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &in.sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  freeifaddrs(list);
  return out;
}

std::vector<std::string> Application::ipv4AddressesOf(const std::string& host) {
  std::vector<std::string> out;
  if (host.empty()) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type, getaddrinfo would return each address once per type. The call may block
  // while the name is looked up.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (!a->ai_addr || a->ai_family != AF_INET) continue;
    sockaddr_in in{};
    std::memcpy(&in, a->ai_addr, sizeof in);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in.sin_addr, text, sizeof text)) continue;
    // Drops repeats but keeps the resolver's order; ipv4Addresses() does no such filtering.
    if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
  }
  freeaddrinfo(list);
  return out;
}

}  // namespace engine
