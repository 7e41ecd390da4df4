#pragma once
// A sound: footsteps, pickups, shots, the chase music. Read from WAV files (RIFF, PCM, 8 or 16
// bits per sample, mono or stereo, any sample rate) or Ogg Vorbis files (mono or stereo; told
// apart by their first bytes, not the file name); the samples are kept as 16-bit signed
// interleaved frames for the desktop backend's mixer, and the length in seconds tells the
// headless audio how long a play lasts.
// Scene files: a path relative to assets/ ("sounds/step1.wav").
//
// A damaged file (not RIFF/WAVE, no "fmt " or "data" chunk, a compressed or unsupported format,
// a chunk running past the end of the file, a data size that is not a whole number of frames)
// is refused with an error "<path>: <problem>"; nothing of it is used.
// Engine moments: none (plain data). Messages: none. Routines: none.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Asset.h"

namespace engine {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "AudioClip";

  /// A clip made in code: `frames` frames of silence (or the given samples).
  static std::shared_ptr<AudioClip> create(std::string name, int frequency, int channels, int frames);
  /// Reads a WAV file, cached by path (see platform/render/Asset.h).
  static std::shared_ptr<const AudioClip> load(const std::string& path, std::string& error) {
    return loadAsset<AudioClip>(path, error);
  }
  static std::shared_ptr<const AudioClip> fromSceneText(const std::string& path, std::string& error) {
    return load(path, error);
  }
  static std::shared_ptr<const AudioClip> read(const std::string& path, std::string& error);
  /// Parses WAV bytes; `sourceName` names them in errors.
  static std::shared_ptr<AudioClip> parseWav(std::string_view bytes, const std::string& sourceName, std::string& error);
  /// Decodes Ogg Vorbis bytes (mono or stereo) to 16-bit frames; `sourceName` names them in
  /// errors. A damaged or over-long stream is refused with "<name>: <problem>" (OggVorbis.cpp).
  static std::shared_ptr<AudioClip> parseOgg(std::string_view bytes, const std::string& sourceName, std::string& error);

  const std::string& name() const { return name_; }   // file name without extension
  const std::string& path() const { return path_; }   // "" for clips made in code
  int frequency() const { return frequency_; }        // frames per second
  int channels() const { return channels_; }          // 1 or 2
  int bitsPerSample() const { return bits_; }         // as stored in the file: 8 or 16
  int frames() const { return frames_; }              // samples per channel
  float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.0f; }
  /// Interleaved 16-bit samples, frames() x channels() of them.
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_, path_;
  int frequency_ = 0, channels_ = 0, bits_ = 16, frames_ = 0;
  std::vector<int16_t> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
