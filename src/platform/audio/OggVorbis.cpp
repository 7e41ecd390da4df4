// Ogg Vorbis decoding for AudioClip (stb_vorbis, whose code is in Debian's libstb).
//
// The decoder runs in a short-lived child process. stb_vorbis reads crafted streams out of
// bounds (its comment and setup headers take lengths on trust), and a damaged sound file must
// give an error, never take the game down: a child that crashes is a refused file. The child
// decodes inside a memory arena made before the fork (no allocation after it) and sends the
// frames back through a pipe; the parent bounds what it accepts.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// The same ceiling as WAV files: an hour of 48 kHz audio. A stream decoding past it is refused
// instead of eating the memory a crafted file asks for.
constexpr long long kMaxFrames = 48000ll * 3600ll;

// What the child reports before the samples.
struct DecodeHead {
  std::int32_t code = 0;  // 0, or stb_vorbis's error code when the stream does not open
  std::int32_t channels = 0;
  std::int32_t rate = 0;
};

bool writeAll(int fd, const void* data, size_t bytes) {
  const char* p = static_cast<const char*>(data);
  while (bytes > 0) {
    ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

/// The child's work: only the arena, write() and _exit() from here on.
[[noreturn]] void decodeInChild(int fd, std::string_view bytes, char* arena, int arenaSize) {
  // A fault here ends this process quietly: crash handlers inherited from the game (or a test
  // harness) must not run in it.
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::signal(sig, SIG_DFL);
  stb_vorbis_alloc alloc{arena, arenaSize};
  DecodeHead head;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &head.code, &alloc);
  if (v) {
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    head.code = 0;
    head.channels = info.channels;
    head.rate = static_cast<std::int32_t>(info.sample_rate);
  }
  if (!writeAll(fd, &head, sizeof head) || !v || head.channels < 1 || head.channels > 2) ::_exit(0);
  short chunk[4096];
  for (;;) {
    int got = stb_vorbis_get_samples_short_interleaved(v, head.channels, chunk, static_cast<int>(std::size(chunk)));
    if (got <= 0) break;
    if (!writeAll(fd, chunk, static_cast<size_t>(got) * static_cast<size_t>(head.channels) * sizeof(short))) break;
  }
  ::_exit(0);
}

enum class Outcome { Decoded, Refused, Crashed, TooLong, NoProcess };

/// Decodes in a child process with an arena of `arenaSize` bytes.
Outcome decode(std::string_view bytes, int arenaSize, DecodeHead& head, std::vector<int16_t>& samples) {
  auto arena = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(arenaSize));
  int fds[2];
  if (::pipe(fds) != 0) return Outcome::NoProcess;
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int why = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    errno = why;
    return Outcome::NoProcess;
  }
  if (pid == 0) {
    ::close(fds[0]);
    decodeInChild(fds[1], bytes, arena.get(), arenaSize);
  }
  ::close(fds[1]);
  std::vector<char> received;
  Outcome outcome = Outcome::Decoded;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.insert(received.end(), buf, buf + n);
    if (received.size() > sizeof(DecodeHead) + static_cast<size_t>(kMaxFrames) * 2 * sizeof(int16_t)) {
      outcome = Outcome::TooLong;
      ::kill(pid, SIGKILL);
      break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (outcome == Outcome::TooLong) return outcome;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.size() < sizeof(DecodeHead)) return Outcome::Crashed;
  std::memcpy(&head, received.data(), sizeof head);
  if (head.code != 0) return Outcome::Refused;
  const size_t sampleBytes = (received.size() - sizeof head) / sizeof(int16_t) * sizeof(int16_t);
  samples.resize(sampleBytes / sizeof(int16_t));
  if (sampleBytes) std::memcpy(samples.data(), received.data() + sizeof head, sampleBytes);
  return Outcome::Decoded;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::parseOgg(std::string_view bytes, const std::string& sourceName,
                                               std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = sourceName + ": the Ogg Vorbis file is too large";
    return nullptr;
  }
  // A damaged header asking for absurd tables runs out of the arena and is refused. Real
  // sounds fit the first size; a rich encoding may need the second.
  DecodeHead head;
  std::vector<int16_t> samples;
  Outcome outcome = Outcome::Refused;
  for (int arena : {1 << 20, 16 << 20}) {
    samples.clear();
    outcome = decode(bytes, arena, head, samples);
    if (outcome != Outcome::Refused || head.code != VORBIS_outofmem) break;
  }
  switch (outcome) {
    case Outcome::Decoded: break;
    case Outcome::Refused:
      error = sourceName + (head.code == VORBIS_outofmem ? ": the Ogg Vorbis headers ask for more memory than a sound needs"
                                                         : ": not a readable Ogg Vorbis stream (decoder error " +
                                                               std::to_string(head.code) + ")");
      return nullptr;
    case Outcome::Crashed:
      error = sourceName + ": the Ogg Vorbis stream is damaged (the decoder failed on it)";
      return nullptr;
    case Outcome::TooLong:
      error = sourceName + ": the Ogg Vorbis stream is longer than an hour";
      return nullptr;
    case Outcome::NoProcess:
      error = sourceName + ": cannot start the Ogg Vorbis decoder (" + std::strerror(errno) + ")";
      return nullptr;
  }
  if (head.channels < 1 || head.channels > 2) {
    error = sourceName + ": Ogg Vorbis with " + std::to_string(head.channels) + " channels (1 or 2 are supported)";
    return nullptr;
  }
  if (head.rate < 1000 || head.rate > 192000) {
    error = sourceName + ": Ogg Vorbis sample rate " + std::to_string(head.rate) + " is out of range";
    return nullptr;
  }
  const size_t frames = samples.size() / static_cast<size_t>(head.channels);
  if (frames == 0) {
    error = sourceName + ": the Ogg Vorbis stream has no audio";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->frequency_ = head.rate;
  clip->channels_ = head.channels;
  clip->bits_ = 16;
  clip->frames_ = static_cast<int>(frames);
  samples.resize(frames * static_cast<size_t>(head.channels));
  clip->samples_ = std::move(samples);
  error.clear();
  return clip;
}

}  // namespace engine
