// Ogg Vorbis sounds: decoded into the same 16-bit frames as WAV files, damaged ones refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

const std::string kTone = std::string(HALVIK_TEST_DATA_DIR) + "/desktop/sounds/tone.ogg";

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OggClip, ReadsByContentNotByName) {
  // A quarter second of a 440 Hz tone at 22050 Hz, mono; copied under a .wav name it still
  // reads as Ogg, because the first bytes decide.
  testing_support::TempDir dir;
  const auto renamed = dir.path() / "tone.wav";
  std::filesystem::copy_file(kTone, renamed);
  for (const std::string& path : {kTone, renamed.string()}) {
    SCOPED_TRACE(path);
    std::string error;
    auto clip = AudioClip::read(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
    ASSERT_EQ(clip->samples().size(), static_cast<size_t>(clip->frames()));
    const int16_t peak = *std::max_element(clip->samples().begin(), clip->samples().end());
    EXPECT_GT(peak, 8000) << "the tone was decoded to silence";
  }
}

TEST(OggClip, DamagedStreamsAreRefusedWithTheirName) {
  const std::string good = bytesOf(kTone);
  ASSERT_GT(good.size(), 200u);
  std::string flipped = good;
  for (size_t i = 40; i < 200; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);  // the headers
  const std::pair<const char*, std::string> cases[] = {
      {"only the capture pattern", "OggS"},
      // Found by the fuzz target: headers whose tables would need gigabytes.
      {"absurd table sizes", bytesOf(std::string(HALVIK_TEST_DATA_DIR) + "/desktop/sounds/huge-tables.ogg")},
      // Found by the fuzz target too: a comment length that makes the decoder write out of bounds.
      {"a lying comment length", bytesOf(std::string(HALVIK_TEST_DATA_DIR) + "/desktop/sounds/bad-comment-length.ogg")},
      {"headers cut short", good.substr(0, 120)},
      {"headers scrambled", flipped},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    std::string error;
    EXPECT_FALSE(AudioClip::parseOgg(bytes, "sounds/bad.ogg", error));
    EXPECT_EQ(error.rfind("sounds/bad.ogg: ", 0), 0u) << error;
  }
}

}  // namespace
