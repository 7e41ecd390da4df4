#pragma once
// The desktop backend's sound mixer: an AudioDevice that takes the audible voices once a frame
// (AudioSystem hands them over at frame step 10) and renders them into 16-bit stereo frames
// for the sound card. It needs no device: tests call mix() and then render() into a buffer;
// the DesktopBackend calls render() from SDL's audio thread. mix() and render() may run on
// different threads (one mutex, held briefly).
//
// Per voice: the clip's samples (mono to both sides, stereo kept), resampled to the output
// rate by the clip's frequency times the pitch; looping voices wrap, others end at the clip's
// end. Volume is the voice's effective volume (0 when muted: a muted source mixes nothing).
// In 3D (spatialBlend > 0, with a listener): distance attenuation is linear from full volume
// within minDistance to silence at maxDistance and beyond; stereo panning follows the side of
// the listener the sound is on (right = the listener's +x): a sound fully to one side plays
// only in that channel, one in front or behind plays in both. spatialBlend blends between that
// and the flat 2D sound.
//
// Engine moments: none of its own (AudioDevice::mix is called by the AudioSystem).
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioSystem.h"

namespace engine {

struct StereoGain {
  float left = 1, right = 1;
};

class AudioMixer : public AudioDevice {
 public:
  explicit AudioMixer(int outputRate = 48000);

  /// Takes this frame's audible voices: new ids start from their beginning, missing ids stop.
  void mix(const AudioMix& state) override;
  /// Renders `frames` stereo frames (interleaved left, right) of what plays now.
  void render(std::int16_t* out, int frames);

  int outputRate() const { return rate_; }
  int playingVoices() const;

  /// The gains of a voice heard by the listener of `state` (see the header comment).
  static StereoGain gains(const AudioVoice& voice, const AudioMix& state);

 private:
  struct Playing {
    AudioVoice voice;
    StereoGain gain;
    double cursor = 0;  // source frames played
    bool done = false;
  };

  mutable std::mutex mutex_;
  int rate_;
  std::vector<Playing> playing_;
  std::vector<Playing> next_;      // rebuilt by mix(); capacity kept
  std::vector<float> accumulate_;  // render's float buffer; capacity kept
};

}  // namespace engine
