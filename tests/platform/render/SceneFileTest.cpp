// The engine's rendering, animation, audio and interface components load from scene files with
// their assets read from the assets folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/interface/Controls.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempDir;
using testing_support::WorldTest;

// Builds a 16-bit mono PCM file with silent samples, two bytes per frame, so the length in seconds
// is frames / rate: wav(1000, 250) lasts 0.25 s.
std::string wav(uint32_t rate, uint32_t frames) {
  std::string s;
  auto le = [&](uint32_t v, int n) {
    // Appends the n lowest bytes of v, lowest first: le(1000, 4) gives e8 03 00 00.
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  s += "RIFF";
  // Counts what follows this field: 36 bytes of tags and format data plus two bytes per sample.
  // For 250 frames that is 536.
  le(36 + frames * 2, 4);
  s += "WAVEfmt ";
  le(16, 4);
  le(1, 2);
  le(1, 2);
  le(rate, 4);
  // Bytes per second and, next, bytes per frame; both follow from one channel of two-byte samples.
  le(rate * 2, 4);
  le(2, 2);
  le(16, 2);
  s += "data";
  le(frames * 2, 4);
  s += std::string(frames * 2, '\0');
  return s;
}

// A menu script for the button and slider bindings.
struct LoadedMenu : Component {
  int played = 0;
  float level = 0;
  void Play() { ++played; }
  void Level(float v) { level = v; }
};
// The names given here are what a scene file writes: the component's name as "type" or
// "component", and the op's name as "op" in a binding.
HALVIK_COMPONENT(LoadedMenu) {
  type.op("Play", &LoadedMenu::Play);
  type.op("Level", &LoadedMenu::Level);
}

class SceneFileTest : public WorldTest {
 protected:
  // Prepares an assets folder with the files the scenes name. scenes/room.json is not among them
  // because load() writes it from the objects a test passes in.
  SceneFileTest() : assets(dir.path() / "assets") {
    put("scenes/build.json", R"({"scenes": ["room"]})");
    put("meshes/box.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nf 1 2 3 4\n");
    put("materials/red.json", R"({"color": [1, 0, 0], "shader": "Mobile/Diffuse"})");
    put("sounds/step.wav", wav(1000, 250));
    // The RIFF and WAVE marks are in place, so the failure has to come from the rest of the file.
    put("sounds/broken.wav", "RIFF....WAVEjunk");
  }
  void put(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories((assets / rel).parent_path());
    std::ofstream(assets / rel, std::ios::binary) << bytes;
  }
  // Wraps the object list in a scene file, then takes two steps: loadContent works on the assets
  // folder and loadSceneNow loads the room. Either may fail, and the messages end up in errors
  // whichever step gave them. The scene file has to be written before both.
  bool load(const std::string& objects, std::string& errors) {
    put("scenes/room.json", R"({"objects": [)" + objects + "]}");
    std::vector<std::string> e;
    if (!loadContent(world(), assets, e)) {
      for (auto& s : e) errors += s + "\n";
      return false;
    }
    return world().scenes().loadSceneNow("room", &errors);
  }
  // Members are initialised in declaration order, so dir must stay above assets, whose initialiser
  // asks it for its path.
  TempDir dir;
  std::filesystem::path assets;
};

TEST_F(SceneFileTest, EngineComponentsAndTheirAssetsLoadFromASceneFile) {
  std::string errors;
  // Both bindings refer to the menu by its id, while the checks below find objects by name. The
  // slider's value 9 lies outside its range of 1 to 5.
  ASSERT_TRUE(load(R"(
    {"name": "Crate", "components": [
      {"type": "MeshRenderer", "mesh": "meshes/box.obj", "material": "materials/red.json"},
      {"type": "AudioSource", "clip": "sounds/step.wav", "volume": 0.5, "playOnAwake": false},
      {"type": "Animator", "defaultState": "Closed", "speed": 2,
       "states": [{"name": "Closed"}, {"name": "Open", "length": 0.5, "loop": false}],
       "parameters": [{"name": "Forward", "type": "Float", "defaultFloat": 0.25}]}]},
    {"name": "Lamp", "components": [{"type": "Light", "lightType": "Spot", "range": 3}]},
    {"name": "Beam", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 9]], "width": 0.02,
                                     "enabled": false}]},
    {"name": "Menu", "id": "menu", "components": [{"type": "LoadedMenu"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "PlayButton", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 10], "sizeDelta": [160, 40]},
        {"type": "Image", "color": "#336699", "fillAmount": 0.5},
        {"type": "Button", "onClick": [{"target": {"ref": "menu"}, "component": "LoadedMenu", "op": "Play"}]}]},
      {"name": "Title", "components": [{"type": "Text", "text": "Сосед", "fontSize": 50, "alignment": "MiddleCenter"}]},
      {"name": "Sens", "components": [{"type": "Slider", "minValue": 1, "maxValue": 5, "value": 9, "wholeNumbers": true,
        "onValueChanged": [{"target": {"ref": "menu"}, "component": "LoadedMenu", "op": "Level", "arg": "2"}]}]}]}
  )", errors)) << errors;

  GameObject* crate = world().find("Crate");
  ASSERT_NE(crate, nullptr);
  auto* mr = crate->getComponent<MeshRenderer>();
  ASSERT_TRUE(mr && mr->mesh && mr->sharedMaterial());
  EXPECT_EQ(mr->mesh->triangleCount(), 2);
  EXPECT_EQ(mr->sharedMaterial()->color, Color::red());
  EXPECT_EQ(mr->sharedMaterial()->shaderName(), "Mobile/Diffuse");
  auto* src = crate->getComponent<AudioSource>();
  ASSERT_TRUE(src && src->clip);
  EXPECT_FLOAT_EQ(src->clip->length(), 0.25f);
  EXPECT_FLOAT_EQ(src->volume, 0.5f);
  auto* anim = crate->getComponent<Animator>();
  // No frame has run yet: the default state is current as soon as the scene is loaded.
  EXPECT_EQ(anim->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(anim->getFloat("Forward"), 0.25f);
  EXPECT_FLOAT_EQ(anim->speed, 2);
  EXPECT_EQ(world().find("Lamp")->getComponent<Light>()->type, LightType::Spot);
  auto* beam = world().find("Beam")->getComponent<LineRenderer>();
  EXPECT_FALSE(beam->enabled());
  EXPECT_EQ(beam->positionCount(), 2);

  auto* button = world().find("PlayButton")->getComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->click());
  EXPECT_EQ(world().find("Menu")->getComponent<LoadedMenu>()->played, 1);
  auto* image = world().find("PlayButton")->getComponent<Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
  auto* title = world().find("Title")->getComponent<Text>();
  EXPECT_EQ(title->text, "Сосед");
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  auto* slider = world().find("Sens")->getComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 5) << "a value beyond the range comes in clamped";
  // The new value 3 triggers the binding, yet Level receives the 2 from the file's "arg",
  // converted from text to float.
  slider->setValue(3);
  EXPECT_FLOAT_EQ(world().find("Menu")->getComponent<LoadedMenu>()->level, 2) << "the binding's own argument";
}

TEST_F(SceneFileTest, ABrokenAssetStopsTheSceneWithAnErrorNamingTheFileAndField) {
  std::string errors;
  // Two objects fail for different reasons, one asset damaged and one absent, so finding both
  // paths shows that loading does not give up at the first error.
  EXPECT_FALSE(load(R"({"name": "Radio", "components": [{"type": "AudioSource", "clip": "sounds/broken.wav"}]},
                       {"name": "Lamp", "components": [{"type": "MeshRenderer", "mesh": "meshes/none.obj"}]})",
                    errors));
  // Each error of the file is logged; the answer sums them up.
  for (const std::string& line : log.texts()) errors += "\n" + line;
  // The path counts from 0: first object, first component, its clip field.
  EXPECT_NE(errors.find("/objects/0/components/0/clip"), std::string::npos) << errors;
  EXPECT_NE(errors.find("broken.wav"), std::string::npos) << errors;
  EXPECT_NE(errors.find("/objects/1/components/0/mesh"), std::string::npos) << errors;
  EXPECT_EQ(world().find("Radio"), nullptr) << "nothing of the scene is created";
}

}  // namespace
}  // namespace engine
