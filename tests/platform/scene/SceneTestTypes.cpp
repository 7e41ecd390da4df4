/*
 * Gives the test components and asset types the names, fields and operations that scene JSON can
 * use, and sets up the temporary assets folder the tests load from. An asset type is described by
 * a TypeDesc whose parseText turns text into a field value or returns false with an error. The
 * fixture's constructor writes the build list and sounds; a test then adds its own files with
 * write or scene and calls loadContentOrFail.
 */
#include "SceneTestTypes.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/scene/SceneLoader.h"

using namespace scene_test;

namespace {

// The parse callback gets its field as an untyped pointer, so it must cast to exactly the type
// whose FieldTraits returns this description.
engine::TypeDesc customDesc(const char* name, const char* kind,
                            std::function<bool(void*, const std::string&, std::string&)> parse) {
  engine::TypeDesc t;
  t.kind = engine::FieldKind::Custom;
  t.name = name;
  t.customKind = kind;
  t.parseText = std::move(parse);
  return t;
}

}  // namespace

const engine::TypeDesc& engine::FieldTraits<TestClip>::desc() {
  static const TypeDesc d = customDesc("TestClip", "AudioClip", [](void* field, const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that did not open leaves the stream failed, so the test after reading covers that as
    // well as the "bad" prefix. The field is assigned only past this point and keeps its old value
    // on failure. An empty file is accepted, with empty text.
    if (!in || ss.str().rfind("bad", 0) == 0) {
      error = "not a sound file";
      return false;
    }
    *static_cast<TestClip*>(field) = TestClip{path, ss.str()};
    return true;
  });
  return d;
}

const engine::TypeDesc& engine::FieldTraits<TestShader>::desc() {
  static const TypeDesc d = customDesc("TestShader", "Shader", [](void* field, const std::string& name, std::string& error) {
    if (name == "No/Such") {
      error = "no shader of that name";
      return false;
    }
    static_cast<TestShader*>(field)->name = name;
    return true;
  });
  return d;
}

// One list serves the whole process, so entries outlive a test until the fixture's constructor
// clears them.
std::vector<std::string>& WakeRecorder::log() {
  static std::vector<std::string> l;
  return l;
}

HALVIK_COMPONENT_AS(scene_test::Target, SceneTarget) {
  type.field("hp", &Target::hp);
  type.op("Hit", &Target::Hit);
  type.op("Say", &Target::Say);
}

HALVIK_COMPONENT_AS(scene_test::LoudTarget, SceneLoudTarget) {
  // This brings in the base's registrations, so "hp" can be set on a SceneLoudTarget in a scene.
  type.inherits<scene_test::Target>();
  type.field("volume", &LoudTarget::volume);
}

HALVIK_COMPONENT_AS(scene_test::Probe, SceneProbe) {
  type.field("b", &Probe::b);
  type.field("i", &Probe::i);
  type.field("f", &Probe::f);
  type.field("s", &Probe::s);
  type.field("v2", &Probe::v2);
  type.field("v3", &Probe::v3);
  type.field("q", &Probe::q);
  type.field("c", &Probe::c);
  type.field("r", &Probe::r);
  type.field("mask", &Probe::mask);
  type.field("mood", &Probe::mood);
  type.field("settings", &Probe::settings);
  type.field("ints", &Probe::ints);
  type.field("tunings", &Probe::tunings);
  type.field("objects", &Probe::objects);
  type.field("other", &Probe::other);
  type.field("prefab", &Probe::prefab);
  type.field("target", &Probe::target);
  type.field("clip", &Probe::clip);
  type.field("shader", &Probe::shader);
}

HALVIK_COMPONENT_AS(scene_test::Panel, ScenePanel) { type.field("onClick", &Panel::onClick); }

HALVIK_COMPONENT_AS(scene_test::WakeRecorder, SceneWakeRecorder) { type.field("label", &WakeRecorder::label); }

namespace scene_test {

// assets_ is built from dir_, which works because the class declares dir_ first.
SceneFilesTest::SceneFilesTest() : assets_(dir_.path() / "assets") {
  std::filesystem::create_directories(assets_ / "scenes");
  write("scenes/build.json", R"({"scenes": ["first", "second"], "layers": {"8": "Player", "9": "Enemy"}})");
  write("sounds/ping.wav", "RIFF ping");
  write("sounds/bad.wav", "bad data");
  WakeRecorder::log().clear();
}

void SceneFilesTest::write(const std::string& rel, const std::string& text) {
  auto p = assets_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The ASSERT leaves only this function, so a calling test goes on to its next statement after a
// failure here.
void SceneFilesTest::loadContentOrFail() {
  std::vector<std::string> errors;
  bool ok = engine::loadContent(world(), assets_, errors);
  std::string all;
  for (auto& e : errors) all += e + "\n";
  ASSERT_TRUE(ok) << all;
}

}  // namespace scene_test
