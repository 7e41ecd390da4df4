// The local character in the real house, driven headless through an input timeline as
// `halvik --play house --input FILE` drives it.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/SpineWorld.h"
#include "kit/CharacterMotor.h"
#include "kit/FPSController.h"
#include "kit/FirstPersonWorld.h"
#include "kit/PlayRoad.h"
#include "platform/physics/Collider.h"
#include "platform/runner/InputScript.h"
#include "platform/input/Input.h"
#include "platform/interface/Controls.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/SettingsStore.h"
#include "support/RealGame.h"
#include "support/Timelines.h"

using namespace engine;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";

class HouseControlsTest : public spine::SpineTest {
 protected:
  /// `halvik --play house`, run until the character stands on the ground.
  void launchHouse() {
    std::vector<std::string> errors;
    ASSERT_TRUE(testing_support::launchRealPlay(world(), "house", errors)) << testing::PrintToString(errors);
    for (int i = 0; i < 600 && !(character() && motor()->grounded); ++i) frames(1);
    ASSERT_TRUE(character());
    ASSERT_TRUE(motor()->grounded);
    frames(5);
  }
  CharacterSystem* character() { return Halvik::playerManager ? pm().playingCharacter.get() : nullptr; }
  CharacterMotor* motor() { return character()->gameObject().getComponent<CharacterMotor>(); }
  Vector3 position() { return character()->transform().position(); }
  /// Plays timeline lines whose times count from now.
  void play(const std::string& timeline) { ASSERT_EQ(testing_support::playTimelineFromNow(world(), timeline), ""); }

  /// A clear patch of floor far from the house's rooms (walls and steps are added by the tests),
  /// with the character standing at its middle facing +Z.
  void arena() {
    box({100, -0.5f, 100}, {30, 1, 30}, "ArenaFloor");
    character()->transform().setPositionAndRotation({100, 1.05f, 100}, Quaternion::identity());
    motor()->movement.velocity = Vector3::zero();
    frames(10);
    ASSERT_TRUE(motor()->grounded);
  }
  GameObject& box(Vector3 centre, Vector3 size, const std::string& name) {
    return make(name, [&](GameObject& o) {
      o.setLayer(Physics::nameToLayer(world(), "Level"));
      o.transform().setPosition(centre);
      o.addComponent<BoxCollider>().size = size;
    });
  }
  Vector3 feet() { return position() - Vector3(0, 1, 0); }
  FPSController& fps() { return *character()->gameObject().getComponent<FPSController>(); }
  /// Runs `n` frames and counts the frames in which a jump started.
  int jumpsIn(int n) {
    int jumps = 0;
    for (int i = 0; i < n; ++i) {
      frames(1);
      jumps += motor()->jumpedThisFrame();
    }
    return jumps;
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

TEST_F(HouseControlsTest, TheLookAxisTurnsTheCharacterAndWalkingFollowsTheNewFacing) {
  launchHouse();
  arena();
  EXPECT_FLOAT_EQ(fps().sensitivityX, 0.4f) << "the house's settings give the default level";
  play("0 axis Mouse X touch 1\n0.75 axis Mouse X touch 0\n0.75 axis Vertical 1\n");
  seconds(0.75);
  // 45 frames of one look unit: 45 x 0.4 x 5 = 90 degrees to the right.
  EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), character()->transform().forward(), Vector3::up()), 90.0f, 2.5f);
  const Vector3 start = position();
  seconds(1.0);
  const Vector3 moved = position() - start;
  EXPECT_GT(moved.x, 2.5f);
  EXPECT_NEAR(moved.z, 0.0f, 0.15f);
}

TEST_F(HouseControlsTest, AWallStopsTheCharacterAndItSlidesAlong) {
  launchHouse();
  arena();
  box({100, 1.25f, 103}, {20, 2.5f, 0.2f}, "TestWall");  // face at z = 102.9
  play("0 hold W\n0 hold D\n");
  seconds(2.0);
  EXPECT_NEAR(position().z, 102.9f - 0.4f, 0.05f);
  EXPECT_GT(position().x - 100, 2.5f) << "sliding along the wall";
}

TEST_F(HouseControlsTest, SpaceJumpsOncePerPressAndTheCharacterLands) {
  launchHouse();
  arena();
  const float ground = feet().y;
  play("0 hold Space\n2 release Space\n2.2 press Space\n");
  EXPECT_EQ(jumpsIn(120), 1) << "held for two seconds: one jump";
  EXPECT_TRUE(motor()->grounded);
  EXPECT_NEAR(feet().y, ground, 0.02f);
  EXPECT_EQ(jumpsIn(60), 1) << "a second press";
  frames(60);
  EXPECT_TRUE(motor()->grounded);
}

TEST_F(HouseControlsTest, LeftShiftRunsAtOnePointFourTimesTheWalkingSpeed) {
  launchHouse();
  arena();
  play("0 axis Vertical 1\n1 hold LeftShift\n2 release LeftShift\n");
  seconds(0.9);
  const float walking = motor()->movement.velocity.magnitude();
  seconds(1.0);
  const float running = motor()->movement.velocity.magnitude();
  seconds(1.0);
  EXPECT_NEAR(walking, 3.0f, 1e-3f);
  EXPECT_NEAR(running / walking, 1.4f, 1e-3f);
  EXPECT_NEAR(motor()->movement.velocity.magnitude(), walking, 1e-3f) << "back to walking with the key up";
}

TEST_F(HouseControlsTest, AStepUpToTheStepOffsetIsClimbed) {
  launchHouse();
  arena();
  const float step = character()->gameObject().getComponent<CharacterController>()->stepOffset - 0.02f;
  box({100, step / 2, 104}, {4, step, 4}, "TestStep");  // from z = 102
  play("0 hold W\n");
  seconds(2.0);
  EXPECT_NEAR(feet().y, step, 0.03f);
  EXPECT_GT(position().z, 103.0f);
}

TEST_F(HouseControlsTest, AfterTheCharacterIsCaughtTheSameTimelineDrivesTheNewOne) {
  launchHouse();
  play("0 hold W\n");
  seconds(1.0);
  Ref<CharacterSystem> first = pm().playingCharacter;
  // Its body stays where it is lost: behind the hall's spawn point, out of the new one's way.
  first->transform().setPosition({0, 1, -7.4f});
  world().destroy(first->gameObject());  // what the neighbour's catch does
  frames(2);
  ASSERT_FALSE(first);
  for (int i = 0; i < 300 && !(character() && motor()->grounded); ++i) frames(1);
  ASSERT_TRUE(character());
  const Vector3 start = position();
  const Vector3 facing = character()->transform().forward();
  seconds(1.0);
  EXPECT_NEAR(Vector3::dot(position() - start, facing), 3.0f, 0.25f) << "W is still held";
}

TEST_F(HouseControlsTest, TheInteractionRayReachesWhatIsAtArmsLengthButNotWhatIsBehindAWall) {
  launchHouse();
  arena();
  const Vector3 eye = fps().FPSCamera->transform().position();
  first_person::InteractionProbe* near = nullptr;
  first_person::InteractionProbe* hidden = nullptr;
  make("Shelf", [&](GameObject& o) {
    o.transform().setPosition(eye + Vector3(0, 0, 1.5f));
    o.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    near = &o.addComponent<first_person::InteractionProbe>();
  });
  make("Cupboard", [&](GameObject& o) {
    o.transform().setPosition(eye + Vector3(2, 0, 1.5f));
    o.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    hidden = &o.addComponent<first_person::InteractionProbe>();
  });
  box(eye + Vector3(1, 0, 0.75f), {0.6f, 3, 0.6f}, "TestPillar");  // between the eye and the cupboard
  frames(10);
  EXPECT_EQ(near->infos, 10) << "every frame";
  EXPECT_EQ(near->pickups, 0);
  play("0 button Fire3 press\n");
  frames(5);
  EXPECT_EQ(near->pickups, 1) << "once per press";
  EXPECT_EQ(near->pickedBy, "Character_Salary(Clone)");
  // Turn to face the cupboard behind the wall: neither message gets through.
  character()->transform().setRotation(Quaternion::lookRotation(Vector3(2, 0, 1.5f)));
  const int infosBefore = near->infos;
  play("0.1 button Fire3 press\n");
  frames(20);
  EXPECT_EQ(near->infos, infosBefore) << "no longer looked at";
  EXPECT_EQ(hidden->infos + hidden->pickups, 0);
}

TEST_F(HouseControlsTest, TheHousesOnScreenControlsWalkAndUseThroughTouchesAndThePointer) {
  launchHouse();
  arena();
  const Vector3 eye = fps().FPSCamera->transform().position();
  first_person::InteractionProbe* shelf = nullptr;
  make("Shelf", [&](GameObject& o) {
    o.transform().setPosition(eye + Vector3(0, 0, 1.5f));
    o.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    shelf = &o.addComponent<first_person::InteractionProbe>();
  });
  // The Use button sits at the bottom right (1700..1890, 660..830 on the 1920 x 1080 screen).
  play("0 tap 1795 745\n");
  frames(5);
  EXPECT_EQ(shelf->pickups, 1);
  world().destroy(shelf->gameObject());  // out of the way
  // A finger on the move stick (centre 210, 870; full tilt 130 px) pushed straight up.
  Input& in = world().input();
  in.beginTouch(1, {210, 870});
  frames(1);
  in.moveTouch(1, {210, 740});
  const Vector3 start = position();
  seconds(1.0);
  in.endTouch(1);
  EXPECT_GT(position().z - start.z, 2.0f);
  EXPECT_NEAR(position().x, start.x, 0.05f);
  frames(30);
  EXPECT_LT(motor()->movement.velocity.magnitude(), 1e-3f) << "let go, the character stops";
}

TEST_F(HouseControlsTest, TheSettingsScreenOpensFromTheMenuAndFromThePauseMenu) {
  std::vector<std::string> errors;
  ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
  ASSERT_TRUE(world().scenes().loadSceneNow("mainmenu"));
  frames(1);
  GameObject& menuScreen = world().find("SettingsCanvas")->transform().find("Settings")->gameObject();
  ASSERT_FALSE(menuScreen.activeSelf());
  world().find("SettingsButton")->transform().find("Open")->gameObject().getComponent<Button>()->click();
  EXPECT_TRUE(menuScreen.activeSelf());

  restartWorld();
  launchHouse();
  GameObject& screen = world().find("SettingsCanvas")->transform().find("Settings")->gameObject();
  play("0 press Escape\n0.1 click Settings\n");
  seconds(0.3);
  EXPECT_TRUE(screen.activeSelf());
  // The level chosen there reaches the character's look.
  screen.transform().find("Level5")->gameObject().getComponent<Button>()->click();
  frames(1);
  EXPECT_FLOAT_EQ(world().settings().getFloat("sensdata"), 5.0f);
  EXPECT_FLOAT_EQ(fps().sensitivityX, 0.6f);
}

}  // namespace
