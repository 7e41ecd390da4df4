/*
 * Keeps two lists for the sounds of a world: voices still playing, and a record of starts that
 * outlives them. Starting a sound adds one entry to each under a shared id. A voice ends by game
 * time, by an explicit stop or with its source, and stays listed until a stop or the next render
 * removes it, so queries test for the end themselves. Volume, mute and position are read from the
 * source at each mix, while pitch and looping are fixed at the start.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"

namespace engine {

// The clip must not be null, which the callers check; a null source means a sound at a point.
uint64_t AudioSystem::start(AudioSource* source, const AudioClipPtr& clip, PlayKind kind, Vector3 position,
                            float volumeScale) {
  const double now = world_.time().time;
  const uint64_t id = nextId_++;
  Voice v;
  v.id = id;
  v.clip = clip;
  v.source = source;
  v.hasSource = source != nullptr;
  v.position = position;
  v.volumeScale = volumeScale;
  v.pitch = source ? source->pitch : 1.0f;
  v.loop = kind == PlayKind::Clip && source && source->loop;
  v.start = now;
  // A stalled or reversed pitch would never end; the shortest rate keeps every play finite.
  const double rate = std::max(0.01f, v.pitch);
  // A 3 s clip at pitch 1.5 ends 2 s from now; at pitch 0 the rate of 0.01 makes it 300 s.
  v.end = v.loop ? std::numeric_limits<double>::infinity() : now + clip->length() / rate;
  voices_.push_back(v);

  AudioPlay p;
  p.id = id;
  p.kind = kind;
  p.clip = clip->name();
  p.clipData = clip;
  p.source = source;
  p.object = source ? source->gameObject().name() : std::string();
  p.position = position;
  p.time = now;
  // The record keeps this product unclamped and without masterVolume, unlike the volume describe()
  // gives the device.
  p.volume = (source ? source->volume : 1.0f) * volumeScale;
  p.pitch = v.pitch;
  p.loop = v.loop;
  p.muted = source && source->mute;
  plays_.push_back(std::move(p));
  return id;
}

void AudioSystem::playClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume) {
  if (clip) start(nullptr, clip, PlayKind::AtPoint, position, volume);
}

void AudioSystem::stopVoice(uint64_t id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void AudioSystem::stopVoicesOf(const AudioSource& s) {
  std::erase_if(voices_, [&s](const Voice& v) { return v.hasSource && v.source.get() == &s; });
}

// hasSource tells a voice whose source has gone, which is over, from a point play, which never had
// one.
bool AudioSystem::finished(const Voice& v, double now) const {
  return now >= v.end || (v.hasSource && !v.source);
}

bool AudioSystem::isVoicePlaying(uint64_t id) const {
  const double now = world_.time().time;
  for (const Voice& v : voices_)
    if (v.id == id) return !finished(v, now);
  return false;
}

// The pointers lead into plays_, so a later start or clearRecord() can leave them dangling.
std::vector<const AudioPlay*> AudioSystem::playsOf(const std::string& clipName) const {
  std::vector<const AudioPlay*> out;
  for (const AudioPlay& p : plays_)
    if (p.clip == clipName) out.push_back(&p);
  return out;
}

AudioVoice AudioSystem::describe(const Voice& v) const {
  AudioVoice a;
  a.id = v.id;
  a.clip = v.clip;
  a.position = v.position;
  a.pitch = v.pitch;
  a.loop = v.loop;
  a.startTime = v.start;
  float volume = v.volumeScale;
  if (v.hasSource && v.source) {
    const AudioSource& s = *v.source;
    a.position = s.transform().position();
    volume *= s.mute ? 0.0f : s.volume;
    a.spatialBlend = s.spatialBlend;
    a.minDistance = s.minDistance;
    a.maxDistance = s.maxDistance;
  } else {
    a.spatialBlend = 1.0f;  // a sound at a point is heard from that point
  }
  // The source's share is clamped before the master applies: 0.8 x scale 2 is cut to 1, and a
  // master of 0.5 then gives 0.5.
  a.volume = mathf::clamp01(volume) * mathf::clamp01(masterVolume);
  return a;
}

std::vector<AudioVoice> AudioSystem::activeVoices() const {
  const double now = world_.time().time;
  std::vector<AudioVoice> out;
  for (const Voice& v : voices_)
    if (!finished(v, now)) out.push_back(describe(v));
  return out;
}

AudioListener* AudioSystem::listener() const {
  for (AudioListener* l : listeners_.items())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSystem::render() {
  const double now = world_.time().time;
  // Runs before the device check so that finished voices are also dropped when headless.
  std::erase_if(voices_, [&](const Voice& v) { return finished(v, now); });
  if (!device_) return;
  AudioMix mix;
  mix.time = now;
  if (AudioListener* l = listener()) {
    mix.hasListener = true;
    mix.listenerPosition = l->transform().position();
    mix.listenerRotation = l->transform().rotation();
  }
  for (const Voice& v : voices_) mix.voices.push_back(describe(v));
  device_->mix(mix);
}

void AudioSystem::componentDestroyed(Component& c) {
  // A successful removal from the source roster shows that c is an AudioSource, which the cast
  // relies on.
  if (sources_.remove(c)) {
    stopVoicesOf(static_cast<AudioSource&>(c));
    return;
  }
  listeners_.remove(c);
}

}  // namespace engine
