// Broken scene files give an error naming the file and the JSON location, and create nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "SceneTestTypes.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

using namespace engine;
using namespace scene_test;

namespace {

// Runs tables of broken scene texts against a world in which a good scene is already loaded. The
// fixture writes each text to the same scene file, tries to load it, checks that the world is as
// before and returns the error, which the tests compare with the expected file, JSON location and
// message. Further tests read the full error list straight from a JsonSceneSource, check the limit
// on its length, and try scene names that point outside the scenes folder.
const std::string kFile = "broken.json: ";
// The place of the SceneProbe in the scene that probe() builds: second object, first component.
// Rows with a scene text of their own write their location after kFile instead.
const std::string kAt = "broken.json: /objects/1/components/0/";

/// A scene of a plain object (id "plain") and an object with one SceneProbe carrying `fields`.
std::string probe(const std::string& fields) {
  // The text is pasted in after a comma, so it must be one or more complete JSON members without a
  // trailing comma. Plain stands first, at /objects/0, and has no components: rows use it for a
  // near miss of its id and as an object that lacks the wanted component.
  return R"({"objects": [{"name": "Plain", "id": "plain"},
    {"name": "P", "components": [{"type": "SceneProbe", )" + fields + "}]}]}";
}

std::string nested(int depth) {
  // A depth of 2 gives "ints": [[]]. The inner lists stand where integers are expected.
  return probe(R"("ints": )" + std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'));
}

struct BrokenCase {
  const char* what;
  // Written to the file as it stands, so it may be cut short, empty or no JSON at all. Columns in
  // the expected errors count from 1: the truncated text has 25 characters and fails at column 26,
  // and in the row with trailing bytes the second object opens at column 17.
  std::string text;
  std::string expected;  // a part of the error line, from the file name on
};

// Each row holds a single fault, because several would make the returned error a mere summary. The
// number rows sit just past different limits: 1e39 is above the largest float, about 3.4e38, while
// 1e400 does not even fit a double, so the parser's own overflow message is expected. 3000000000
// fits 64 bits but not an int, whose largest value is 2147483647, and 4294967296 is 2 to the power
// of 32, one more than a 32-bit mask can hold.
const BrokenCase kCases[] = {
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "SceneProbee"}]}]})",
     kFile + "/objects/0/components/0/type: unknown component type \"SceneProbee\" (did you mean \"SceneProbe\"?)"},
    {"component without type", R"({"objects": [{"name": "A", "components": [{"i": 1}]}]})",
     kFile + "/objects/0/components/0: missing \"type\""},
    {"unknown field", probe(R"("spead": 1)"), kAt + "spead: unknown field \"spead\" of SceneProbe"},
    {"unknown field in an option group", probe(R"("settings": {"inner": {"sped": 1}})"),
     kAt + "settings/inner/sped: unknown field \"sped\" of scene_test::Tuning (did you mean \"speed\"?)"},
    {"unknown object key", R"({"objects": [{"name": "A", "compnents": []}]})",
     kFile + "/objects/0/compnents: unknown key \"compnents\" in an object (did you mean \"components\"?)"},
    {"object without name", R"({"objects": [{"tag": "A"}]})", kFile + "/objects/0: missing \"name\""},
    {"wrong value type", probe(R"("f": "fast")"), kAt + "f: expected a number, found the string \"fast\""},
    {"wrong value type in a list", probe(R"("ints": [1, true])"), kAt + "ints/1: expected an integer, found true"},
    {"fraction for an int", probe(R"("i": 2.5)"), kAt + "i: expected an integer, found 2.5"},
    {"vector of the wrong size", probe(R"("v3": [1, 2])"), kAt + "v3: expected [x, y, z] (3 numbers), found an array of 2"},
    {"bad colour text", probe(R"("c": "#ff80")"), kAt + "c: expected a colour"},
    {"unknown enumeration value", probe(R"("mood": "clam")"),
     kAt + "mood: unknown value \"clam\" (expected calm, alert, chase)"},
    {"unknown layer name in a mask", probe(R"("mask": ["Default", "Plyer"])"),
     kAt + "mask/1: unknown layer \"Plyer\" (did you mean \"Player\"?)"},
    {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
     kFile + "/objects/0/layer: layer 32 is out of range (0..31)"},
    {"float too large", probe(R"("f": 1e39)"), kAt + "f: 1e+39 is out of range for a float"},
    {"float beyond a double", probe(R"("v2": [0, 1e400])"), kAt + "v2/1: number overflow parsing '1e400'"},
    {"int too large", probe(R"("i": 3000000000)"), kAt + "i: 3000000000 is out of range for an int"},
    {"int beyond 64 bits", probe(R"("i": 123456789012345678901234567890)"), kAt + "i: 1.23456789e+29 is out of range for an int"},
    {"mask too large", probe(R"("mask": 4294967296)"), kAt + "mask: layer mask 4294967296 is out of range"},
    {"unresolved id", probe(R"("other": {"ref": "plian"})"),
     kAt + "other/ref: no object with id \"plian\" in this file (did you mean \"plain\"?)"},
    {"unresolved path", probe(R"("other": {"ref": "/P/Hand"})"),
     kAt + "other/ref: no object at \"/P/Hand\" in this file: \"/P\" has no child named \"Hand\""},
    {"ambiguous path", R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
       {"name": "P", "components": [{"type": "SceneProbe", "other": {"ref": "/Twin"}}]}]})",
     kFile + "/objects/2/components/0/other/ref: the path \"/Twin\" is ambiguous"},
    {"unknown template", probe(R"("prefab": {"template": "Bulet"})"), kAt + "prefab/template: no template named \"Bulet\""},
    {"reference of the wrong shape", probe(R"("other": "plain")"), kAt + "other: expected {\"ref\": "},
    {"component reference to an object without it", probe(R"("target": {"ref": "plain"})"),
     kAt + "target: object \"Plain\" (/objects/0) has no SceneTarget component for this field"},
    {"duplicate id", R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "a"}]})",
     kFile + "/objects/1/id: duplicate id \"a\" (first used at /objects/0/id)"},
    {"duplicate key", R"({"objects": [{"name": "A", "name": "B"}]})",
     kFile + "/objects/0/name: the key \"name\" appears twice in this object"},
    {"absolute asset path", probe(R"("clip": "/etc/hostname")"), kAt + "clip: \"/etc/hostname\": an absolute path"},
    {"asset path stepping out", probe(R"("clip": "sounds/../../outside.wav")"), kAt + "clip: \"sounds/../../outside.wav\": the path steps out with \"..\""},
    {"asset path leaving through a link", probe(R"("clip": "link/secret.wav")"),
     kAt + "clip: \"link/secret.wav\": the path leaves assets/ through a symbolic link"},
    {"missing asset", probe(R"("clip": "sounds/none.wav")"), kAt + "clip: \"sounds/none.wav\": no such file in assets/"},
    {"asset the type cannot read", probe(R"("clip": "sounds/bad.wav")"),
     kAt + "clip: cannot read \"sounds/bad.wav\" as AudioClip: not a sound file"},
    {"unknown shader", probe(R"("shader": "No/Such")"), kAt + "shader: shader \"No/Such\": no shader of that name"},
    {"truncated JSON", R"({"objects": [{"name": "A")", kFile + "line 1, column 26: syntax error while parsing object"},
    {"trailing bytes", R"({"objects": []} {})", kFile + "line 1, column 17: syntax error"},
    {"empty file", "", kFile + "line 1, column 1: syntax error"},
    {"wrong top-level type", "[1, 2]", kFile + "top level: expected a scene {\"objects\": [...]}, found an array of 2"},
    {"unknown top-level key", R"({"objects": [], "objcts": []})", kFile + "/objcts: unknown key \"objcts\""},
    {"objects not an array", R"({"objects": {}})", kFile + "/objects: expected an array of objects, found an object"},
    {"invalid UTF-8", "{\"objects\": [{\"name\": \"A\xff\"}]}", kFile + "line 1, column 25: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
    {"too deep nesting", nested(100), kAt + "ints/0/0/0"},
};

struct BindingCase {
  const char* what;
  // One entry of the panel's onClick array, as a JSON object.
  std::string binding;
  // Starts at onClick; the test puts the file name and the panel's location in front.
  std::string expected;
};

// The ids belong to the scene the test builds around each binding: plain has no components and
// menu has a SceneTarget. Hit takes no argument and Say needs one, so each is tried the wrong way
// round. The SceneLoudTarget row shows that an object with only the base type does not satisfy a
// binding that names the derived one.
const BindingCase kBindingCases[] = {
    {"unknown component", R"({"target": {"ref": "menu"}, "component": "SceneTarge", "op": "Hit"})",
     "onClick/0/component: unknown component type \"SceneTarge\" (did you mean \"SceneTarget\"?)"},
    {"unknown operation", R"({"target": {"ref": "menu"}, "component": "SceneTarget", "op": "Hti"})",
     "onClick/0/op: SceneTarget has no operation \"Hti\" (did you mean \"Hit\"?)"},
    {"argument to an operation without one", R"({"target": {"ref": "menu"}, "component": "SceneTarget", "op": "Hit", "arg": "x"})",
     "onClick/0/op: SceneTarget.Hit takes no argument; remove \"arg\""},
    {"missing argument", R"({"target": {"ref": "menu"}, "component": "SceneTarget", "op": "Say"})",
     "onClick/0/op: SceneTarget.Say takes an argument; give it as \"arg\""},
    {"target without the component", R"({"target": {"ref": "plain"}, "component": "SceneTarget", "op": "Hit"})",
     "onClick/0/target: object \"Plain\" (/objects/0) has no SceneTarget component"},
    {"derived type on a base-type target", R"({"target": {"ref": "menu"}, "component": "SceneLoudTarget", "op": "Hit"})",
     "onClick/0/target: object \"Menu\" (/objects/1) has no SceneLoudTarget component"},
    {"missing target", R"({"component": "SceneTarget", "op": "Hit"})", "onClick/0: missing \"target\""},
};

// Starts each test with the scene "first" active and its object Keeper in the world, so that a
// failed load has something to damage.
class BrokenSceneTest : public SceneFilesTest {
 protected:
  BrokenSceneTest() {
    // Gives the library a real name that the misspelled "Bulet" row comes close to.
    write("templates/Bullet.json", R"({"template": {"name": "Bullet"}})");
    scene("first", R"({"objects": [{"name": "Keeper"}]})");
    auto outside = dataDir() / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "secret.wav") << "RIFF secret";
    // The path link/secret.wav has no ".." in it and leads to a file that exists, so only
    // following the link shows that it leaves the assets. The files and the link are made before
    // the content is loaded.
    std::filesystem::create_directory_symlink(outside, assets() / "link");
    loadContentOrFail();
    EXPECT_TRUE(world().scenes().loadSceneNow("first"));
  }

  /// Loads `text` as scenes/broken.json; returns the error and checks that nothing changed.
  std::string loadBroken(const std::string& text) {
    // The same file is overwritten for each case, so this relies on the loader reading it again on
    // each call.
    scene("broken", text);
    const size_t before = world().objectCount();
    std::string err;
    EXPECT_FALSE(world().scenes().loadSceneNow("broken", &err));
    EXPECT_EQ(world().objectCount(), before) << "a broken scene created objects";
    // An equal count could also come from one scene replacing another of the same size, so Keeper
    // and the active scene's name are checked as well.
    EXPECT_TRUE(world().find("Keeper")) << "the previous scene was unloaded";
    EXPECT_EQ(world().scenes().activeScene().name, "first");
    return err;
  }
};

}  // namespace

TEST_F(BrokenSceneTest, EachKindOfBrokenInputGivesItsErrorAndCreatesNothing) {
  for (const BrokenCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string err = loadBroken(c.text);
    // The expected texts begin with the bare file name, and the folder is added here. A search for
    // a part lets the rows leave out the end of long messages.
    EXPECT_NE(err.find("assets/scenes/" + c.expected), std::string::npos) << err;
    // Some rows spread their scene text over two lines, but the message must still fit on one line
    // of the log.
    EXPECT_EQ(err.find('\n'), std::string::npos) << "one line per error: " << err;
  }
}

TEST_F(BrokenSceneTest, ButtonBindingsAreCheckedAgainstTheRegistry) {
  for (const BindingCase& c : kBindingCases) {
    SCOPED_TRACE(c.what);
    // The order of the objects matters: the rows expect Plain at /objects/0 and Menu at
    // /objects/1, and the panel comes third, hence /objects/2 below.
    std::string err = loadBroken(R"({"objects": [{"name": "Plain", "id": "plain"},
      {"name": "Menu", "id": "menu", "components": [{"type": "SceneTarget"}]},
      {"name": "B", "components": [{"type": "ScenePanel", "onClick": [)" + c.binding + "]}]}]}");
    EXPECT_NE(err.find("assets/scenes/broken.json: /objects/2/components/0/" + c.expected), std::string::npos) << err;
  }
}

TEST_F(BrokenSceneTest, EveryErrorOfAFileIsReportedNotOnlyTheFirst) {
  // Four faults of different kinds: an unknown field, an unknown enumeration value, an unresolved
  // reference and a path that steps out. None of them may stop the search for the others.
  scene("broken", probe(R"("spead": 1, "mood": "clam", "other": {"ref": "nobody"}, "clip": "../x.wav")"));
  // Asking a source directly gives the whole list of errors, while the scene manager returns only
  // one string.
  JsonSceneSource source(world(), assets());
  std::vector<std::string> errors;
  EXPECT_EQ(source.prepare("broken", errors), nullptr);
  ASSERT_EQ(errors.size(), 4u);
  // Through the scene manager: every line logged, the returned error sums them up.
  std::string err = loadBroken(probe(R"("spead": 1, "mood": "clam", "other": {"ref": "nobody"}, "clip": "../x.wav")"));
  EXPECT_EQ(err, "Scene 'broken' was not loaded: 4 errors in assets/scenes/broken.json (listed above)");
  // The list still holds the lines from the direct prepare call, and the manager must have logged
  // the same ones for the same text.
  for (auto& e : errors) EXPECT_TRUE(log.contains(e)) << e;

  // A hopeless file stops at a hundred errors and says so.
  std::string many = R"({"objects": [)";
  // Each object adds one error, since layer 99 is past 31. The first gets no comma in front, which
  // keeps the array valid JSON.
  for (int i = 0; i < 300; ++i) many += std::string(i ? "," : "") + R"({"name": "X", "layer": 99})";
  scene("broken", many + "]}");
  // The vector still holds the four errors from before, and the count below is meant for this call
  // alone.
  errors.clear();
  EXPECT_EQ(source.prepare("broken", errors), nullptr);
  // A hundred errors and the closing line that says the rest are left out.
  ASSERT_EQ(errors.size(), 101u);
  EXPECT_EQ(errors.back(), "assets/scenes/broken.json: more than 100 errors; the rest are not listed");
}

// Scene names that come from content or the settings store (a NextScene field, a stored
// "StartScene") never open a file outside the scenes folder; a bare "name.json" is the scene.
TEST_F(BrokenSceneTest, AScenePathNamedByTheGameIsRefusedAndAFileNameResolvesInsideTheScenesFolder) {
  scene("second", R"({"objects": [{"name": "Second"}]})");
  // The planted file is a valid scene, so a refusal cannot be due to its content.
  std::ofstream(dataDir() / "planted.json") << R"({"objects": [{"name": "Planted"}]})";
  const std::string planted = (dataDir() / "planted.json").string();
  // Goes up from the data folder and back into it by name, so from there it leads to the planted
  // file.
  const std::string relative = "../" + dataDir().filename().string() + "/planted.json";
  // The last name is a bare extension, which leaves no scene name once ".json" is taken off.
  for (const std::string& path : {planted, relative, std::string("scenes/../../planted.json"), std::string(".json")}) {
    // A new capture for each name, so that the count of one error below belongs to this name
    // alone.
    LogCapture cap;
    world().scenes().loadScene(path);
    // loadScene reports nothing to its caller here, so the world runs a step, giving a requested
    // change of scene the chance to happen before the checks.
    world().step(1.0f / 60);
    EXPECT_EQ(world().scenes().activeScene().name, "first") << path;
    EXPECT_FALSE(world().find("Planted")) << path;
    ASSERT_EQ(cap.texts(LogLevel::Error).size(), 1u) << path;
  }
  LogCapture cap;
  // The name carries the terminal sequence that clears the screen, which would act on a terminal
  // showing the log if it were written raw.
  world().scenes().loadScene("bad\x1b[2J.json");
  // No step has run since the call, so the refusal is logged by loadScene itself.
  ASSERT_EQ(cap.texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(cap.texts(LogLevel::Error)[0].find('\x1b'), std::string::npos) << "control bytes are escaped";
  world().scenes().loadScene("second.json");
  world().step(1.0f / 60);
  // The active scene goes by its name without the extension, even though it was asked for as a
  // file name.
  EXPECT_EQ(world().scenes().activeScene().name, "second");
  EXPECT_TRUE(world().find("Second"));
}

TEST_F(BrokenSceneTest, AScenePathLeavingTheAssetsFolderOrNamingNoFileIsRefused) {
  std::string err;
  // A full path with no file behind it: the load fails and the error must name the file.
  EXPECT_FALSE(world().scenes().loadSceneNow((dataDir() / "none.json").string(), &err));
  EXPECT_NE(err.find("none.json: no such file"), std::string::npos) << err;
  EXPECT_FALSE(world().scenes().loadSceneNow("nosuchscene", &err));
  // Two failed loads in a row leave the starting scene in place.
  EXPECT_TRUE(world().find("Keeper"));
}
