// libFuzzer target for WAV sounds: every input is a file's bytes. A refused file must say why
// on one clean line naming it; an accepted clip must hold exactly frames x channels samples of
// a supported layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzPromise.h"
#include "platform/audio/AudioClip.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto clip = AudioClip::parseWav(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.wav", error);
  if (!clip) {
    fuzz::requireGoodError(error, "fuzz.wav: ");
    return 0;
  }
  fuzz::require(clip->channels() == 1 || clip->channels() == 2, "a clip is mono or stereo");
  fuzz::require(clip->bitsPerSample() == 8 || clip->bitsPerSample() == 16, "a clip has 8 or 16 bits per sample");
  fuzz::require(clip->frequency() > 0 && clip->frames() >= 0, "a clip has a rate and a frame count");
  fuzz::require(clip->samples().size() == size_t(clip->frames()) * size_t(clip->channels()), "samples = frames x channels");
  fuzz::require(std::isfinite(clip->length()), "a clip's length is finite");
  return 0;
}
