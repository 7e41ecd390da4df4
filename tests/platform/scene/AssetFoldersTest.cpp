// Several assets folders (--assets DIR given more than once, the project's assets last): a level
// folder brings its own scenes, templates and files, and what it does not have comes from the
// project; each folder keeps its own confinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "SceneTestTypes.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace scene_test;
namespace fs = std::filesystem;

namespace {

// Builds a level folder beside the project's assets and loads content through both, the level
// first. One helper writes files into the level folder, another loads a one-probe scene from it
// and turns the outcome, clip text or error, into a single string that the tests compare. The
// tests cover which folder wins for files, templates and build lists, and the check of one scene
// file that lies outside the assets.
class AssetFoldersTest : public SceneFilesTest {
 protected:
  AssetFoldersTest() : level_(dir_.path() / "level") { fs::create_directories(level_); }
  void writeLevel(const std::string& rel, const std::string& text) {
    fs::create_directories((level_ / rel).parent_path());
    std::ofstream(level_ / rel, std::ios::binary) << text;
  }
  // The order is the priority: the first folder that has a file wins, so the level stands before
  // the project.
  std::vector<fs::path> folders() const { return {level_, assets()}; }
  // Loads `scene` through both folders and gives the probe's clip text, or the errors.
  std::string clipOf(const std::string& sceneText) {
    // The scene always goes into the level folder, which is why the expected errors start with
    // level/scenes/probe.json even when the clip is looked for in both folders.
    writeLevel("scenes/probe.json", sceneText);
    std::vector<std::string> errors;
    // This helper runs once per case, so the world is restarted before the content is loaded
    // again.
    restartWorld();
    if (!loadContent(world(), folders(), errors)) return "error: " + errors.front();
    std::string err;
    if (!world().scenes().loadSceneNow("probe", &err)) return "error: " + err;
    // The scene text must hold a SceneProbe, because the search result is used directly.
    return world().findObjectOfType<Probe>()->clip.text;
  }

  // Must stay declared before level_: members are built in declaration order, and the constructor
  // derives level_ from dir_.path().
  testing_support::TempDir dir_;
  fs::path level_;
};

std::string probeWithClip(const std::string& path) {
  return R"({"objects": [{"name": "P", "components": [{"type": "SceneProbe", "clip": ")" + path + R"("}]}]})";
}

TEST_F(AssetFoldersTest, APathIsTakenFromTheFirstFolderThatHasIt) {
  write("sounds/both.wav", "project's");
  writeLevel("sounds/both.wav", "level's");
  writeLevel("sounds/own.wav", "level only");
  fs::create_directories(level_ / "sounds");
  // The link points into the project's assets, which is itself one of the searched folders. It is
  // still refused, because a path may not leave the folder it was found in.
  fs::create_symlink(assets() / "sounds" / "ping.wav", level_ / "sounds" / "escape.wav");
  const std::pair<const char*, const char*> cases[] = {
      {"sounds/own.wav", "level only"},
      {"sounds/both.wav", "level's"},
      {"sounds/ping.wav", "RIFF ping"},  // only the project has it
      {"sounds/escape.wav", "error: level/scenes/probe.json: /objects/0/components/0/clip: \"sounds/escape.wav\": the path leaves level/ through a symbolic link"},
      {"sounds/none.wav", "error: level/scenes/probe.json: /objects/0/components/0/clip: \"sounds/none.wav\": no such file in level/ or assets/"},
  };
  for (auto [path, expected] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(clipOf(probeWithClip(path)), expected);
  }
}

TEST_F(AssetFoldersTest, ALevelFolderReplacesTemplatesByNameAndAddsLayersButKeepsTheProjectsScenes) {
  write("templates/Box.json", R"({"template": {"name": "Box", "components": [{"type": "SceneTarget", "hp": 1}]}})");
  write("templates/Crate.json", R"({"template": {"name": "Crate", "layer": "Enemy"}})");
  // The file name differs from the project's Box.json on purpose: the replacement goes by the name
  // inside the template, and hp 2 instead of 1 tells which one won.
  writeLevel("templates/MyBox.json", R"({"template": {"name": "Box", "components": [{"type": "SceneTarget", "hp": 2}]}})");
  std::vector<std::string> errors;
  ASSERT_TRUE(loadContent(world(), folders(), errors)) << testing::PrintToString(errors);
  ASSERT_NE(world().findTemplate("Box"), nullptr);
  EXPECT_EQ(world().findTemplate("Box")->getComponent<Target>()->hp, 2);
  EXPECT_NE(world().findTemplate("Crate"), nullptr);
  // The level has no build list yet, so the project's list stays in force.
  EXPECT_EQ(world().scenes().buildList(), (std::vector<std::string>{"first", "second"}));

  // A level folder with a build list of its own plays that list; it may name a free layer, not
  // rename the project's.
  writeLevel("scenes/build.json", R"({"scenes": ["mine"], "layers": {"12": "Doors", "9": "Enemy"}})");
  restartWorld();
  errors.clear();
  ASSERT_TRUE(loadContent(world(), folders(), errors)) << testing::PrintToString(errors);
  EXPECT_EQ(world().scenes().buildList(), std::vector<std::string>{"mine"});
  writeLevel("scenes/build.json", R"({"scenes": ["mine"], "layers": {"9": "Baddies"}})");
  restartWorld();
  errors.clear();
  EXPECT_FALSE(loadContent(world(), folders(), errors));
  EXPECT_EQ(errors, std::vector<std::string>{
                        "level/scenes/build.json: /layers/9: layer 9 is already named \"Enemy\" by another assets folder's build list"});
}

TEST_F(AssetFoldersTest, CheckingOneOutsideSceneFileChecksOnlyItWithTheLibrary) {
  // The unknown type Nope would add an error if this scene were checked, so the count of exactly
  // one below proves that it is skipped.
  scene("first", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");  // not looked at
  write("templates/Box.json", R"({"template": {"name": "Box"}})");
  const fs::path outside = dir_.path() / "mine.json";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before checkAssets reads it.
  std::ofstream(outside) << R"({"objects": [{"name": "B", "components": [{"type": "SceneProbe", "prefab": {"template": "Bx"}}]}]})";
  const auto errors = checkAssets({assets()}, outside);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_EQ(errors[0], outside.string() +
                           ": /objects/0/components/0/prefab/template: no template named \"Bx\" (did you mean \"Box\"?)");
  // Opening the file again truncates it, so only the corrected text remains.
  std::ofstream(outside) << R"({"objects": [{"name": "B", "components": [{"type": "SceneProbe", "prefab": {"template": "Box"}}]}]})";
  EXPECT_EQ(checkAssets({assets()}, outside), std::vector<std::string>{});
}

}  // namespace
