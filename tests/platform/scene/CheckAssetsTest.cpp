// The template library and the check command: all or nothing, every error of every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "SceneTestTypes.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

using namespace engine;
using namespace scene_test;

namespace {

// Writes broken templates, scenes and build lists into a temporary assets folder and checks the
// error lines that come back. loadContent must create nothing when one template file is bad,
// checkAssets must go through every scene and template and report each fault once, and a
// JsonSceneSource must report a bad build list by itself. The tests look for parts of lines and
// then compare the number of lines, so an extra or repeated error fails them too.
bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Used only for failure messages, so that a failed check prints all the errors that were really
// given.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST_F(SceneFilesTest, ABrokenTemplateLibraryCreatesNoTemplateAndNamesEveryFault) {
  // This file is valid by itself. That its template is missing after the load shows that the
  // faults of the other files hold back the whole library.
  write("templates/Good.json", R"({"template": {"name": "Good", "components": [{"type": "SceneTarget"}]}})");
  write("templates/a/Bad.json", R"({"template": {"name": "Bad", "components": [{"type": "SceneTarget", "hp": "lots"}]}})");
  // The clash is between the names inside the files, not the file names, and it is found across
  // subfolders.
  write("templates/b/Twin.json", R"({"template": {"name": "Good"}})");
  write("templates/c/Cut.json", R"({"template": {"name": )");
  std::vector<std::string> errors;
  EXPECT_FALSE(loadContent(world(), assets(), errors));
  EXPECT_EQ(world().findTemplate("Good"), nullptr);
  EXPECT_EQ(world().findTemplate("Bad"), nullptr);
  EXPECT_TRUE(hasLine(errors, "assets/templates/a/Bad.json: /template/components/0/hp: expected an integer")) << joined(errors);
  EXPECT_TRUE(hasLine(errors, "assets/templates/b/Twin.json: /template/name: a template named \"Good\" is already defined in assets/templates/Good.json"))
      << joined(errors);
  // The cut text is 22 characters long, so the parser runs out of input at column 23.
  EXPECT_TRUE(hasLine(errors, "assets/templates/c/Cut.json: line 1, column 23: syntax error")) << joined(errors);
  // One error for each of the three broken files: no fault causes a second message.
  EXPECT_EQ(errors.size(), 3u) << joined(errors);
  EXPECT_FALSE(world().scenes().knows("first"));  // the source is not registered
}

// A template file that cannot be used at all (here: a link out of the assets folder) fails the
// whole library as a broken one does: nothing is created, not even the sound templates.
TEST_F(SceneFilesTest, ATemplateLeavingTheAssetsFolderFailsTheWholeLibrary) {
  write("templates/Good.json", R"({"template": {"name": "Good", "components": [{"type": "SceneTarget"}]}})");
  const std::filesystem::path outside = assets().parent_path() / "outside";
  std::filesystem::create_directories(outside);
  // The linked file is a valid template, so the only reason to refuse it is where it lies.
  std::ofstream(outside / "Stolen.json") << R"({"template": {"name": "Stolen"}})";
  std::filesystem::create_symlink(outside / "Stolen.json", assets() / "templates" / "Stolen.json");
  std::vector<std::string> errors;
  EXPECT_FALSE(loadContent(world(), assets(), errors));
  EXPECT_EQ(world().findTemplate("Good"), nullptr);
  EXPECT_EQ(world().findTemplate("Stolen"), nullptr);
  ASSERT_EQ(errors.size(), 1u) << joined(errors);
  EXPECT_TRUE(hasLine(errors, "assets/templates/Stolen.json: leaves the assets folder through a symbolic link")) << joined(errors);
}

TEST_F(SceneFilesTest, TheCheckListsEveryErrorOfEverySceneAndTemplate) {
  // The list names a scene that has no file, which the check reports under the path the file would
  // have.
  write("scenes/build.json", R"({"scenes": ["first", "missing"], "layers": {"8": "Player"}})");
  // The object's layer and the prefab add no error here. Player is named by the build list, and
  // Bad is a known template name although its file is broken, so the mood is this scene's only
  // fault.
  scene("first", R"({"objects": [{"name": "A", "layer": "Player",
    "components": [{"type": "SceneProbe", "prefab": {"template": "Bad"}, "mood": "sad"}]}]})");
  // This scene is not in the build list, yet its error is expected below: the check goes by the
  // files in the folder as well as by the list.
  scene("extra", R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
  write("templates/Bad.json", R"({"template": {"name": "Bad", "layer": 40}})");

  std::vector<std::string> errors = checkAssets(assets());
  EXPECT_TRUE(hasLine(errors, "assets/templates/Bad.json: /template/layer: layer 40 is out of range")) << joined(errors);
  EXPECT_TRUE(hasLine(errors, "assets/scenes/first.json: /objects/0/components/0/mood: unknown value \"sad\"")) << joined(errors);
  EXPECT_TRUE(hasLine(errors, "assets/scenes/missing.json: no such file")) << joined(errors);
  EXPECT_TRUE(hasLine(errors, "assets/scenes/extra.json: /objects/0/components/0/type: unknown component type \"Nope\""))
      << joined(errors);
  // The broken template is reported once, in its own file, not again where scenes name it.
  EXPECT_FALSE(hasLine(errors, "no template named")) << joined(errors);
  // The four are the template's layer, the mood, the missing scene file and the unknown type.
  EXPECT_EQ(errors.size(), 4u) << joined(errors);

  write("templates/Bad.json", R"({"template": {"name": "Bad", "layer": 4}})");
  write("scenes/build.json", R"({"scenes": ["first"], "layers": {"8": "Player"}})");
  // The same reference to Bad is now checked against a valid template, so the clean result also
  // covers the reference.
  scene("first", R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "prefab": {"template": "Bad"}}]}]})");
  scene("extra", R"({"objects": []})");
  // Comparing with an empty vector, rather than asking whether it is empty, makes a failure print
  // the lines.
  EXPECT_EQ(checkAssets(assets()), std::vector<std::string>{});
}

TEST_F(SceneFilesTest, ABrokenBuildListIsReportedWithItsLocation) {
  // The layer rows each break a different rule: 2 is built in, Water already belongs to layer 4,
  // and 32 is one past the last layer, 31.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"({"scenes": ["a", "a"]})", "assets/scenes/build.json: /scenes/1: the scene \"a\" is listed twice"},
      {R"({"scenes": ["../up"]})", "assets/scenes/build.json: /scenes/0: expected a scene name"},
      {R"({"scenes": [], "layers": {"2": "Mine"}})", "assets/scenes/build.json: /layers/2: layer 2 is built in (Ignore Raycast)"},
      {R"({"scenes": [], "layers": {"8": "Water"}})", "assets/scenes/build.json: /layers/8: the name \"Water\" is already layer 4's"},
      {R"({"scenes": [], "layers": {"32": "Far"}})", "assets/scenes/build.json: /layers/32: expected a layer number"},
      {R"({"scene": []})", "assets/scenes/build.json: /scene: unknown key \"scene\""},
      {R"(["a"])", "assets/scenes/build.json: top level: expected {\"scenes\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    write("scenes/build.json", c.text);
    // The source is built after the write so that it sees this case's text. No scene has to be
    // prepared or loaded to get the build list's errors.
    JsonSceneSource source(world(), assets());
    EXPECT_TRUE(hasLine(source.buildListErrors(), c.expected)) << joined(source.buildListErrors());
  }
  // A missing build list is an error of its own and does not count as an empty list.
  std::filesystem::remove(assets() / "scenes/build.json");
  JsonSceneSource source(world(), assets());
  EXPECT_TRUE(hasLine(source.buildListErrors(), "assets/scenes/build.json: no such file")) << joined(source.buildListErrors());
}
