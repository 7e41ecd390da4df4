/*
 * Turns a component's settings into voices held by the AudioSystem and asks that system about them
 * later. The source keeps just the id and start time of its main clip; one-shots are started and
 * then forgotten. Starting needs an active, enabled source, while stopping and querying also cope
 * with there being no AudioSystem.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"

namespace engine {

// A clone copies the settings, not what the original is playing.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

void AudioSource::awake() { world().system<AudioSystem>().add(*this); }

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

// Unlike stop(), this ends the one-shots as well as the main clip.
void AudioSource::onDisable() {
  if (auto* sys = world().findSystem<AudioSystem>()) sys->stopVoicesOf(*this);
  playId_ = 0;
}

bool AudioSource::canPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::warning(std::string("cannot ") + what + " on the disabled audio source of " + Log::quoted(gameObject().name()) +
               " (enable the source and its object first)");
  return false;
}

void AudioSource::play() {
  // The clip is tested first, so a source without one returns silently instead of logging the
  // warning.
  if (!clip || !canPlay("play")) return;
  auto& sys = world().system<AudioSystem>();
  // The old voice must go before its id is overwritten; a looping one would otherwise play on out
  // of reach of stop().
  if (playId_) sys.stopVoice(playId_);
  playStart_ = world().time().time;
  playId_ = sys.start(this, clip, PlayKind::Clip, transform().position(), 1.0f);
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c || !canPlay("play a one-shot")) return;
  // The returned id is dropped, which is why stop() and isPlaying() do not see one-shots.
  world().system<AudioSystem>().start(this, c, PlayKind::OneShot, transform().position(), volumeScale);
}

void AudioSource::stop() {
  if (playId_)
    if (auto* sys = world().findSystem<AudioSystem>()) sys->stopVoice(playId_);
  playId_ = 0;
}

bool AudioSource::isPlaying() const {
  // playId_ stays set when a clip runs out by itself, so a nonzero id alone does not prove that it
  // still plays.
  if (!playId_) return false;
  auto* sys = world().findSystem<AudioSystem>();
  return sys && sys->isVoicePlaying(playId_);
}

float AudioSource::time() const {
  if (!isPlaying() || !clip) return 0.0f;
  // Three seconds at pitch 2 is 6 s of clip time; a looping 4 s clip then reports 2. The length
  // test keeps fmod from dividing by zero.
  float t = static_cast<float>(world().time().time - playStart_) * pitch;
  return loop && clip->length() > 0 ? std::fmod(t, clip->length()) : t;
}

void AudioListener::awake() { world().system<AudioSystem>().add(*this); }

}  // namespace engine

HALVIK_COMPONENT_AS(engine::AudioSource, AudioSource) {
  type.field("clip", &engine::AudioSource::clip);
  type.field("volume", &engine::AudioSource::volume);
  type.field("pitch", &engine::AudioSource::pitch);
  type.field("loop", &engine::AudioSource::loop);
  type.field("mute", &engine::AudioSource::mute);
  type.field("playOnAwake", &engine::AudioSource::playOnAwake);
  type.field("spatialBlend", &engine::AudioSource::spatialBlend);
  type.field("minDistance", &engine::AudioSource::minDistance);
  type.field("maxDistance", &engine::AudioSource::maxDistance);
  type.op("Play", &engine::AudioSource::play);
  type.op("Stop", &engine::AudioSource::stop);
}

HALVIK_COMPONENT_AS(engine::AudioListener, AudioListener) {}
