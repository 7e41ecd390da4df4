#pragma once
// Where sounds come from and who hears them.
//
// AudioSource plays its `clip` (play / stop, looping or once) and any number of one-shots
// (playOneShot) from its object's position. A play lasts the clip's length divided by the pitch,
// in game time; isPlaying() is true for the main clip until then (always, when looping, until
// stop). Mute silences a source without stopping it: time runs on and unmuting is heard at
// once. A source that is disabled or on an inactive object cannot start a sound (the attempt
// logs a warning naming the object) and disabling it stops what it plays. With playOnAwake the
// clip starts whenever the source becomes enabled on an active object (waking included).
//
// AudioListener marks the ears (usually on the camera); the first enabled one is used.
//
// Every start is recorded by the AudioSystem (see AudioSystem.h), headless or not.
// Engine moments: awake (joins the AudioSystem), onEnable (playOnAwake), onDisable (stops).
// Messages: none. Routines: none.
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  AudioSource& operator=(const AudioSource&) = delete;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

  AudioClipPtr clip;          // the main clip; none by default
  float volume = 1.0f;        // 0..1
  float pitch = 1.0f;         // playback rate; 1 = as recorded, 2 = twice as fast (half as long)
  bool loop = false;          // the main clip repeats until stop()
  bool mute = false;          // silent, but playing on
  bool playOnAwake = true;    // start the clip when the source is enabled
  float spatialBlend = 0.0f;  // 0 = heard everywhere alike, 1 = fully positioned in 3D
  float minDistance = 1.0f;   // metres: full volume within
  float maxDistance = 500.0f; // metres: no further attenuation beyond

  /// Starts the main clip from its beginning (restarting it if it plays). Nothing without a clip.
  void play();
  /// Plays `c` once on top of whatever plays, at volume x volumeScale. Nothing for a null clip.
  void playOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
  /// Stops the main clip (one-shots play out).
  void stop();
  bool isPlaying() const;
  /// Seconds of clip time played (pitch applied) of the current main clip; 0 when stopped.
  float time() const;

 private:
  friend class AudioSystem;
  bool canPlay(const char* what) const;
  uint64_t playId_ = 0;   // the main clip's voice; 0 = none
  double playStart_ = 0;  // game time it started
};

class AudioListener : public Component {
 public:
  AudioListener() = default;
  AudioListener(const AudioListener&) = default;
  void awake() override;
};

}  // namespace engine
