// Character presets as scene files write them: the picture is a texture of the assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/CharacterManager.h"
#include "platform/core/World.h"
#include "platform/render/Asset.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using CharacterPresetTest = testing_support::WorldTest;

// The signature and header chunk of a 32 x 16 PNG: all a texture reads of its file.
void writePng(const std::filesystem::path& p) {
  // The temporary folder has no textures folder yet, and opening the file would fail without it.
  std::filesystem::create_directories(p.parent_path());
  // The array is unsigned because 0x89 does not fit a signed char inside braces; write() takes a
  // char pointer, hence the cast.
  const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   32,  0,    0,    0,    16,   8, 6, 0, 0,  0,   0,   0,   0, 0, 0, 0};
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(CharacterPresetTest, IconIsATextureOfTheAssetsFolderAndAMissingPictureIsReportedAtItsPlace) {
  // A texture cached by an earlier test must not answer for the file written here.
  clearAssetCache();
  testing_support::TempDir assets;
  writePng(assets.path() / "textures" / "salary.png");
  JsonSceneSource source(world(), assets.path());
  // Puts the picture's path into otherwise identical scene text, so the good and the bad scene
  // differ in nothing else.
  auto scene = [](const char* icon) {
    return std::string(R"({"objects": [{"name": "Halvik", "components": [{"type": "CharacterManager",
      "CharacterPresets": [{"Name": "Salary", "Icon": ")") + icon + R"("}]}]}]})";
  };

  std::vector<std::string> errors;
  // Preparing only checks the text and collects errors; the objects come into the world with
  // build(), inside the batch.
  auto good = source.prepareText(scene("textures/salary.png"), "menu.json", errors);
  ASSERT_TRUE(good) << testing::PrintToString(errors);
  world().beginBatch();
  good->build(world());
  world().endBatch();
  const CharacterManager* characters = world().findObjectOfType<CharacterManager>();
  ASSERT_TRUE(characters && characters->CharacterPresets.size() == 1);
  const TexturePtr& icon = characters->CharacterPresets[0].Icon;
  ASSERT_TRUE(icon);
  // The texture is named after its file, without folder or extension.
  EXPECT_EQ(icon->name(), "salary");
  EXPECT_EQ(icon->width(), 32);

  // Emptied so that the count below covers only the second scene.
  errors.clear();
  EXPECT_FALSE(source.prepareText(scene("textures/nobody.png"), "menu.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  // The error gives the scene's name and the path inside its JSON down to the Icon field, so an
  // author can find the entry.
  EXPECT_NE(errors[0].find("menu.json: /objects/0/components/0/CharacterPresets/0/Icon"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("nobody.png"), std::string::npos) << errors[0];
}

// The five presets' templates are made from the salaryman's by tools/make-menu-content; a change
// to the salaryman that is not carried over would give the other presets another character.
std::string shape(const GameObject& o) {
  // Describes a template by component types, child names and nesting, in order. An object with
  // component A and a child Head with component B gives "A,[Head:B,[]]". The name of the root is
  // left out so that differently named templates can match, and field values are not compared.
  std::string out;
  for (const auto& c : o.components()) out += c->typeName() + ",";
  out += "[";
  for (const Transform* child : o.transform().children()) out += child->gameObject().name() + ":" + shape(child->gameObject());
  return out + "]";
}

TEST_F(CharacterPresetTest, EveryPresetTemplateIsTheSalarymansUnderItsOwnName) {
  std::vector<std::string> errors;
  // Loads the assets folder of the source tree, so the test checks the real templates and not
  // copies made for it.
  ASSERT_TRUE(loadContent(world(), std::filesystem::path(HALVIK_SOURCE_DIR) / "assets", errors))
      << testing::PrintToString(errors);
  const GameObject* salary = world().findTemplate("Character_Salary");
  ASSERT_NE(salary, nullptr);
  for (const char* name : {"Character_Policeman", "Character_Farmer", "Character_NuNew", "Character_Doctor"}) {
    const GameObject* preset = world().findTemplate(name);
    ASSERT_NE(preset, nullptr) << name;
    EXPECT_EQ(shape(*preset), shape(*salary)) << name << ": run tools/make-menu-content";
    // Tags are not part of shape(), so the root's tag is compared separately.
    EXPECT_EQ(preset->tag(), salary->tag()) << name;
  }
}

}  // namespace
