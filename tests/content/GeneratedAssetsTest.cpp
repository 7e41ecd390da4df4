// The generated content as the game reads it: every mesh, picture and sound that tools/ writes
// loads with the engine's own readers and keeps the sizes and pivots tools/README.md promises,
// and the shipped streamed bundle is exactly its source folder, packed with the default key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "loading/SecureLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/bundle/Scramble.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(HALVIK_SOURCE_DIR) / "assets";

std::vector<fs::path> filesUnder(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

TEST(GeneratedAssetsTest, MeshesReadAndFurnitureStandsOnTheFloorAtItsDocumentedSize) {
  std::vector<fs::path> meshes = filesUnder(kAssets / "meshes", ".obj");
  for (auto& p : filesUnder(kAssets / "streaming-source" / "meshes", ".obj")) meshes.push_back(p);
  ASSERT_GE(meshes.size(), 40u);
  std::map<std::string, MeshPtr> byName;
  for (const fs::path& p : meshes) {
    SCOPED_TRACE(p.string());
    std::string why;
    MeshPtr m = Mesh::read(p.string(), why);
    ASSERT_TRUE(m) << why;
    EXPECT_GT(m->triangleCount(), 0);
    byName[m->name()] = m;
    // Furniture and props stand on the floor; the plank and the body parts have other pivots.
    const bool floorPivot = p.parent_path().filename() != "neighbor" && m->name() != "board";
    if (floorPivot) {
      EXPECT_NEAR(m->bounds().min.y, 0.0f, 1e-4f);
    }
  }
  struct Size {
    const char* name;
    Vector3 size;
  } sizes[] = {
      {"sofa", {2.0f, 0.81f, 0.9f}},     {"coffee_table", {1.1f, 0.45f, 0.6f}}, {"tv_stand", {1.4f, 0.5f, 0.45f}},
      {"bed", {1.6f, 1.0f, 2.1f}},       {"wardrobe", {1.2f, 2.0f, 0.64f}},     {"door", {0.9f, 2.05f, 0.095f}},
      {"stairs", {1.0f, 3.0f, 4.2f}},    {"cube", {1.0f, 1.0f, 1.0f}},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(byName.count(s.name));
    Vector3 got = byName[s.name]->bounds().size();
    EXPECT_NEAR(got.x, s.size.x, 0.01f);
    EXPECT_NEAR(got.y, s.size.y, 0.01f);
    EXPECT_NEAR(got.z, s.size.z, 0.01f);
  }
  // Ten ordinary parts and two sets of six zone-pose parts, all hanging together in body space.
  int ordinary = 0, sit = 0, lie = 0;
  for (auto& [name, m] : byName) {
    if (name.rfind("pose_sit_", 0) == 0) ++sit;
    else if (name.rfind("pose_lie_", 0) == 0) ++lie;
  }
  for (const char* part : {"head", "torso", "upper_arm_l", "lower_arm_l", "upper_arm_r", "lower_arm_r", "upper_leg_l",
                           "lower_leg_l", "upper_leg_r", "lower_leg_r"})
    ordinary += byName.count(part) ? 1 : 0;
  EXPECT_EQ(ordinary, 10);
  EXPECT_EQ(sit, 6);
  EXPECT_EQ(lie, 6);
}

// The furniture is made of boxes, and the renderer both lights a face and chooses its texture's
// projection by the vertex normals: a box whose corners were shared by three faces would shade
// like a ball and show its wallpaper turned near its edges. The round props (cone, key, lamp shade)
// and the stairs' collider slope are the exceptions.
TEST(GeneratedAssetsTest, FurnitureFacesAreFlat) {
  std::vector<fs::path> meshes = filesUnder(kAssets / "meshes" / "house", ".obj");
  for (auto& p : filesUnder(kAssets / "streaming-source" / "meshes", ".obj")) meshes.push_back(p);
  const std::set<std::string> round = {"cone", "key", "ceiling_lamp", "stairs_ramp"};
  int flat = 0;
  for (const fs::path& p : meshes) {
    if (round.count(p.stem().string())) continue;
    SCOPED_TRACE(p.string());
    std::string why;
    MeshPtr m = Mesh::read(p.string(), why);
    ASSERT_TRUE(m) << why;
    int tilted = 0;
    for (const Vector3& n : m->normals())
      if (std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}) < 0.999f) ++tilted;
    EXPECT_EQ(tilted, 0) << "of " << m->normals().size() << " vertex normals";
    ++flat;
  }
  EXPECT_GE(flat, 20);
}

TEST(GeneratedAssetsTest, SoundsAreSmallMonoClipsAndTheLoopsHaveTheirLengths) {
  std::map<std::string, float> loops = {{"chase_music", 6.857f}, {"television", 3.0f}, {"snoring", 3.5f}};
  std::vector<fs::path> sounds = filesUnder(kAssets / "sounds", ".wav");
  std::set<std::string> names;
  for (const fs::path& p : sounds) {
    SCOPED_TRACE(p.string());
    std::string why;
    auto clip = AudioClip::read(p.string(), why);
    ASSERT_TRUE(clip) << why;
    names.insert(clip->name());
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->length(), 0.1f);
    EXPECT_LT(clip->length(), 8.0f);
    if (auto l = loops.find(clip->name()); l != loops.end()) {
      EXPECT_NEAR(clip->length(), l->second, 0.01f);
    }
  }
  for (const char* needed : {"footstep_1", "door_open", "door_close", "lock", "boards", "pickup", "chase_music",
                             "television", "snoring", "catch"})
    EXPECT_TRUE(names.count(needed)) << needed;
}

TEST(GeneratedAssetsTest, PicturesRead) {
  std::vector<fs::path> pictures = filesUnder(kAssets / "textures" / "house", ".png");
  for (auto& p : filesUnder(kAssets / "streaming-source", ".png")) pictures.push_back(p);
  ASSERT_GE(pictures.size(), 6u);
  for (const fs::path& p : pictures) {
    std::string why;
    auto t = Texture::read(p.string(), why);
    ASSERT_TRUE(t) << why;
    EXPECT_GE(t->width(), 16);
  }
}

TEST(GeneratedAssetsTest, TheShippedBundleIsItsSourceFolderPackedWithTheDefaultKeyAndLoads) {
  std::string file = readAll(kAssets / "streaming" / SecureLoader::kFileName);
  std::vector<uint8_t> bytes(file.begin(), file.end());
  xorScramble(bytes.data(), bytes.size(), SecureLoader::kDefaultKey);
  std::vector<bundle::EntryView> entries;
  std::string why;
  ASSERT_TRUE(bundle::read(bytes, entries, why)) << why;

  const fs::path source = kAssets / "streaming-source";
  size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(source)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries.size(), files) << "re-pack: build/tools/halvik-bundle assets/streaming-source assets/streaming/davorezivid.data";
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(std::string(e.data), readAll(source / e.name)) << "the shipped bundle is older than its source folder";
  }

  Log::setEcho(false);
  World world;
  std::vector<std::string> errors;
  ASSERT_TRUE(loadContent(world, kAssets, errors)) << testing::PrintToString(errors);
  auto b = AssetBundle::loadFromMemory(world, bytes, "davorezivid.data", why);
  ASSERT_TRUE(b) << why;
  EXPECT_EQ(b->templateNames(), (std::vector<std::string>{"CoffeeTable", "Sofa", "Television", "TvStand"}));
  Log::setEcho(true);
}

}  // namespace
