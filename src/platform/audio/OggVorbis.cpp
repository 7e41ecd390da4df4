// Ogg Vorbis decoding for AudioClip (stb_vorbis, whose code is in Debian's libstb).
#include <algorithm>
#include <climits>
#include <memory>

#include "platform/audio/AudioClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// The same ceiling as WAV files: an hour of 48 kHz audio. A stream decoding past it is refused
// instead of eating the memory a crafted file asks for.
constexpr long long kMaxFrames = 48000ll * 3600ll;

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::parseOgg(std::string_view bytes, const std::string& sourceName,
                                               std::string& error) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = sourceName + ": the Ogg Vorbis file is too large";
    return nullptr;
  }
  int code = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
      stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                             &code, nullptr));
  if (!vorbis) {
    error = sourceName + ": not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels < 1 || info.channels > 2) {
    error = sourceName + ": Ogg Vorbis with " + std::to_string(info.channels) + " channels (1 or 2 are supported)";
    return nullptr;
  }
  if (info.sample_rate < 1000 || info.sample_rate > 192000) {
    error = sourceName + ": Ogg Vorbis sample rate " + std::to_string(info.sample_rate) + " is out of range";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->frequency_ = static_cast<int>(info.sample_rate);
  clip->channels_ = info.channels;
  clip->bits_ = 16;
  short chunk[4096];
  long long frames = 0;
  for (;;) {
    int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, chunk,
                                                       static_cast<int>(std::size(chunk)));
    if (got <= 0) break;
    frames += got;
    if (frames > kMaxFrames) {
      error = sourceName + ": the Ogg Vorbis stream is longer than an hour";
      return nullptr;
    }
    clip->samples_.insert(clip->samples_.end(), chunk, chunk + static_cast<size_t>(got) * static_cast<size_t>(info.channels));
  }
  if (frames == 0) {
    error = sourceName + ": the Ogg Vorbis stream has no audio";
    return nullptr;
  }
  clip->frames_ = static_cast<int>(frames);
  error.clear();
  return clip;
}

}  // namespace engine
