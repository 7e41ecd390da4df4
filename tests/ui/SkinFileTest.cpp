// Interface skins written as files and named from scene files: one shared skin per file, and a
// broken skin file stops the scene with an error that names the file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"
#include "ui/StyleManager.h"

namespace {

namespace fs = std::filesystem;

// Each test writes JSON files under a temporary asset folder, loads them through the engine's
// content and scene loaders, and checks the StyleManager that results. The fixture's constructor
// lays down a scene list and one scene, menu, whose StyleManager names ui/menu.skin.json. A test
// therefore has to write that skin file before it calls load(). One test reads the loaded values
// back, the other feeds in broken files and expects no StyleManager at all.
class SkinFileTest : public testing_support::WorldTest {
 protected:
  // The folders come first because an ofstream does not create missing directories, and write()
  // does not report a failed open.
  SkinFileTest() : assets_(dataDir() / "assets") {
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    fs::create_directories(assets_ / "ui");
    write("scenes/build.json", R"({"scenes": ["menu"]})");
    // The same path is listed twice so a test can compare GetSkin(0) with GetSkin(1).
    write("scenes/menu.json", R"({"objects": [{"name": "Styles", "components": [
        {"type": "StyleManager", "Skins": ["ui/menu.skin.json", "ui/menu.skin.json"]}]}]})");
  }
  // The temporary stream closes at the end of the statement, so the full text is on disk before a
  // loader reads it. An existing file is replaced.
  void write(const std::string& rel, const std::string& text) { std::ofstream(assets_ / rel) << text; }
  bool load(std::string& error) {
    std::vector<std::string> errors;
    // Messages from this step stay in the local list; only the scene load fills the caller's
    // error.
    if (!engine::loadContent(world(), assets_, errors)) return false;
    return world().scenes().loadSceneNow("menu", &error);
  }
  fs::path assets_;
};

TEST_F(SkinFileTest, ASkinFileGivesEveryFieldThatNamesItTheSameSkin) {
  write("ui/menu.skin.json", R"({"name": "menu", "fontSize": 18,
      "styles": {"label": {"fontSize": 24, "alignment": "MiddleCenter", "textColor": "#ffffff"}},
      "custom": [{"name": "Title", "fontSize": 50}]})");
  std::string error;
  ASSERT_TRUE(load(error)) << error;
  auto* styles = world().findObjectOfType<StyleManager>();
  ASSERT_TRUE(styles);
  auto skin = styles->GetSkin(0);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin, styles->GetSkin(1)) << "one skin object per file";
  EXPECT_EQ(skin->fontSize, 18);
  EXPECT_EQ(skin->label.fontSize, 24);
  EXPECT_EQ(skin->label.alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(skin->label.textColor, engine::Color::white());
  ASSERT_NE(skin->findStyle("Title"), nullptr);
  EXPECT_EQ(skin->findStyle("Title")->fontSize, 50);
}

TEST_F(SkinFileTest, BrokenSkinFilesNameTheFileAndThePlace) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"styles": {"label": {"fontSize": -3}}})", "/styles/label/fontSize"},
      {R"({"styles": {"lable": {}}})", "/styles/lable"},
      {R"({"styles": {"button": {"alignment": "Middle"}}})", "/styles/button/alignment"},
      {R"({"colour": 1})", "/colour"},
      {R"({"custom": [{"fontSize": 10}]})", "/custom/0"},
      {R"({"fontSize": 18)", "not valid JSON"},
      // A key from the file reaches the log escaped: no raw control byte.
      {"{\"col\\u001b[2Jour\": 1}", "/col\\\\x1b[2Jour"},  // printed: the backslash doubled
  };
  for (auto [text, where] : cases) {
    SCOPED_TRACE(text);
    write("ui/menu.skin.json", text);
    std::string error;
    EXPECT_FALSE(load(error));
    // The file name and the place may be in the returned error or in the log, so both are searched
    // as one string.
    const std::string all = error + testing::PrintToString(log.texts());
    EXPECT_NE(all.find("menu.skin.json"), std::string::npos) << all;
    EXPECT_NE(all.find(where), std::string::npos) << all;
    EXPECT_EQ(world().findObjectOfType<StyleManager>(), nullptr) << "nothing of the scene is created";
    // Without this, text logged for one case could satisfy the searches of the next.
    log.clear();
  }
}

}  // namespace
