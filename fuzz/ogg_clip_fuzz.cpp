// libFuzzer target for Ogg Vorbis sounds: every input is a file's bytes. A refused file must say
// why on one line naming it; an accepted clip must be mono or stereo 16-bit with exactly
// frames x channels samples, and never longer than the decoder's ceiling.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

using namespace engine;

namespace {
void require(bool ok, const char* promise, const std::string& detail = {}) {
  if (ok) return;
  std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = AudioClip::parseOgg(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ogg", error);
  if (!clip) {
    require(!error.empty(), "a refused input says why");
    require(error.rfind("fuzz.ogg: ", 0) == 0, "an error names the input", error);
    require(error.find('\n') == std::string::npos, "an error is one line", error);
    return 0;
  }
  require(error.empty(), "an accepted input leaves no error", error);
  require(clip->channels() == 1 || clip->channels() == 2, "a clip is mono or stereo");
  require(clip->bitsPerSample() == 16, "a decoded clip has 16 bits per sample");
  require(clip->frequency() >= 1000 && clip->frames() > 0, "a clip has a rate and frames");
  require(clip->samples().size() == size_t(clip->frames()) * size_t(clip->channels()), "samples = frames x channels");
  require(std::isfinite(clip->length()) && clip->length() <= 3600.0f * 48, "a clip's length is bounded");
  return 0;
}
