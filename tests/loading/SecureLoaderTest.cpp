// The streamed models: the scrambled bundle in the streaming-assets folder is read, unscrambled,
// placed in bundle order with the mobile shader, and every way it can fail leaves one clear
// line and no models.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "loading/SecureLoader.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Application.h"
#include "support/BundleFixture.h"
#include "support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::boxEntries;
using testing_support::scrambled;

namespace {

// The helpers are public because the failure table's lambdas reach them through a SecureLoaderTest
// reference, which protected access would refuse inside a derived test. The folder is a member, so
// it exists by the time the constructor body hands its path to the application.
class SecureLoaderTest : public testing_support::WorldTest {
 public:
  SecureLoaderTest() { world().application().setStreamingAssetsPath(folder.path()); }

  // Creates the folder first, since opening an ofstream does not. The temporary stream closes at
  // the end of the statement, so the bytes are on disk before a loader can look for them. An empty
  // vector leaves a zero-length file, which one failure case needs.
  void writeFile(const std::vector<uint8_t>& bytes, const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / SecureLoader::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // This key scrambles the file, while the one given to runLoader unscrambles it. Passing
  // different values to the two produces the wrong-key case.
  void writeBundle(const std::vector<std::string>& templates, uint8_t key = SecureLoader::kDefaultKey) {
    writeFile(scrambled(bundle::write(boxEntries(templates)), key), folder.path());
  }
  /// Adds a loader and runs frames until its routine has had time to read the file.
  SecureLoader& runLoader(uint8_t key = SecureLoader::kDefaultKey) {
    auto& loader = world().createObject("Loader").addComponent<SecureLoader>();
    // Set after the component is added but before a frame runs, so the loader has to take its key
    // no earlier than its first frame. The 0xC3 case fails if it reads the key sooner.
    loader.key = key;
    // The file is read on a worker thread: wait (a bounded number of frames) for the line.
    const size_t before = log.lines().size();
    // Stops at the first new log line or after 2000 rounds, which is at least 0.4 s of sleeping.
    // If no line comes, the loader is returned anyway and the caller's checks on the log report
    // it.
    for (int i = 0; i < 2000 && log.lines().size() == before; ++i) {
      frames();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The wait ends at the first new line, so one more frame lets the routine finish what it still
    // has to do before the caller compares.
    frames();
    return loader;
  }
  std::vector<LogLine> lines() const { return log.lines(); }

  testing_support::TempDir folder;
};

// Follows one successful load from the log lines to the placed instances, then checks that the
// template is gone while its instances keep working.
TEST_F(SecureLoaderTest, TwoTemplatesArePlacedInBundleOrderWithTheMobileShaderAndTheBundleIsReleased) {
  writeBundle({"Sofa", "TvStand"});
  size_t before = world().activeObjects().size();
  runLoader();

  std::vector<LogLine> expected = {{LogLevel::Info, "Успешно загружен: Sofa"}, {LogLevel::Info, "Успешно загружен: TvStand"}};
  EXPECT_EQ(lines(), expected);
  std::vector<GameObject*> objects = world().activeObjects();
  ASSERT_EQ(objects.size(), before + 3);  // the loader, then the models
  GameObject& sofa = *objects[before + 1];
  GameObject& stand = *objects[before + 2];
  EXPECT_EQ(sofa.name(), "Sofa(Clone)");
  EXPECT_EQ(stand.name(), "TvStand(Clone)");
  EXPECT_EQ(stand.transform().position(), Vector3(1, 0, 2));  // the template's own place, no parent
  EXPECT_EQ(stand.transform().parent(), nullptr);

  const auto* renderer = sofa.getComponent<MeshRenderer>();
  ASSERT_TRUE(renderer && renderer->mesh && renderer->drawnMaterial());
  EXPECT_EQ(renderer->mesh->triangleCount(), 12);
  EXPECT_EQ(renderer->drawnMaterial()->shaderName(), "Mobile/Bumped Diffuse");
  EXPECT_EQ(renderer->sharedMaterial()->shaderName(), "Diffuse");  // only the instance's copy changed
  ASSERT_TRUE(renderer->drawnMaterial()->mainTexture);
  EXPECT_EQ(renderer->drawnMaterial()->mainTexture->width(), 32);

  // The renderer under the inactive child is not one of the "active descendants".
  GameObject& hidden = sofa.transform().child(0)->gameObject();
  // The child is inactive, so the shader swap must pass it by: it still draws with "Standard"
  // although its parent now uses the mobile shader.
  const auto* hiddenRenderer = hidden.getComponent<MeshRenderer>();
  ASSERT_TRUE(hiddenRenderer);
  EXPECT_EQ(hiddenRenderer->drawnMaterial()->shaderName(), "Standard");

  EXPECT_EQ(world().findTemplate("Sofa"), nullptr);  // unloaded, the instances stay
  // Three more frames give a late release time to show: the instance must still hold its mesh
  // after the template has been unloaded.
  frames(3);
  EXPECT_TRUE(sofa.getComponent<MeshRenderer>()->mesh);
}

TEST_F(SecureLoaderTest, EveryFailureWritesItsOneLineAndPlacesNothing) {
  // One row per outcome. The level also tells how many objects to expect, since Info marks the row
  // that succeeds. The texts are fragments because the full line may hold the temporary folder's
  // path, which differs between runs.
  struct Case {
    const char* what;
    std::function<void(SecureLoaderTest&)> prepare;
    uint8_t key;
    LogLevel level;
    std::vector<std::string> contains;
  } cases[] = {
      {"empty file", [](SecureLoaderTest& t) { t.writeFile({}, t.folder.path()); }, SecureLoader::kDefaultKey,
       LogLevel::Error, {"Бандл не создан из памяти: проверьте ключ шифрования или целостность файла", "the file is empty"}},
      {"another key", [](SecureLoaderTest& t) { t.writeBundle({"Sofa"}, 0x11); }, SecureLoader::kDefaultKey,
       LogLevel::Error, {"Бандл не создан из памяти", "davorezivid.data: byte 0: not a bundle"}},
      {"no file", [](SecureLoaderTest&) {}, SecureLoader::kDefaultKey, LogLevel::Error,
       {"Ошибка загрузки файла: cannot read \"", "davorezivid.data\": no such file | Путь: file://"}},
      {"no templates", [](SecureLoaderTest& t) { t.writeBundle({}); }, SecureLoader::kDefaultKey, LogLevel::Warning,
       {"Бандл загружен, но в нём нет ни одного шаблона объекта"}},
      {"the key set in the scene", [](SecureLoaderTest& t) { t.writeBundle({"Sofa"}, 0xC3); }, 0xC3, LogLevel::Info,
       {"Успешно загружен: Sofa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The new world needs the folder path again before its loader starts. The folder is emptied as
    // well, or the bundle of an earlier row would still be there for the "no file" row.
    restartWorld();
    world().application().setStreamingAssetsPath(folder.path());
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    c.prepare(*this);
    // Created after the world is restarted and the file prepared, so the count of exactly one line
    // covers the loader's run alone.
    LogCapture capture;
    size_t before = world().activeObjects().size();
    runLoader(c.key);
    std::vector<LogLine> got = capture.lines();
    ASSERT_EQ(got.size(), 1u) << testing::PrintToString(capture.texts());
    EXPECT_EQ(got[0].level, c.level);
    for (const std::string& part : c.contains) EXPECT_NE(got[0].text.find(part), std::string::npos) << got[0].text;
    // The loader itself adds one object. A successful row adds the sofa too, giving before + 2,
    // and a failed row stays at before + 1.
    EXPECT_EQ(world().activeObjects().size(), before + (c.level == LogLevel::Info ? 2 : 1));  // + the loader
  }
}

TEST_F(SecureLoaderTest, TheAddressIsARealFileUrlOnTheDesktopAndUsedAsItIsWhenItHasAScheme) {
  // A folder whose name needs escaping still loads: the address is built, not glued.
  fs::path odd = folder.path() / "Halvik Data #1 100%";
  // In a URL a raw # starts the fragment and a raw % starts an escape, so the file is found only
  // if both are escaped when the address is built and restored when it is read.
  writeFile(scrambled(bundle::write(boxEntries({"Sofa"})), SecureLoader::kDefaultKey), odd);
  world().application().setStreamingAssetsPath(odd);
  runLoader();
  ASSERT_EQ(log.texts(), std::vector<std::string>{"Успешно загружен: Sofa"});

  struct Case {
    const char* what;
    Platform platform;
    std::string folderPath;
    std::string address;  // what the error line names
    std::string why;
  } cases[] = {
      {"plain desktop folder", Platform::Desktop, "/no/such/folder", "file:///no/such/folder/davorezivid.data",
       "no such file"},
      {"an address already", Platform::Desktop, "https://cdn.example/models",
       "https://cdn.example/models/davorezivid.data", "unsupported address scheme \"https\""},
      {"a phone keeps its path", Platform::Phone, "/no/such/folder", "/no/such/folder/davorezivid.data",
       "the address has no scheme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restartWorld();
    world().application().setPlatform(c.platform);
    world().application().setStreamingAssetsPath(c.folderPath);
    LogCapture capture;
    runLoader();
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string line = capture.lines()[0].text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(line.rfind("Ошибка загрузки файла: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
    const std::string tail = " | Путь: " + c.address;
    // Compares the end of the line, so nothing may follow the address. The min keeps the start at
    // 0 when the line is shorter than the tail; without it the unsigned subtraction would wrap and
    // substr would throw.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tail.size())), tail) << line;
  }
}

TEST_F(SecureLoaderTest, StoppingTheRoutineWhileTheFileIsReadReleasesTheRequestAndPlacesNothing) {
  writeBundle({"Sofa"});
  auto& loader = world().createObject("Loader").addComponent<SecureLoader>();
  frames();  // started: the request is out, the routine waits for the next frame
  loader.stopAllRoutines();  // the request dies with the routine (its worker is joined)
  // A routine that outlived the stop would use these frames to place the sofa or write a line, and
  // both are ruled out below.
  frames(5);
  EXPECT_EQ(world().find("Sofa(Clone)"), nullptr);
  EXPECT_TRUE(log.texts().empty()) << testing::PrintToString(log.texts());
}

TEST_F(SecureLoaderTest, TheKeyIsASceneSettingOfOneByte) {
  JsonSceneSource source(world(), dataDir());
  std::vector<std::string> errors;
  EXPECT_TRUE(source.prepareText(R"({"objects": [{"name": "L", "components": [{"type": "SecureLoader", "key": 255}]}]})", "s.json", errors))
      << testing::PrintToString(errors);
  // The values are pasted into the JSON as they stand: one above the range, one below it, a
  // fraction and a quoted string. 255, accepted above, is the upper edge.
  for (const char* bad : {"256", "-1", "1.5", "\"7\""}) {
    // Emptied for each value so that exactly one error can be demanded, naming the key by its path
    // in the scene.
    errors.clear();
    std::string text = std::string(R"({"objects": [{"name": "L", "components": [{"type": "SecureLoader", "key": )") + bad + "}]}]}";
    EXPECT_FALSE(source.prepareText(text, "s.json", errors)) << bad;
    ASSERT_EQ(errors.size(), 1u) << bad;
    EXPECT_NE(errors[0].find("s.json: /objects/0/components/0/key: "), std::string::npos) << errors[0];
  }
}

}  // namespace
