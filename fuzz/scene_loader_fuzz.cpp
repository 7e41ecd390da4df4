// libFuzzer target for the scene loader: every input is a scene file. It is checked
// (JsonSceneSource::prepareText); when it passes, it is built into a World and unloaded again.
// Besides crashes and sanitizer reports, the target stops on broken promises of the loader: a
// failing input must say why, every error line must be one line of valid UTF-8 naming the file,
// and a failing input must create nothing.
//
// The fuzz-only components below carry a field of every kind the loader writes, so that inputs
// reach every decoder; the assets folder is a temporary one with a template, a sound file, a
// project layer and a symbolic link that leaves the folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/JsonStrict.h"
#include "platform/scene/OperationBinding.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

using namespace engine;

namespace fuzz {

enum class Pace { slow, steady, fast };

struct Step {
  float length = 1;
  Pace pace = Pace::steady;
  std::vector<Vector3> marks;
};

struct Plan {
  bool loop = false;
  Step first;
  std::vector<Step> steps;
};

struct Clip {
  std::string path;
};

struct Shader {
  std::string name;
};

class FuzzTarget : public Component {
 public:
  int hp = 3;
  void Poke() {}
  void Tell(std::string) {}
};

class FuzzProbe : public Component {
 public:
  bool on = true;
  int count = 1;
  float speed = 1;
  std::string text;
  Vector2 size;
  Vector3 offset;
  Quaternion turn;
  Color tint;
  Rect area;
  LayerMask mask;
  Pace pace = Pace::slow;
  Plan plan;
  std::vector<float> weights;
  std::vector<Ref<GameObject>> links;
  Ref<GameObject> link;
  Ref<FuzzTarget> target;
  Clip clip;
  std::vector<Clip> clips;
  Shader shader;
  std::vector<OperationBinding> onClick;
};

}  // namespace fuzz

HALVIK_ENUM(fuzz::Pace, {{"slow", fuzz::Pace::slow}, {"steady", fuzz::Pace::steady}, {"fast", fuzz::Pace::fast}})

HALVIK_STRUCT(fuzz::Step) {
  s.field("length", &fuzz::Step::length);
  s.field("pace", &fuzz::Step::pace);
  s.field("marks", &fuzz::Step::marks);
}

HALVIK_STRUCT(fuzz::Plan) {
  s.field("loop", &fuzz::Plan::loop);
  s.field("first", &fuzz::Plan::first);
  s.field("steps", &fuzz::Plan::steps);
}

namespace fuzz {

// An asset-like field type: the loader hands `parse` the resolved path (or the shader name).
template <class T>
engine::TypeDesc customDesc(const char* name, const char* kind, bool (*parse)(T&, const std::string&, std::string&)) {
  engine::TypeDesc t;
  t.kind = engine::FieldKind::Custom;
  t.name = name;
  t.customKind = kind;
  t.parseText = [parse](void* f, const std::string& text, std::string& error) {
    return parse(*static_cast<T*>(f), text, error);
  };
  return t;
}

}  // namespace fuzz

template <>
struct engine::FieldTraits<fuzz::Clip> {
  static const TypeDesc& desc() {
    static const TypeDesc d = fuzz::customDesc<fuzz::Clip>("Clip", "AudioClip", [](fuzz::Clip& c, const std::string& path, std::string& error) {
      if (!std::filesystem::is_regular_file(path)) return error = "not a file", false;
      c.path = path;
      return true;
    });
    return d;
  }
};

template <>
struct engine::FieldTraits<fuzz::Shader> {
  static const TypeDesc& desc() {
    static const TypeDesc d = fuzz::customDesc<fuzz::Shader>("Shader", "Shader", [](fuzz::Shader& sh, const std::string& name, std::string&) {
      sh.name = name;
      return true;
    });
    return d;
  }
};

HALVIK_COMPONENT_AS(fuzz::FuzzTarget, FuzzTarget) {
  type.field("hp", &fuzz::FuzzTarget::hp);
  type.op("Poke", &fuzz::FuzzTarget::Poke);
  type.op("Tell", &fuzz::FuzzTarget::Tell);
}

HALVIK_COMPONENT_AS(fuzz::FuzzProbe, FuzzProbe) {
  using P = fuzz::FuzzProbe;
  type.field("on", &P::on);
  type.field("count", &P::count);
  type.field("speed", &P::speed);
  type.field("text", &P::text);
  type.field("size", &P::size);
  type.field("offset", &P::offset);
  type.field("turn", &P::turn);
  type.field("tint", &P::tint);
  type.field("area", &P::area);
  type.field("mask", &P::mask);
  type.field("pace", &P::pace);
  type.field("plan", &P::plan);
  type.field("weights", &P::weights);
  type.field("links", &P::links);
  type.field("link", &P::link);
  type.field("target", &P::target);
  type.field("clip", &P::clip);
  type.field("clips", &P::clips);
  type.field("shader", &P::shader);
  type.field("onClick", &P::onClick);
}

namespace {

struct Environment {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("halvik-fuzz-" + std::to_string(::getpid()));
  std::unique_ptr<World> world;

  Environment() {
    namespace fs = std::filesystem;
    Log::setEcho(false);
    fs::remove_all(dir);
    fs::create_directories(dir / "assets/scenes");
    fs::create_directories(dir / "assets/templates");
    fs::create_directories(dir / "assets/sounds");
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "assets/scenes/build.json") << R"({"scenes": [], "layers": {"8": "Player", "9": "Enemy"}})";
    std::ofstream(dir / "assets/templates/Thing.json")
        << R"({"template": {"name": "Thing", "components": [{"type": "FuzzTarget"}], "children": [{"name": "Part"}]}})";
    std::ofstream(dir / "assets/sounds/a.wav") << "RIFF";
    std::ofstream(dir / "outside/b.wav") << "RIFF";
    fs::create_directory_symlink(dir / "outside", dir / "assets/link");

    world = std::make_unique<World>();
    std::vector<std::string> errors;
    if (!loadContent(*world, dir / "assets", errors)) {
      for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      std::abort();
    }
    world->scenes().registerScene("empty", [](World&) {});
    std::atexit([] { std::filesystem::remove_all(env().dir); });
  }

  static Environment& env();
};

Environment& Environment::env() {
  static Environment e;
  return e;
}

void require(bool ok, const char* promise, const std::string& detail = {}) {
  if (ok) return;
  std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Environment& env = Environment::env();
  World& world = *env.world;
  std::vector<std::string> errors;
  // The source registered on the World is the one loadContent made; a second one over the same
  // folder behaves the same and keeps this target independent of the manager's internals.
  static JsonSceneSource source(world, env.dir / "assets");
  const size_t before = world.objectCount();
  std::unique_ptr<PreparedScene> scene =
      source.prepareText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", errors);

  static const bool verbose = std::getenv("HALVIK_FUZZ_VERBOSE") != nullptr;  // for tending the corpus
  if (verbose) {
    std::fprintf(stderr, "%s\n", scene ? "loads" : "refused:");
    for (auto& e : errors) std::fprintf(stderr, "  %s\n", e.c_str());
  }
  require(scene != nullptr || !errors.empty(), "a failing input says why");
  require(scene == nullptr || errors.empty(), "a passing input has no errors");
  require(world.objectCount() == before, "checking creates nothing");
  for (const std::string& e : errors) {
    require(e.rfind("fuzz.json: ", 0) == 0, "an error names the file", e);
    require(e.find('\n') == std::string::npos, "an error is one line", e);
    require(scenefile::safeText(e) == e, "an error is valid UTF-8 without control characters", e);
  }
  if (scene) {
    scene->build(world);
    world.step(1.0f / 60);
    world.scenes().loadSceneNow("empty");
  }
  return 0;
}
