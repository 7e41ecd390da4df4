/*
 * Turns the frame's list of audible voices into 16-bit stereo. mix() rebuilds the playing list,
 * carrying each voice's position over by its id and working out its gains once; render() then
 * walks those positions forward through the clips, sums into a float buffer and converts at the
 * end. Both hold the same mutex, so a render sees one complete list, never a half-built one.
 */
#include "platform/backend/desktop/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// At least 1, because render() divides by it.
AudioMixer::AudioMixer(int outputRate) : rate_(std::max(1, outputRate)) {}

// With minDistance 1, maxDistance 11, full blend and volume 1, a sound 6 units to the right has
// attenuation 0.5 and pan 1, giving left 0 and right 0.5.
StereoGain AudioMixer::gains(const AudioVoice& voice, const AudioMix& state) {
  const float volume = std::max(0.0f, voice.volume);
  const float blend = std::clamp(voice.spatialBlend, 0.0f, 1.0f);
  if (!state.hasListener || blend <= 0) return {volume, volume};
  const Vector3 rel = state.listenerRotation.inverse() * (voice.position - state.listenerPosition);
  const float dist = rel.magnitude();
  const float minD = std::max(0.0f, voice.minDistance);
  // The small margin keeps the divisor below positive when both distances are equal.
  const float maxD = std::max(minD + 1e-3f, voice.maxDistance);
  float att = 1;
  if (dist >= maxD) att = 0;
  else if (dist > minD) att = (maxD - dist) / (maxD - minD);
  const float pan = dist > 1e-4f ? std::clamp(rel.x / dist, -1.0f, 1.0f) : 0.0f;  // -1 left .. +1 right
  const float left3d = att * std::min(1.0f, 1.0f - pan), right3d = att * std::min(1.0f, 1.0f + pan);
  return {volume * (1 - blend + blend * left3d), volume * (1 - blend + blend * right3d)};
}

void AudioMixer::mix(const AudioMix& state) {
  std::lock_guard<std::mutex> lock(mutex_);
  next_.clear();
  for (const AudioVoice& v : state.voices) {
    if (!v.clip || v.clip->frames() <= 0 || v.clip->frequency() <= 0) continue;
    Playing p;
    auto old = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& q) { return q.voice.id == v.id; });
    // Carrying done as well keeps a finished sound that is still listed from starting again.
    if (old != playing_.end()) {
      p.cursor = old->cursor;
      p.done = old->done;
    }
    p.voice = v;
    p.gain = gains(v, state);
    next_.push_back(std::move(p));
  }
  playing_.swap(next_);
}

int AudioMixer::playingVoices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(playing_.begin(), playing_.end(), [](const Playing& p) { return !p.done; }));
}

void AudioMixer::render(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  accumulate_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  for (Playing& p : playing_) {
    if (p.done) continue;
    const AudioClip& clip = *p.voice.clip;
    if (p.gain.left <= 0 && p.gain.right <= 0) {
      // Silent (muted or out of reach) but playing on: time runs, nothing is heard.
      p.cursor += static_cast<double>(frames) * clip.frequency() * std::max(0.01f, p.voice.pitch) / rate_;
      if (!p.voice.loop && p.cursor >= clip.frames()) p.done = true;
      else if (p.voice.loop) p.cursor = std::fmod(p.cursor, static_cast<double>(clip.frames()));
      continue;
    }
    const double step = static_cast<double>(clip.frequency()) * std::max(0.01f, p.voice.pitch) / rate_;
    const auto& s = clip.samples();
    const int ch = clip.channels();
    const double length = clip.frames();
    for (int i = 0; i < frames; ++i) {
      if (p.cursor >= length) {
        if (!p.voice.loop) {
          p.done = true;
          break;
        }
        p.cursor = std::fmod(p.cursor, length);
      }
      // The fraction is dropped: the nearest earlier source frame is played, without
      // interpolation.
      const size_t f = static_cast<size_t>(p.cursor);
      const float l = s[f * ch] / 32768.0f;
      const float r = ch == 2 ? s[f * ch + 1] / 32768.0f : l;
      accumulate_[static_cast<size_t>(i) * 2] += l * p.gain.left;
      accumulate_[static_cast<size_t>(i) * 2 + 1] += r * p.gain.right;
      p.cursor += step;
    }
  }
  // Loud sums are clipped; the upper limit scales to 32767, the largest 16-bit value.
  for (size_t i = 0; i < accumulate_.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(accumulate_[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
}

}  // namespace engine
