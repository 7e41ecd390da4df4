// The local character in the real house, driven headless through an input timeline as
// `halvik --play house --input FILE` drives it.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/SpineWorld.h"
#include "kit/CharacterMotor.h"
#include "kit/FPSController.h"
#include "kit/PlayRoad.h"
#include "platform/physics/Collider.h"
#include "platform/runner/InputScript.h"
#include "platform/scene/SceneLoader.h"

using namespace engine;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";

class HouseControlsTest : public spine::SpineTest {
 protected:
  /// `halvik --play house`, run until the character stands on the ground.
  void launchHouse() {
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
    ASSERT_TRUE(world().scenes().loadSceneNow(world().scenes().buildList().at(0)));
    beginPlayRoad(world(), "house");
    for (int i = 0; i < 600 && !(character() && motor()->grounded); ++i) frames(1);
    ASSERT_TRUE(character());
    ASSERT_TRUE(motor()->grounded);
    frames(5);
  }
  CharacterSystem* character() { return Halvik::playerManager ? pm().playingCharacter.get() : nullptr; }
  CharacterMotor* motor() { return character()->gameObject().getComponent<CharacterMotor>(); }
  Vector3 position() { return character()->transform().position(); }
  /// Plays timeline lines whose times count from now.
  void play(const std::string& timeline) {
    std::string text;
    double now = world().time().time;
    std::istringstream in(timeline);
    for (std::string line; std::getline(in, line);) {
      double t = 0;
      int used = 0;
      if (std::sscanf(line.c_str(), "%lf%n", &t, &used) != 1) continue;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.4f", now + t);
      text += buf + line.substr(static_cast<size_t>(used)) + "\n";
    }
    InputScriptResult r = parseInputScript(text, "timeline");
    ASSERT_EQ(r.error, "");
    world().system<InputScriptPlayer>().setEvents(r.events);
  }
};

TEST_F(HouseControlsTest, HoldingForwardForThreeSecondsWalksAlongTheFacing) {
  launchHouse();
  const Vector3 start = position();
  const Vector3 facing = character()->transform().forward();
  play("0 hold W\n3 release W\n");
  seconds(3.0);
  const Vector3 moved = position() - start;
  // The keyboard axis ramps to 1 in 1/3 s (half of that time's distance is lost), the motor then
  // walks at 3 m/s: 3 x (3 - 1/6) = 8.5 m; acceleration and frame rounding stay within 0.15 m.
  const float walkSpeed = motor()->movement.maxForwardSpeed;
  EXPECT_NEAR(Vector3::dot(moved, facing), walkSpeed * (3.0f - 1.0f / 6.0f), 0.15f);
  EXPECT_NEAR(Vector3::projectOnPlane(moved, facing).magnitude(), 0.0f, 0.02f) << "no drift sideways or up";
  EXPECT_TRUE(motor()->grounded);
}

}  // namespace
