#pragma once
// Test-only components and field types for the scene loader tests: one component with a field
// of every kind the loader writes, a component to be referred to (with a derived type and two
// operations), a button-like panel with operation bindings, a component that records its wake,
// and two asset types (a sound that reads its file, a named shader).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/scene/OperationBinding.h"
#include "support/TestWorld.h"

namespace scene_test {

enum class Mood { calm, alert, chase };

struct Tuning {
  float speed = 2.5f;  // m/s
  int count = 3;
  Mood mood = Mood::calm;
  std::vector<engine::Vector3> points{{1, 0, 0}};
};

struct Settings {
  bool flag = false;
  Tuning inner;
};

/// A sound read from a file under assets/; files whose text starts with "bad" do not read.
struct TestClip {
  std::string path;
  std::string text;
};

struct TestShader {
  std::string name;
};

class Target : public engine::Component {
 public:
  int hp = 10;
  int hits = 0;
  void Hit() { ++hits; }
  void Say(std::string) {}
};

class LoudTarget : public Target {
 public:
  float volume = 1;
};

class Probe : public engine::Component {
 public:
  bool b = true;
  int i = 7;
  float f = 1.5f;
  std::string s = "default";
  engine::Vector2 v2{1, 2};
  engine::Vector3 v3{1, 2, 3};
  engine::Quaternion q;
  engine::Color c = engine::Color::white();
  engine::Rect r{0, 0, 10, 10};
  engine::LayerMask mask = engine::LayerMask::layer(0);
  Mood mood = Mood::alert;
  Settings settings;
  std::vector<int> ints{1, 2};
  std::vector<Tuning> tunings;
  std::vector<engine::Ref<engine::GameObject>> objects;
  engine::Ref<engine::GameObject> other;
  engine::Ref<engine::GameObject> prefab;
  engine::Ref<Target> target;
  TestClip clip;
  TestShader shader;
};

class Panel : public engine::Component {
 public:
  std::vector<engine::OperationBinding> onClick;
};

/// Records the order of wakes and the value its field had then.
class WakeRecorder : public engine::Component {
 public:
  std::string label = "unset";
  static std::vector<std::string>& log();
  void awake() override { log().push_back(label); }
};

}  // namespace scene_test

template <>
struct engine::EnumNames<scene_test::Mood> {
  static const char* typeName() { return "Mood"; }
  static const std::vector<std::pair<std::string, scene_test::Mood>>& values() {
    static const std::vector<std::pair<std::string, scene_test::Mood>> v{
        {"calm", scene_test::Mood::calm}, {"alert", scene_test::Mood::alert}, {"chase", scene_test::Mood::chase}};
    return v;
  }
};

HALVIK_STRUCT(scene_test::Tuning) {
  s.field("speed", &scene_test::Tuning::speed);
  s.field("count", &scene_test::Tuning::count);
  s.field("mood", &scene_test::Tuning::mood);
  s.field("points", &scene_test::Tuning::points);
}

HALVIK_STRUCT(scene_test::Settings) {
  s.field("flag", &scene_test::Settings::flag);
  s.field("inner", &scene_test::Settings::inner);
}

template <>
struct engine::FieldTraits<scene_test::TestClip> {
  static const TypeDesc& desc();
};

template <>
struct engine::FieldTraits<scene_test::TestShader> {
  static const TypeDesc& desc();
};

namespace scene_test {

/// A World plus a temporary assets folder to write content into.
class SceneFilesTest : public testing_support::WorldTest {
 protected:
  SceneFilesTest();
  const std::filesystem::path& assets() const { return assets_; }
  /// Writes `text` to assets/`rel`, creating folders.
  void write(const std::string& rel, const std::string& text);
  /// Writes assets/scenes/<name>.json.
  void scene(const std::string& name, const std::string& text) { write("scenes/" + name + ".json", text); }
  /// loadContent on the fixture's World; fails the test with the errors if any.
  void loadContentOrFail();

 private:
  testing_support::TempDir dir_;
  std::filesystem::path assets_;
};

}  // namespace scene_test
