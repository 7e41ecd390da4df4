/*
 * Checks WAV loading and the bookkeeping of playback without any sound output. The loading tests
 * build files byte by byte, sound or damaged in one chosen way, and read them back from a
 * temporary folder. The playback tests run sources in a simulated world, where the audio system
 * keeps a record of plays and a list of the voices still sounding. Voices end as the world's clock
 * advances, so stepping frames decides what is heard. A recording device at the end shows what an
 * output would receive.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/services/Log.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempDir;
using testing_support::WorldTest;

// Appends the lowest byte first, the order WAV files use: 8000 is 0x1F40 and becomes 40 1F in two
// bytes. The count must not exceed 4, as a shift by 32 or more is undefined for a 32-bit value.
void le(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The defaults describe a valid file: mono, 16 bits, 4000 frames at 8000 Hz, so half a second. A
// test changes just the fields it is about.
struct Wav {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 8000;
  uint32_t frames = 4000;
  int32_t dataSizeAdjust = 0;  // claims more (or fewer) data bytes than are written
  bool withFmt = true;
  std::string extraChunk;      // a chunk before the data, e.g. "LIST"

  std::string bytes() const {
    const uint32_t frameBytes = channels * (bits / 8u);
    std::string fmt = "fmt ";
    // The size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    le(fmt, 16, 4);
    le(fmt, format, 2);
    le(fmt, channels, 2);
    le(fmt, rate, 4);
    le(fmt, rate * frameBytes, 4);
    le(fmt, frameBytes, 2);
    le(fmt, bits, 2);
    std::string data = "data";
    // The sum is made in signed arithmetic so that a negative adjustment works: 8000 bytes with -1
    // are claimed as 7999. The bytes written below do not change.
    le(data, static_cast<uint32_t>(static_cast<int32_t>(frames * frameBytes) + dataSizeAdjust), 4);
    // A repeating pattern cut to its low eight bits. The first byte is 0, which the 8-bit sample
    // check relies on.
    for (uint32_t i = 0; i < frames * frameBytes; ++i) data.push_back(static_cast<char>(i * 37));
    std::string body = "WAVE" + (withFmt ? fmt : "") + extraChunk + data;
    std::string out = "RIFF";
    // The RIFF size counts everything after itself, including the "WAVE" tag.
    le(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
  }
};

// Returns the full path because load errors are expected to begin with it. The stream is closed
// when its statement ends, before the caller loads the file.
std::string writeFile(const TempDir& d, const std::string& name, const std::string& bytes) {
  std::string p = (d.path() / name).string();
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

TEST(AudioClip, WavFilesOfEveryPcmKindLoadWithTheirLengthAndRate) {
  TempDir dir;
  clearAssetCache();
  struct Case {
    uint16_t channels, bits;
    uint32_t rate, frames;
    float length;
  } cases[] = {{1, 16, 8000, 4000, 0.5f}, {2, 16, 44100, 44100, 1.0f}, {1, 8, 11025, 2205, 0.2f}, {2, 8, 22050, 0, 0.0f}};
  for (const Case& c : cases) {
    Wav w;
    w.channels = c.channels;
    w.bits = c.bits;
    w.rate = c.rate;
    w.frames = c.frames;
    // The chunk claims 3 bytes, "abc", and a padding byte follows because RIFF chunks start at
    // even offsets. A reader that does not skip it looks for the data chunk one byte too early.
    // The length 12 is passed because the text contains zero bytes.
    w.extraChunk = std::string("LIST\x03\x00\x00\x00" "abc\x00", 12);  // odd size: padded
    std::string name = "s" + std::to_string(c.channels) + "_" + std::to_string(c.bits) + ".wav";
    std::string error;
    AudioClipPtr clip = AudioClip::load(writeFile(dir, name, w.bytes()), error);
    ASSERT_NE(clip, nullptr) << name << ": " << error;
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.rate));
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->bitsPerSample(), c.bits);
    EXPECT_FLOAT_EQ(clip->length(), c.length);
    // Samples are counted over the channels together: 44100 stereo frames give 88200.
    EXPECT_EQ(clip->samples().size(), size_t(c.frames) * c.channels);
    EXPECT_EQ(clip->name(), name.substr(0, name.size() - 4));
  }
  // 8-bit samples are unsigned around 128: byte 0 is the most negative value.
  Wav eight;
  eight.bits = 8;
  eight.frames = 2;
  std::string error;
  AudioClipPtr c = AudioClip::load(writeFile(dir, "eight.wav", eight.bytes()), error);
  ASSERT_NE(c, nullptr) << error;
  // Widening to 16 bits gives (0 - 128) * 256 = -32768.
  EXPECT_EQ(c->samples()[0], -32768);
}

TEST(AudioClip, ADamagedWavFileIsRefusedWithAnErrorNamingTheFile) {
  TempDir dir;
  Wav compressed;
  compressed.format = 3;
  Wav surround;
  surround.channels = 6;
  Wav deep;
  deep.bits = 24;
  Wav truncated;
  // Claims 8100 data bytes where 8000 follow.
  truncated.dataSizeAdjust = 100;
  Wav noFmt;
  noFmt.withFmt = false;
  Wav halfFrame;
  halfFrame.dataSizeAdjust = -1;  // 7999 bytes of 2-byte frames (and a padding byte)
  std::string good = Wav{}.bytes();
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"text.wav", "hello, not a sound", "not a WAV file"},
      {"empty.wav", "", "not a WAV file"},
      {"float.wav", compressed.bytes(), "uncompressed PCM"},
      {"surround.wav", surround.bytes(), "mono or stereo"},
      {"deep.wav", deep.bytes(), "8 or 16 bits"},
      {"truncated.wav", truncated.bytes(), "truncated"},
      {"cut.wav", good.substr(0, good.size() / 2), "truncated"},
      {"nofmt.wav", noFmt.bytes(), "no \"fmt \" chunk"},
      {"halfframe.wav", halfFrame.bytes(), "whole number"},
      // A chunk id of raw bytes is escaped in the error, which stays one clean line.
      {"rawchunk.wav", std::string("RIFF\x10\0\0\0WAVE\x1b[2J\xff\xff\0\0", 20), "the \"\\x1b[2J\" chunk at byte 12"},
  };
  for (const Case& c : cases) {
    std::string path = writeFile(dir, c.name, c.bytes);
    std::string error;
    EXPECT_EQ(AudioClip::load(path, error), nullptr) << c.name;
    // The error must start with the path itself, so the search is allowed to match at position 0
    // only.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

class AudioTest : public WorldTest {
 protected:
  AudioSystem& audio() { return world().system<AudioSystem>(); }
  // The clip and the flag are set on the template before it is instantiated, because playOnAwake
  // takes effect as the clone wakes. The returned source therefore belongs to an object named with
  // "(Clone)".
  AudioSource& source(const std::string& name, AudioClipPtr clip, bool playOnAwake = false) {
    GameObject& o = world().createTemplate(name);
    o.transform().setPosition({1, 2, 3});
    auto& s = o.addComponent<AudioSource>();
    s.clip = std::move(clip);
    s.playOnAwake = playOnAwake;
    return *world().instantiate(o).getComponent<AudioSource>();
  }
  // At 1000 Hz mono a sample lasts a millisecond, so 0.5 s makes 500 samples.
  AudioClipPtr clip(const std::string& name, float seconds) {
    return AudioClip::create(name, 1000, 1, static_cast<int>(seconds * 1000));
  }
};

TEST_F(AudioTest, PlaysAreRecordedWithTheirPositionTimeAndSourceAndLastTheClipsLength) {
  AudioSource& door = source("Door", clip("creak", 0.5f));
  // Moves the clock off zero, so that the recorded time can be told from a default value.
  frames(3);
  door.play();
  ASSERT_EQ(audio().plays().size(), 1u);
  const AudioPlay& p = audio().plays()[0];
  EXPECT_EQ(p.clip, "creak");
  EXPECT_EQ(p.kind, PlayKind::Clip);
  EXPECT_EQ(p.position, Vector3(1, 2, 3));
  EXPECT_DOUBLE_EQ(p.time, world().time().time);
  EXPECT_EQ(p.source.get(), &door);
  EXPECT_EQ(p.object, "Door(Clone)");
  EXPECT_TRUE(door.isPlaying());
  seconds(0.45);
  EXPECT_TRUE(door.isPlaying());
  seconds(0.1);
  EXPECT_FALSE(door.isPlaying()) << "a play lasts the clip's length";

  // At pitch 2 the 0.5 s clip lasts 0.25 s, so it plays at 0.2 and is over by 0.3. The looping row
  // still plays after ten lengths, and its -1 skips the check for an end.
  struct Case {
    float pitch;
    bool loop;
    double stillPlayingAt, stoppedAt;
  } cases[] = {{2.0f, false, 0.2, 0.3}, {1.0f, true, 5.0, -1}};
  for (const Case& c : cases) {
    door.pitch = c.pitch;
    door.loop = c.loop;
    door.play();
    double start = world().time().time;
    seconds(c.stillPlayingAt);
    EXPECT_TRUE(door.isPlaying()) << "pitch " << c.pitch << " loop " << c.loop;
    if (c.stoppedAt > 0) {
      // Works out the rest from the world's clock instead of subtracting the two table values,
      // since the first wait may not have landed exactly on its mark.
      seconds(start + c.stoppedAt - world().time().time);
      EXPECT_FALSE(door.isPlaying()) << "pitch " << c.pitch;
    }
  }
  door.stop();
  EXPECT_FALSE(door.isPlaying());
}

TEST_F(AudioTest, OneShotsMuteAndPointPlaysAreRecordedToo) {
  AudioSource& gun = source("Gun", nullptr);
  AudioClipPtr shot = clip("shot", 0.2f);
  gun.mute = true;
  gun.playOneShot(shot, 0.5f);
  // A null clip leaves no record, which is why two plays are expected below and not three.
  gun.playOneShot(nullptr);  // nothing
  EXPECT_FALSE(gun.isPlaying()) << "one-shots are not the main clip";
  audio().playClipAtPoint(clip("pickup", 0.3f), {5, 0, 5}, 0.8f);
  ASSERT_EQ(audio().plays().size(), 2u);
  EXPECT_EQ(audio().plays()[0].kind, PlayKind::OneShot);
  // The record keeps the requested volume of 0.5 and notes the mute separately; the voice is what
  // drops to 0.
  EXPECT_TRUE(audio().plays()[0].muted);
  EXPECT_FLOAT_EQ(audio().plays()[0].volume, 0.5f);
  const AudioPlay& point = audio().plays()[1];
  EXPECT_EQ(point.kind, PlayKind::AtPoint);
  EXPECT_EQ(point.position, Vector3(5, 0, 5));
  // A play at a point belongs to no source, so its place comes from the call alone.
  EXPECT_FALSE(point.source);
  EXPECT_FLOAT_EQ(point.volume, 0.8f);
  EXPECT_EQ(audio().playsOf("pickup").size(), 1u);

  // Both are audible for their length; the muted one at volume 0.
  auto voices = audio().activeVoices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.0f);
  EXPECT_FLOAT_EQ(voices[1].volume, 0.8f);
  gun.mute = false;
  EXPECT_FLOAT_EQ(audio().activeVoices()[0].volume, 0.5f) << "unmuting is heard at once";
  // After 0.25 s the 0.2 s shot has ended, while the 0.3 s pickup still sounds.
  seconds(0.25);
  ASSERT_EQ(audio().activeVoices().size(), 1u);
  EXPECT_EQ(audio().activeVoices()[0].clip->name(), "pickup");
}

TEST_F(AudioTest, ADisabledSourceIsSilentAndDisablingOrDestroyingOneStopsIt) {
  AudioSource& radio = source("Radio", clip("music", 10.0f), /*playOnAwake=*/true);
  ASSERT_EQ(audio().plays().size(), 1u) << "playOnAwake starts the clip when the source wakes";
  EXPECT_TRUE(radio.isPlaying());
  radio.setEnabled(false);
  EXPECT_FALSE(radio.isPlaying());
  // Both calls on the disabled source are refused: the count of plays stays at 1 and the log names
  // the object.
  radio.play();
  radio.playOneShot(clip("beep", 1));
  EXPECT_EQ(audio().plays().size(), 1u);
  EXPECT_NE(log.texts().back().find("Radio(Clone)"), std::string::npos) << log.texts().back();

  radio.setEnabled(true);  // playOnAwake again
  EXPECT_TRUE(radio.isPlaying());
  radio.playOneShot(clip("beep", 1));
  world().destroy(radio.gameObject());
  // The destruction is given a frame to take effect before the voices are checked.
  frames();
  EXPECT_TRUE(audio().activeVoices().empty()) << "a destroyed source's sounds stop";
}

struct RecordingDevice : AudioDevice {
  std::vector<AudioMix> mixes;
  // Keeps a copy of each mix, so the test can inspect the frames after they have run.
  void mix(const AudioMix& m) override { mixes.push_back(m); }
};

TEST_F(AudioTest, TheDeviceHearsEveryAudibleVoiceEachFrameFromTheListener) {
  RecordingDevice device;
  // The system is given a pointer to a local object, so it has to be cleared before the test
  // returns, or the world could call a device that no longer exists.
  audio().setDevice(&device);
  GameObject& ears = world().createObject("Ears");
  ears.transform().setPosition({0, 1.7f, 0});
  ears.addComponent<AudioListener>();
  AudioSource& s = source("Step", clip("step", 1.0f));
  s.play();
  frames();
  s.transform().setPosition({4, 0, 0});
  frames();
  // One mix per frame: index 0 is from before the source was moved, index 1 from after.
  ASSERT_EQ(device.mixes.size(), 2u);
  EXPECT_TRUE(device.mixes[1].hasListener);
  EXPECT_EQ(device.mixes[1].listenerPosition, Vector3(0, 1.7f, 0));
  ASSERT_EQ(device.mixes[1].voices.size(), 1u);
  EXPECT_EQ(device.mixes[1].voices[0].position, Vector3(4, 0, 0)) << "a voice follows its source";
  audio().setDevice(nullptr);
}

}  // namespace
}  // namespace engine
