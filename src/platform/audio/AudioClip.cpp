/*
 * Builds sound clips, either silent ones of a given size or ones decoded from a file's bytes into
 * interleaved 16-bit samples. Reading a file loads it whole, picks the decoder by its first four
 * bytes, and sets the clip's name and path only once decoding has succeeded. The WAV parser walks
 * the chunks first, noting the format fields and where the samples lie, then validates them
 * together and allocates the clip last, so a refused file yields null and an error text.
 */
#include "platform/audio/AudioClip.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/scene/JsonStrict.h"

namespace engine {
namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more never lands in the sign bit
// of an int.
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// A sane ceiling (an hour of 48 kHz stereo): a header claiming more is damaged, not music.
constexpr uint64_t kMaxFrames = 48000ull * 3600ull;

}  // namespace

// Negative sizes become 0 and the channel count is at least 1; a frequency of 0 makes length()
// answer 0.
std::shared_ptr<AudioClip> AudioClip::create(std::string name, int frequency, int channels, int frames) {
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->frequency_ = std::max(0, frequency);
  c->channels_ = std::max(1, channels);
  c->frames_ = std::max(0, frames);
  c->samples_.assign(static_cast<size_t>(c->frames_) * static_cast<size_t>(c->channels_), 0);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::parseWav(std::string_view bytes, const std::string& sourceName, std::string& error) {
  auto fail = [&](const std::string& what) -> std::shared_ptr<AudioClip> {
    error = sourceName + ": " + what;
    return nullptr;
  };
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (it does not start with a RIFF/WAVE header)");

  bool haveFormat = false;
  uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* pcm = nullptr;
  size_t pcmBytes = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* chunk = data + pos;
    const uint32_t chunkSize = le32(chunk + 4);
    const size_t bodyAt = pos + 8;
    // The loop condition guarantees bodyAt <= size, so this subtraction cannot wrap, whereas
    // bodyAt + chunkSize could where size_t has 32 bits.
    if (chunkSize > size - bodyAt) {
      std::ostringstream s;
      // The chunk id is four raw bytes of the file: escaped, so the error stays one clean line.
      s << "the \"" << scenefile::safeText(std::string_view(reinterpret_cast<const char*>(chunk), 4)) << "\" chunk at byte " << pos << " claims "
        << chunkSize << " bytes but only " << (size - bodyAt) << " remain (the file is truncated or damaged)";
      return fail(s.str());
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return fail("the \"fmt \" chunk is too short");
      const unsigned char* f = data + bodyAt;
      format = le16(f);
      channels = le16(f + 2);
      rate = le32(f + 4);
      blockAlign = le16(f + 12);
      bits = le16(f + 14);
      // When the chunk is too short to hold the sub-format, the tag stays 0xFFFE and the PCM check
      // below refuses the file.
      if (format == kFormatExtensible && chunkSize >= 40) format = le16(f + 24);  // the sub-format's tag
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = data + bodyAt;
      pcmBytes = chunkSize;
    }
    // A 5-byte chunk at 12 has its body at 20, so the next header is at 20 + 5 + 1 = 26. A missing
    // final pad byte just ends the loop.
    pos = bodyAt + chunkSize + (chunkSize & 1u);  // chunks are padded to an even length
  }
  // Checking after the walk lets the two chunks come in either order. An empty data chunk still
  // sets pcm and gives a clip of 0 frames.
  if (!haveFormat) return fail("no \"fmt \" chunk (not a complete WAV file)");
  if (!pcm) return fail("no \"data\" chunk (the file holds no samples)");
  if (format != kFormatPcm) {
    std::ostringstream s;
    s << "sample format " << format << " is not supported; save the sound as uncompressed PCM (8 or 16 bits)";
    return fail(s.str());
  }
  if (channels != 1 && channels != 2) {
    std::ostringstream s;
    s << channels << " channels are not supported; save the sound as mono or stereo";
    return fail(s.str());
  }
  if (bits != 8 && bits != 16) {
    std::ostringstream s;
    s << bits << "-bit samples are not supported; save the sound with 8 or 16 bits per sample";
    return fail(s.str());
  }
  if (rate == 0 || rate > 384000) {
    std::ostringstream s;
    s << "sample rate " << rate << " Hz is not plausible";
    return fail(s.str());
  }
  // The checks above leave only 1, 2 or 4 here (16-bit stereo is 2 * 2 = 4), so the divisions
  // below never meet a zero.
  const size_t frameBytes = size_t(channels) * (bits / 8);
  if (blockAlign != frameBytes) {
    std::ostringstream s;
    s << "block size " << blockAlign << " does not match " << channels << " channel(s) of " << bits << " bits";
    return fail(s.str());
  }
  if (pcmBytes % frameBytes != 0) {
    std::ostringstream s;
    s << "the data chunk holds " << pcmBytes << " bytes, not a whole number of " << frameBytes << "-byte frames";
    return fail(s.str());
  }
  const uint64_t frames = pcmBytes / frameBytes;
  // The cap of 172,800,000 frames also ensures that the cast to int below fits.
  if (frames > kMaxFrames) return fail("the sound is longer than an hour; the header is probably damaged");

  auto clip = std::make_shared<AudioClip>();
  clip->frequency_ = static_cast<int>(rate);
  clip->channels_ = channels;
  clip->bits_ = bits;
  clip->frames_ = static_cast<int>(frames);
  const size_t count = static_cast<size_t>(frames) * channels;
  clip->samples_.resize(count);
  // Stored bytes 0, 128 and 255 become -32768, 0 and 32512, putting both depths on the same scale.
  for (size_t i = 0; i < count; ++i) {
    // 8-bit WAV samples are unsigned around 128; 16-bit ones are signed.
    clip->samples_[i] = bits == 8 ? static_cast<int16_t>((int(pcm[i]) - 128) << 8)
                                  : static_cast<int16_t>(le16(pcm + 2 * i));
  }
  error.clear();
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the sound file (" + std::strerror(errno) + ")";
    return nullptr;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  // With position 0, rfind can match only at the very start. An empty file falls to parseWav,
  // which refuses anything under 12 bytes.
  auto clip = bytes.rfind("OggS", 0) == 0 ? parseOgg(bytes, path, error) : parseWav(bytes, path, error);
  if (!clip) return nullptr;
  clip->name_ = assetNameFromPath(path);
  clip->path_ = path;
  return clip;
}

}  // namespace engine
