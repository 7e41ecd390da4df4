// Typing in the window: a click on the menu's name field, then text from the system's text
// input (Cyrillic included) and Backspace, all through SDL's own event queue under Xvfb, end up
// in the field. The test runs itself again under xvfb-run for the part in the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "WindowRun.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "platform/ui/Gui.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

constexpr const char* kChildEnv = "HALVIK_TEXT_INPUT_RESULT";

const GuiRecord* nameField(World& world) {
  for (const GuiRecord* r : world.gui().findAll(GuiKind::TextField)) return r;
  return nullptr;
}

/// In the window: opens the single-play panel, clicks its name field, types. Writes the field's
/// text before and after to `resultFile`.
int typeInTheWindow(const std::string& resultFile) {
  Log::setEcho(false);
  std::string error;
  DesktopOptions options;
  auto window = DesktopBackend::create(options, error);
  if (!window) return 3;
  testing_support::TempDir data;
  WorldOptions wo;
  wo.dataDir = data.path();
  wo.headless = false;
  World world(wo);
  DesktopBackend* desktop = window.get();
  world.setBackend(std::move(window));
  desktop->attach(world);
  std::vector<std::string> errors;
  if (!loadContent(world, std::string(HALVIK_SOURCE_DIR) + "/assets", errors) ||
      !world.scenes().loadSceneNow(world.scenes().buildList().front()))
    return 4;
  for (int i = 0; i < 900 && !nameField(world); ++i) {
    world.gui().clickButton("Single Player");
    world.step(1.0f / 60.0f);
  }
  const GuiRecord* field = nameField(world);
  if (!field) return 5;
  const std::string before = field->text;
  const Vector2 at = field->rect.center();
  desktop->queuePointerButton(0, true, at);
  world.step(1.0f / 60.0f);
  desktop->queuePointerButton(0, false, at);
  world.step(1.0f / 60.0f);
  desktop->queueText("Иван");
  world.step(1.0f / 60.0f);
  desktop->queueKey(KeyCode::Backspace, true);
  desktop->queueKey(KeyCode::Backspace, false);
  world.step(1.0f / 60.0f);
  desktop->queueText("!");
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
  field = nameField(world);
  std::ofstream(resultFile) << before << "\n" << (field ? field->text : "<no field>") << "\n";
  return 0;
}

TEST(TextInput, TypedTextReachesTheFieldUnderThePointer) {
  if (const char* result = std::getenv(kChildEnv)) std::_Exit(typeInTheWindow(result));
  SKIP_WITHOUT_VIRTUAL_DISPLAY();
  testing_support::TempDir dir;
  const std::string result = (dir.path() / "typed.txt").string();
  std::string out;
  ASSERT_EQ(window_test::runSelfWindowed("TextInput.*", std::string(kChildEnv) + "=" + result, &out), 0) << out;
  std::ifstream in(result);
  std::string before, after;
  std::getline(in, before);
  std::getline(in, after);
  // The last letter went with Backspace (a whole code point, not half of it).
  EXPECT_EQ(after, before + "Ива!");
}

}  // namespace
