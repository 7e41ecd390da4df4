// The streamed bundle's container and what is built from it: every entry comes back as written,
// wrong bytes anywhere are caught before anything is used (with the place they were found), and
// a bundle that cannot be built creates nothing.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/bundle/Scramble.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "support/BundleFixture.h"
#include "support/TestWorld.h"

using namespace engine;
using bundle::EntryKind;
using testing_support::boxEntries;

namespace {

using AssetBundleTest = testing_support::WorldTest;

// Builds small bundles in memory from boxEntries, spoils them in one way at a time, and checks the
// reason given for refusing each. The BundleFormatTest cases work on the container: bundle::write
// makes good bytes, a test changes them, and bundle::read must refuse the result. The
// AssetBundleTest cases change the entries before bundle::write, so the container is well formed
// and AssetBundle::loadFromMemory has to find the fault in what an entry says. Loads that share
// one world depend on a failed load leaving no object or template behind.
void replaceFirst(std::string& s, const std::string& from, const std::string& to) { s.replace(s.find(from), from.size(), to); }

TEST(BundleFormatTest, EntriesComeBackInOrderWithTheirKindsNamesAndBytes) {
  auto entries = boxEntries({"B", "A"});
  // An entry without data, placed last, shows that a zero length still counts as an entry and is
  // not taken for the end of the bundle.
  entries.push_back({EntryKind::Mesh, "meshes/empty.obj", ""});
  std::vector<uint8_t> bytes = bundle::write(entries);
  std::vector<bundle::EntryView> read;
  std::string why;
  ASSERT_TRUE(bundle::read(bytes, read, why)) << why;
  ASSERT_EQ(read.size(), entries.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].kind, entries[i].kind);
    EXPECT_EQ(read[i].name, entries[i].name);
    EXPECT_EQ(read[i].data, entries[i].data);
  }
  EXPECT_EQ(bundle::crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);  // the IEEE check value
}

TEST(BundleFormatTest, EveryTruncationAndEveryFlippedByteIsCaughtWithItsPlace) {
  const std::vector<uint8_t> good = bundle::write(boxEntries({"A", "B"}));
  std::vector<bundle::EntryView> out;
  std::string why;
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_FALSE(bundle::read(cut, out, why)) << "truncated to " << n;
    EXPECT_TRUE(out.empty());
    // rfind from position 0 matches only at the start of the string, so the reason has to open
    // with the place. The second wording is for the cut to 0 bytes, which has no byte to name.
    EXPECT_TRUE(why.rfind("byte ", 0) == 0 || why.rfind("the file is empty", 0) == 0) << why;
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    // XOR with 0x20 turns over one bit, so the byte differs from the good one whatever its value;
    // storing a fixed value could leave some bytes unchanged.
    bad[i] ^= 0x20;
    ASSERT_FALSE(bundle::read(bad, out, why)) << "byte " << i << " flipped";
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  ASSERT_FALSE(bundle::read(longer, out, why));
  EXPECT_NE(why.find("bytes were added"), std::string::npos) << why;
}

// The cases write at fixed offsets: the entry count starts at byte 12 and the first entry at byte
// 32, with its kind at 32, its name length at 34 and 35, the top byte of its data length at 39 and
// its name from 40. Numbers are stored lowest byte first, so 0xFF at 34 and 35 claims a name of
// 65535 bytes. A change to the layout has to move these offsets too.
TEST(BundleFormatTest, AConsistentHeaderOverBadEntriesIsRefusedAtTheEntry) {
  // Checksum sealed after the damage: the entry reader itself must find it.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string expect;
  } cases[] = {
      {"unknown kind", [](std::vector<uint8_t>& b) { b[32] = 9; }, "byte 32: entry 0: unknown entry kind 9"},
      {"name too long", [](std::vector<uint8_t>& b) { b[34] = 0xFF; b[35] = 0xFF; }, "byte 32: entry 0: its name and data"},
      {"data too long", [](std::vector<uint8_t>& b) { b[39] = 0x7F; }, "run past the end of the bundle"},
      {"too many entries", [](std::vector<uint8_t>& b) { b[12] = 0xFF; b[13] = 0xFF; b[14] = 0xFF; }, "byte 12:"},
      {"one entry fewer", [](std::vector<uint8_t>& b) { b[12] -= 1; }, "bytes follow the last of the"},
      {"a name leaving the bundle", [](std::vector<uint8_t>& b) { b[40] = '.'; b[41] = '.'; b[42] = '/'; }, "bad name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = bundle::write(boxEntries({"A"}));
    c.damage(b);
    // With the old checksum the bundle could be refused before its entries are looked at, and the
    // reason would not contain the expected text.
    bundle::sealChecksum(b);
    std::vector<bundle::EntryView> out;
    std::string why;
    EXPECT_FALSE(bundle::read(b, out, why));
    EXPECT_NE(why.find(c.expect), std::string::npos) << why;
  }
}

TEST(BundleFormatTest, UnscramblingOverWordsMatchesTheByteRuleAtEveryAlignmentAndLength) {
  std::vector<uint8_t> base(200);
  std::iota(base.begin(), base.end(), uint8_t{7});
  // Nine offsets give every start within an eight-byte word, and the lengths from 0 up cover runs
  // shorter than a word and each size of tail. Whole buffers are compared, so a write before the
  // range or into the 120 or more bytes after it also fails.
  for (size_t offset = 0; offset < 9; ++offset)
    for (size_t len = 0; len + offset <= 80; ++len) {
      std::vector<uint8_t> fast = base, slow = base;
      xorScramble(fast.data() + offset, len, 0xA5);
      for (size_t i = offset; i < offset + len; ++i) slow[i] ^= 0xA5;
      ASSERT_EQ(fast, slow) << "offset " << offset << " length " << len;
    }
}

// The cases pick entries by position in what boxEntries returns: 0 is the picture, 1 the mesh, 2
// the material, and the template comes last. A new order there would send the damage to the wrong
// entry.
TEST_F(AssetBundleTest, WhatATemplateNamesWrongIsReportedAtItsEntryAndPlaceAndNothingIsCreated) {
  struct Case {
    const char* what;
    std::function<void(std::vector<bundle::Entry>&)> change;
    std::string expect;
  } cases[] = {
      {"mesh outside the bundle",
       [](auto& e) { replaceFirst(e.back().data, "meshes/box.obj", "meshes/sofa.obj"); },
       "davorezivid.data/templates/A.json: /template/components/0/mesh: \"meshes/sofa.obj\": no Mesh of that name in the bundle"},
      {"a material where a mesh goes",
       [](auto& e) { replaceFirst(e.back().data, "meshes/box.obj", "materials/wood.json"); },
       "/template/components/0/mesh: \"materials/wood.json\" is a Material, not a Mesh"},
      {"broken OBJ", [](auto& e) { e[1].data = "v 0 0 0\nf 1 2 x\n"; }, "davorezivid.data/meshes/box.obj:2:"},
      {"broken material", [](auto& e) { e[2].data = R"({"colour": [1, 0, 0]})"; }, "davorezivid.data/materials/wood.json: /colour: unknown key"},
      {"material texture outside its folder", [](auto& e) { e[2].data = R"({"texture": "../wood.png"})"; },
       "davorezivid.data/materials/wood.json: /texture: texture \"../wood.png\" must be a path inside"},
      {"not a picture", [](auto& e) { e[0].data = "GIF"; }, "davorezivid.data/materials/wood.png: not a readable image"},
      {"truncated template JSON", [](auto& e) { e.back().data.resize(e.back().data.size() / 2); },
       "davorezivid.data/templates/A.json: line "},
      {"unknown component", [](auto& e) { e.back().data = R"({"template": {"name": "A", "components": [{"type": "Sofaa"}]}})"; },
       "davorezivid.data/templates/A.json: /template/components/0/type: unknown component type"},
      {"a name the library has", [](auto& e) { e.back().data = R"({"template": {"name": "Library"}})"; },
       "/template/name: a template named \"Library\" is already loaded"},
  };
  // Created before the loop, so it is part of the object count taken in each case, and a bundle
  // template can collide with it by name.
  world().createTemplate("Library");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto entries = boxEntries({"A"});
    c.change(entries);
    size_t objects = world().objectCount();
    std::string why;
    EXPECT_FALSE(AssetBundle::loadFromMemory(world(), bundle::write(entries), "davorezivid.data", why));
    EXPECT_NE(why.find(c.expect), std::string::npos) << why;
    EXPECT_EQ(world().objectCount(), objects);
    // A template left over from one case would also make the next one fail, because its bundle
    // brings a template named "A" again.
    EXPECT_EQ(world().findTemplate("A"), nullptr);
  }
}

TEST_F(AssetBundleTest, TemplatesReferToEachOtherAndToTheProjectsLayersAndUnloadKeepsTheInstances) {
  auto entries = boxEntries({"A"});
  entries.push_back({EntryKind::Template, "templates/Z.json",
                     R"({"template": {"name": "Z", "layer": "Enemy", "components": [{"type": "MeshRenderer", "mesh": "meshes/box.obj"}]}})"});
  std::string why;
  // No layer is called "Enemy" yet, so template Z cannot be resolved and the whole bundle is
  // refused, A included. The same entries load below once layer 9 has the name, which also shows
  // that the first attempt did not leave "A" registered.
  EXPECT_FALSE(AssetBundle::loadFromMemory(world(), bundle::write(entries), "b.data", why));
  EXPECT_NE(why.find("b.data/templates/Z.json: /template/layer"), std::string::npos) << why;

  Physics::setLayerName(world(), 9, "Enemy");
  auto b = AssetBundle::loadFromMemory(world(), bundle::write(entries), "b.data", why);
  ASSERT_TRUE(b) << why;
  EXPECT_EQ(b->templateNames(), (std::vector<std::string>{"A", "Z"}));
  ASSERT_EQ(b->loadAllTemplates().size(), 2u);
  GameObject& z = world().instantiate(*b->loadAllTemplates()[1]);
  EXPECT_EQ(z.layer(), 9);
  b->unload();
  EXPECT_TRUE(b->loadAllTemplates().empty());
  EXPECT_EQ(world().findTemplate("Z"), nullptr);
  // Frames run before the mesh is read, so anything the unload put off to the end of a frame has
  // happened by then. The instance must still hold the box: 6 faces of 2 triangles, 12 in all.
  frames();
  ASSERT_TRUE(z.getComponent<MeshRenderer>()->mesh);
  EXPECT_EQ(z.getComponent<MeshRenderer>()->mesh->triangleCount(), 12);
}

}  // namespace
