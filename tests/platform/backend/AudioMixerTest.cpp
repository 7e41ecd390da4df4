// The desktop mixer, without a sound device: voices rendered into a buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/desktop/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

/// A mono 16-bit WAV of `frames` samples at `rate`, every sample `value`.
AudioClipPtr steadyClip(int frames, int16_t value = 16000, int rate = 48000) {
  std::string w;
  // Least significant byte first, as RIFF requires on any host: 236 is written as the bytes ec 00
  // 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i) & 0xff); };
  auto u16 = [&](uint16_t v) { w += static_cast<char>(v & 0xff), w += static_cast<char>(v >> 8); };
  // One mono frame is one two-byte sample, so 100 frames give 200 data bytes and a RIFF size of
  // 236.
  const uint32_t data = static_cast<uint32_t>(frames) * 2;
  w += "RIFF";
  u32(36 + data);
  w += "WAVEfmt ";
  // The format chunk: a 16-byte body, PCM, one channel, the rate, bytes per second (96000 at 48000
  // Hz), two bytes per frame and 16 bits per sample.
  u32(16), u16(1), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 2), u16(2), u16(16);
  w += "data";
  u32(data);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(value));
  std::string error;
  auto clip = AudioClip::parseWav(w, "steady.wav", error);
  // This check does not stop the test, so after a failed parse the caller still receives the null
  // clip.
  EXPECT_TRUE(clip) << error;
  return clip;
}

// The mean absolute sample of each side, in 16-bit units.
struct Loudness {
  double left = 0, right = 0;
};

// Renders the next `frames` frames and averages them. Each call moves the playing voices on, so
// two calls in a row hear successive stretches of the clip. `frames` has to be above zero because
// the sums are divided by it.
Loudness loudness(AudioMixer& mixer, int frames) {
  // Stereo output is interleaved: frame i has its left sample at 2i and its right one at 2i + 1.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  mixer.render(out.data(), frames);
  Loudness l;
  for (int i = 0; i < frames; ++i) {
    l.left += std::abs(out[static_cast<size_t>(i) * 2]);
    l.right += std::abs(out[static_cast<size_t>(i) * 2 + 1]);
  }
  l.left /= frames, l.right /= frames;
  return l;
}

/// A listener at the origin looking along +z (right = +x), one 3D voice.
AudioMix oneVoice(Vector3 at, const AudioClipPtr& clip, float volume = 1.0f, bool loop = false) {
  AudioMix m;
  m.hasListener = true;
  AudioVoice v;
  v.id = 1;
  v.clip = clip;
  v.position = at;
  v.volume = volume;
  v.loop = loop;
  v.spatialBlend = 1;
  v.minDistance = 1;
  v.maxDistance = 20;
  m.voices.push_back(v);
  return m;
}

TEST(AudioMixer, PositionDistanceAndMute) {
  const auto clip = steadyClip(48000);
  struct Case {
    const char* what;
    Vector3 at;
    float volume;
    bool leftLouder, rightLouder, silent;
  };
  const Case cases[] = {
      {"to the listener's left", {-5, 0, 0}, 1, true, false, false},
      {"to the listener's right", {5, 0, 0}, 1, false, true, false},
      {"in front: both sides alike", {0, 0, 5}, 1, false, false, false},
      {"beyond the maximum distance", {0, 0, 25}, 1, false, false, true},
      {"muted (effective volume 0)", {-5, 0, 0}, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new mixer for each case, so no voice from the previous row can still be sounding.
    AudioMixer mixer;
    mixer.mix(oneVoice(c.at, clip, c.volume));
    Loudness l = loudness(mixer, 1024);
    if (c.silent) {
      EXPECT_EQ(l.left, 0);
      EXPECT_EQ(l.right, 0);
      continue;
    }
    // Without this floor the "both sides alike" row would also pass on silence, since 0 is near 0.
    EXPECT_GT(l.left + l.right, 1000);
    if (c.leftLouder) {
      EXPECT_GT(l.left, 2 * l.right);
    } else if (c.rightLouder) {
      EXPECT_GT(l.right, 2 * l.left);
    } else {
      EXPECT_NEAR(l.left, l.right, 1);
    }
  }
}

TEST(AudioMixer, NearerIsLouderAndTheListenerTurnsTheSides) {
  const auto clip = steadyClip(48000);
  AudioMixer near, far;
  near.mix(oneVoice({0, 0, 3}, clip));
  far.mix(oneVoice({0, 0, 15}, clip));
  // Both sounds are straight ahead, where the sides are alike, so comparing the left side is
  // enough. Distances 3 and 15 both lie between the minimum of 1 and the maximum of 20, so neither
  // voice is cut off.
  EXPECT_GT(loudness(near, 512).left, 1.5 * loudness(far, 512).left);

  // Turned to face -x, a sound at -x is in front and one at +z is on the right.
  AudioMix m = oneVoice({0, 0, 5}, clip);
  m.listenerRotation = Quaternion::euler(0, -90, 0);
  AudioMixer turned;
  turned.mix(m);
  Loudness l = loudness(turned, 512);
  EXPECT_GT(l.right, 2 * l.left);
}

TEST(AudioMixer, OnceEndsLoopWrapsAndVoicesComeAndGo) {
  const auto shortClip = steadyClip(100);
  AudioMixer once, looped;
  once.mix(oneVoice({0, 0, 2}, shortClip));
  looped.mix(oneVoice({0, 0, 2}, shortClip, 1, true));
  // 256 frames outlast the 100-frame clip: the single play runs out inside this call, while the
  // loop starts over twice and stops 56 frames into its third pass.
  loudness(once, 256);
  loudness(looped, 256);
  EXPECT_EQ(once.playingVoices(), 0);
  // A mixer with nothing left to play still fills the buffer, with zeros.
  EXPECT_EQ(loudness(once, 256).left, 0);
  EXPECT_EQ(looped.playingVoices(), 1);
  EXPECT_GT(loudness(looped, 256).left, 1000);

  // A voice the next frame no longer lists has stopped.
  looped.mix(AudioMix{});
  EXPECT_EQ(loudness(looped, 256).left, 0);
}

TEST(AudioMixer, FlatSoundIgnoresPositionAndClipsInsteadOfWrapping) {
  const auto loud = steadyClip(4800, 30000);
  // At 50 units, past the maximum distance of 20, a positional voice would be silent. Full output
  // on both sides therefore shows that a blend of 0 ignores the position.
  AudioMix m = oneVoice({-50, 0, 0}, loud);
  m.voices[0].spatialBlend = 0;
  AudioVoice second = m.voices[0];
  second.id = 2;
  m.voices.push_back(second);  // two loud voices add past full scale
  AudioMixer mixer;
  mixer.mix(m);
  std::vector<int16_t> out(64);
  mixer.render(out.data(), 32);
  // 30000 + 30000 = 60000 does not fit in 16 bits. Wrapped, it would come out as -5536; clipped,
  // it stays at 32767.
  for (int16_t s : out) EXPECT_EQ(s, 32767);
}

// The mixer as the World's audio device: what the game's sources do is what is heard.
class MixedWorld : public testing_support::WorldTest {
 protected:
  MixedWorld() {
    world().system<AudioSystem>().setDevice(&mixer);
    world().createObject("Ears").addComponent<AudioListener>();  // at the origin, facing +z
  }
  // The mixer is a member of this class and is destroyed before the base fixture, so the audio
  // system has to let go of its pointer here first.
  ~MixedWorld() override { world().system<AudioSystem>().setDevice(nullptr); }
  AudioSource& source(Vector3 at) {
    GameObject& o = world().createObject("Radio");
    o.transform().setPosition(at);
    auto& s = o.addComponent<AudioSource>();
    // Nothing sounds until a test calls play() itself.
    s.playOnAwake = false;
    s.clip = steadyClip(48000);
    s.spatialBlend = 1;
    s.maxDistance = 30;
    return s;
  }
  AudioMixer mixer;
};

TEST_F(MixedWorld, SourcesMuteAndPointPlaysReachTheMix) {
  AudioSource& radio = source({-6, 0, 0});
  radio.play();
  // A change to a source is heard only after a frame has passed it to the mixer, so each change
  // below is followed by a frame before the next render.
  frames(1);
  Loudness l = loudness(mixer, 512);
  EXPECT_GT(l.left, 2 * l.right) << "a source to the listener's left";

  radio.mute = true;
  frames(1);
  l = loudness(mixer, 512);
  EXPECT_EQ(l.left + l.right, 0) << "muted, it mixes nothing";
  // There is no second play(): muting must leave the source playing, or this would stay silent.
  radio.mute = false;
  frames(1);
  EXPECT_GT(loudness(mixer, 512).left, 0) << "and is heard again at once";

  // The radio on the left has to be silent before the sound on the right is measured, or it would
  // add to the left side.
  radio.stop();
  world().system<AudioSystem>().playClipAtPoint(steadyClip(4800), {8, 0, 0});
  frames(1);
  l = loudness(mixer, 512);
  EXPECT_GT(l.right, 2 * l.left) << "a sound played at a point to the right";
}

}  // namespace
