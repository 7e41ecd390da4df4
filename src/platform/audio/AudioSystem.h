#pragma once
// The game's sound: starts and tracks every play (a source's clip, its one-shots, and sounds
// played at a world point), keeps a record of them, and once a frame (step 10, render) hands
// the sounds still audible to the AudioDevice a backend has set.
//
// The record: every start, in order, with the clip's name, the world position it started at,
// the game time, the source (absent for point plays), volume, pitch, loop and mute at the start.
// Tests assert on it; clearRecord() empties it. Headless there is no device and nothing is
// mixed; the record is kept all the same.
//
// Engine moments: System::render (step 10: finished sounds end, positions and mute follow their
// sources, the device mixes), System::componentDestroyed (members leave; a destroyed source's
// sounds stop). Messages: none. Routines: none.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/math/Quaternion.h"
#include "platform/render/ComponentRoster.h"

namespace engine {

class World;

enum class PlayKind { Clip, OneShot, AtPoint };

/// One recorded start of a sound.
struct AudioPlay {
  uint64_t id = 0;
  PlayKind kind = PlayKind::Clip;
  std::string clip;              // the clip's name
  AudioClipPtr clipData;
  Ref<AudioSource> source;       // absent for sounds played at a point
  std::string object;            // the source's object name; "" for point plays
  Vector3 position;              // world, where it started
  double time = 0;               // game time of the start
  float volume = 1, pitch = 1;
  bool loop = false;
  bool muted = false;            // the source was muted when it started
};

/// A sound that is audible now, as the device mixes it.
struct AudioVoice {
  uint64_t id = 0;               // same as the AudioPlay's id
  AudioClipPtr clip;
  Vector3 position;              // world, following its source
  float volume = 1;              // effective: source volume x scale x master; 0 when muted
  float pitch = 1;
  bool loop = false;
  float spatialBlend = 0, minDistance = 1, maxDistance = 500;
  double startTime = 0;          // game time
};

struct AudioMix {
  double time = 0;
  Vector3 listenerPosition;
  Quaternion listenerRotation;
  bool hasListener = false;
  std::vector<AudioVoice> voices;
};

/// What a backend implements to make sound. mix() is called once a frame with every audible
/// voice; a voice id that disappears has stopped, a new id has started at its startTime.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void mix(const AudioMix& state) = 0;
};

class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world) : world_(world) {}

  void render() override;
  void componentDestroyed(Component& c) override;

  /// Plays `clip` once at a world point, with no source (a free-standing sound). Nothing for a
  /// null clip.
  void playClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1.0f);

  const std::vector<AudioPlay>& plays() const { return plays_; }
  void clearRecord() { plays_.clear(); }
  /// Plays of the clip of that name, in order.
  std::vector<const AudioPlay*> playsOf(const std::string& clipName) const;
  /// Sounds audible at this moment (finished ones dropped), in start order.
  std::vector<AudioVoice> activeVoices() const;
  bool isVoicePlaying(uint64_t id) const;

  /// 0..1 over every sound.
  float masterVolume = 1.0f;
  /// The first enabled listener on an active object, or null.
  AudioListener* listener() const;

  /// Not owned; null (the default, headless) mixes nothing.
  void setDevice(AudioDevice* device) { device_ = device; }

  void add(AudioSource& s) { sources_.add(s); }
  void add(AudioListener& l) { listeners_.add(l); }
  const std::vector<AudioSource*>& sources() const { return sources_.items(); }

 private:
  friend class AudioSource;
  struct Voice {
    uint64_t id;
    AudioClipPtr clip;
    Ref<AudioSource> source;   // absent for point plays
    bool hasSource = false;
    Vector3 position;
    float volumeScale = 1;     // one-shot scale or point volume
    float pitch = 1;
    bool loop = false;
    double start = 0, end = 0; // game time; end = infinity when looping
  };
  uint64_t start(AudioSource* source, const AudioClipPtr& clip, PlayKind kind, Vector3 position, float volumeScale);
  void stopVoice(uint64_t id);
  void stopVoicesOf(const AudioSource& s);
  bool finished(const Voice& v, double now) const;
  AudioVoice describe(const Voice& v) const;

  World& world_;
  ComponentRoster<AudioSource> sources_;
  ComponentRoster<AudioListener> listeners_;
  std::vector<AudioPlay> plays_;
  std::vector<Voice> voices_;
  uint64_t nextId_ = 1;
  AudioDevice* device_ = nullptr;
};

}  // namespace engine
