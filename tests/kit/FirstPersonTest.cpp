// The kit's first-person controller: motor, look, camera rig view and interaction ray.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/FirstPersonWorld.h"

using namespace engine;
using first_person::FirstPersonTest;
using first_person::InteractionProbe;

namespace {

TEST_F(FirstPersonTest, WalkingSpeedFollowsTheDirectionAndBoostLastsOnlyTheFrameItIsAskedFor) {
  floor();
  GameObject& c = character();
  settle(c);
  struct Case {
    const char* what;
    Vector3 input;
    float boost;
    Vector3 velocity;  // m/s once at speed, world axes (the character faces +Z)
  };
  const Case cases[] = {
      {"forward", {0, 0, 1}, 1.0f, {0, 0, 3}},
      {"backwards is slower", {0, 0, -1}, 1.0f, {0, 0, -2}},
      {"sideways", {1, 0, 0}, 1.0f, {3, 0, 0}},
      {"half a stick is half the speed", {0, 0, 0.5f}, 1.0f, {0, 0, 1.5f}},
      {"a long input is cut to length 1", {0, 0, 5}, 1.0f, {0, 0, 3}},
      {"boost", {0, 0, 1}, 1.4f, {0, 0, 4.2f}},
  };
  for (const Case& k : cases) {
    walk(c, k.input, 30, k.boost);
    EXPECT_LT((motorOf(c).movement.velocity - k.velocity).magnitude(), 1e-3f) << k.what << ": " << motorOf(c).movement.velocity;
  }
  // The frame after the last boost is asked for, the motor heads back to walking speed.
  walk(c, {0, 0, 1}, 1);
  EXPECT_LT(motorOf(c).movement.velocity.z, 4.2f);
  walk(c, {0, 0, 1}, 30);
  EXPECT_LT((motorOf(c).movement.velocity - Vector3(0, 0, 3)).magnitude(), 1e-3f);
  EXPECT_FLOAT_EQ(motorOf(c).boostMultiplier, 1.0f);
}

TEST_F(FirstPersonTest, AJumpInputHeldDownJumpsOnceAndTheCharacterLands) {
  floor();
  GameObject& c = character();
  settle(c);
  const float ground = feetOf(c).y;
  float highest = ground;
  int jumps = 0;
  // Set once and not released in the loop, so all 120 frames see the same held press. A motor that
  // jumped again on each landing would be counted more than once.
  controllerOf(c).Jump(true);  // held for two seconds
  for (int i = 0; i < 120; ++i) {
    frames(1);
    highest = std::max(highest, feetOf(c).y);
    if (motorOf(c).jumpedThisFrame()) ++jumps;
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_NEAR(highest - ground, motorOf(c).jumping.baseHeight, 0.1f);
  EXPECT_TRUE(motorOf(c).grounded);
  EXPECT_NEAR(feetOf(c).y, ground, 0.02f);
  // Let go and press again: a second jump.
  controllerOf(c).Jump(false);
  // The released state needs a frame of its own; without it the motor would see one unbroken press
  // and not jump again.
  frames(1);
  controllerOf(c).Jump(true);
  frames(1);
  EXPECT_TRUE(motorOf(c).jumpedThisFrame());
  EXPECT_FALSE(motorOf(c).grounded);
}

TEST_F(FirstPersonTest, AJumpPressedInTheAirDoesNothing) {
  floor();
  GameObject& c = character({0, 3, 0});
  frames(2);
  ASSERT_FALSE(motorOf(c).grounded);
  // Still held when the character lands in settle(), which checks that an early press is not
  // stored up for the landing.
  controllerOf(c).Jump(true);
  frames(1);
  EXPECT_FALSE(motorOf(c).jumpedThisFrame());
  settle(c);
  EXPECT_FALSE(motorOf(c).jumpedThisFrame()) << "a press held from the air is not a new press on landing";
}

TEST_F(FirstPersonTest, AWallStopsTheCharacterAndItSlidesAlongIt) {
  floor();
  box({0, 1, 3}, {20, 2, 0.2f}, "Wall");  // face at z = 2.9
  GameObject& c = character();
  settle(c);
  const float x0 = c.transform().position().x;
  // The diagonal leaves 3 x 0.707, about 2.1 m/s along the wall, or some 4.2 m in two seconds. The
  // 3 m asked for below allow for getting up to speed and for losses at the wall.
  walk(c, Vector3(1, 0, 1).normalized(), 120);  // two seconds diagonally into the wall
  const Vector3 p = c.transform().position();
  EXPECT_NEAR(p.z, 2.9f - 0.4f, 0.05f) << "the capsule rests against the wall";
  EXPECT_GT(p.x - x0, 3.0f) << "and keeps sliding along it";
}

TEST_F(FirstPersonTest, StepsUpToTheStepOffsetAreClimbedHigherOnesStopTheCharacter) {
  struct Case {
    float height;
    bool climbed;
  };
  // The heights lie on both sides of the step offset, with 0.29 m close below it. Each gets a new
  // world, so the character starts from the same place without the previous step in its way.
  for (const Case k : {Case{0.2f, true}, Case{0.29f, true}, Case{0.5f, false}}) {
    freshWorld();
    MouseLock::mouseLocked = true;
    floor();
    // Centred at half its height, so the box stands on the floor and its top is at exactly
    // k.height.
    box({0, k.height / 2, 3}, {4, k.height, 2}, "Step");  // from z = 2 to 4
    GameObject& c = character();
    settle(c);
    walk(c, {0, 0, 1}, 60);
    const Vector3 feet = feetOf(c);
    if (k.climbed) {
      EXPECT_NEAR(feet.y, k.height, 0.03f) << k.height;
      EXPECT_GT(feet.z, 2.5f) << k.height;
    } else {
      EXPECT_LT(feet.y, 0.05f) << k.height;
      EXPECT_LT(feet.z, 2.0f) << k.height;
    }
  }
}

TEST_F(FirstPersonTest, SlopesUpToTheSlopeLimitAreWalkedUpSteeperOnesAreNot) {
  struct Case {
    float degrees;
    bool climbed;
  };
  for (const Case k : {Case{30, true}, Case{60, false}}) {
    freshWorld();
    MouseLock::mouseLocked = true;
    floor();
    const float a = k.degrees * kDeg2Rad, length = 8, thick = 0.2f;
    // Places the ramp so that the lower edge of its top face is level with the floor, leaving no
    // step to climb first. At 30 degrees the centre is at y = 4 x 0.5 - 0.1 x 0.866 = 1.91 and z =
    // 2 + 4 x 0.866 = 5.46, which puts that edge at y = 0 and z = 1.95.
    GameObject& ramp = box({0, length / 2 * std::sin(a) - thick / 2 * std::cos(a), 2 + length / 2 * std::cos(a)},
                           {4, thick, length}, "Ramp");
    ramp.transform().setRotation(Quaternion::euler(-k.degrees, 0, 0));  // rising toward +Z
    GameObject& c = character();
    settle(c);
    walk(c, {0, 0, 1}, 120);
    if (k.climbed) {
      EXPECT_GT(feetOf(c).y, 1.0f) << k.degrees;
    } else {
      EXPECT_LT(feetOf(c).y, 0.4f) << k.degrees;
    }
  }
}

TEST_F(FirstPersonTest, AFrozenMotorNeitherWalksNorFalls) {
  floor();
  GameObject& c = character({0, 2, 0});
  // Frozen in mid-air with forward input given, so both gravity and walking would show. Nothing
  // may move at all, hence the exact comparisons.
  motorOf(c).IsActive = false;
  const Vector3 start = c.transform().position();
  walk(c, {0, 0, 1}, 30);
  EXPECT_EQ(c.transform().position(), start);
  EXPECT_EQ(motorOf(c).movement.velocity, Vector3::zero());
}

TEST_F(FirstPersonTest, LookTurnsTheBodyAndPitchesTheRigWithinItsLimits) {
  floor();
  GameObject& c = character();
  FPSController& fps = controllerOf(c);
  Transform& rig = fps.FPSCamera->transform();
  settle(c);
  // One unit of look input at sensitivity 0.4 and look speed 5 is 2 degrees.
  look(c, {1, 0}, 45);
  EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), c.transform().forward(), Vector3::up()), 90.0f, 0.01f);
  EXPECT_GT(c.transform().forward().x, 0.99f) << "positive look X turns to the right (+X)";
  look(c, {0, 1}, 10);
  EXPECT_NEAR(fps.pitch(), 20.0f, 1e-3f);
  EXPECT_GT(rig.forward().y, 0.3f) << "positive look Y looks up";
  // Asks for 200 degrees more than the 20 already reached, so the pitch has to stop at the upper
  // limit; the 400 degrees downwards then cross the whole range to the lower one.
  look(c, {0, 1}, 100);
  EXPECT_FLOAT_EQ(fps.pitch(), fps.maximumY);
  look(c, {0, -1}, 200);
  EXPECT_FLOAT_EQ(fps.pitch(), fps.minimumY);
  EXPECT_LT(rig.forward().y, -0.9f);
  // Sensitivity scales the turn; with the pointer unlocked nothing turns.
  fps.sensitivityX = 0.6f;
  const Vector3 before = c.transform().forward();
  look(c, {1, 0}, 1);
  // One unit at the new sensitivity turns 0.6 x 5 = 3 degrees.
  EXPECT_NEAR(Vector3::angle(before, c.transform().forward()), 3.0f, 0.01f);
  // Without the lock the same input must leave the direction exactly unchanged, not just nearly
  // so.
  MouseLock::mouseLocked = false;
  const Vector3 locked = c.transform().forward();
  look(c, {1, 0}, 10);
  EXPECT_EQ(c.transform().forward(), locked);
}

// Move and look input count for the frame they are given in. The controller must not go on using
// the last values when its feeder stops, or the character would keep walking and turning by
// itself.
TEST_F(FirstPersonTest, InputThatIsNoLongerGivenStopsTheCharacter) {
  floor();
  GameObject& c = character();
  settle(c);
  walk(c, {0, 0, 1}, 30);
  look(c, {1, 0}, 1);
  frames(30);  // nobody feeds the controller any more
  EXPECT_LT(motorOf(c).movement.velocity.magnitude(), 1e-3f);
  const Vector3 facing = c.transform().forward();
  frames(5);
  EXPECT_EQ(c.transform().forward(), facing);
}

TEST_F(FirstPersonTest, MovementIsAlongTheWayTheCharacterFaces) {
  floor();
  GameObject& c = character();
  settle(c);
  // 45 units at 2 degrees each. The turn is not limited per frame, and the forward input that
  // follows must carry the character along +X, with z staying within a centimetre.
  look(c, {45, 0}, 1);  // 90 degrees in one frame
  const Vector3 start = c.transform().position();
  walk(c, {0, 0, 1}, 60);
  const Vector3 moved = c.transform().position() - start;
  EXPECT_GT(moved.x, 2.5f);
  EXPECT_NEAR(moved.z, 0.0f, 0.01f);
}

TEST_F(FirstPersonTest, TheCameraRigIsLiveOnlyOnTheLocalPlayersCharacter) {
  floor();
  GameObject& mine = character({0, 0, 0}, true);
  GameObject& other = character({3, 0, 0}, false);
  frames(2);
  EXPECT_TRUE(controllerOf(mine).FPSCamera->gameObject().activeSelf());
  EXPECT_FALSE(controllerOf(other).FPSCamera->gameObject().activeSelf());
  // Ownership is looked at again while the game runs, not just at the start: changing the ID
  // switches the rig off within two frames.
  mine.getComponent<CharacterSystem>()->ID = "7";  // no longer the local player's
  frames(2);
  EXPECT_FALSE(controllerOf(mine).FPSCamera->gameObject().activeSelf());
}

// ---- interaction ray ----------------------------------------------------------------------

class InteractionRayTest : public FirstPersonTest {
 protected:
  void SetUp() override {
    floor();
    me = &character();
    settle(*me);
    // Taken after the character has settled on the floor, so the height is the one it keeps. The
    // tests place their probes relative to this point.
    eye = controllerOf(*me).FPSCamera->transform().position();
  }
  CharacterSystem& self() { return *me->getComponent<CharacterSystem>(); }
  // The rays run along the world's +Z from the stored eye point, whichever way the character
  // looks.
  void check() { self().Checking(eye, Vector3::forward()); }
  void interact() { self().Interactive(eye, Vector3::forward()); }
  GameObject* me = nullptr;
  Vector3 eye;
};

// Probes do not block each other, so one ray reaches all three. The reach lies between the probe
// at 2.5 m, which answers, and the one at 3.3 m, which does not.
TEST_F(InteractionRayTest, EverythingWithinThreeMetresUpToTheFirstWallGetsTheMessageNearestFirst) {
  InteractionProbe& near = probe(eye + Vector3(0, 0, 1), "Near");
  InteractionProbe& zone = probe(eye + Vector3(0, 0, 1.5f), "PickupZone", true);
  InteractionProbe& far = probe(eye + Vector3(0, 0, 2.5f), "Far");
  InteractionProbe& beyond = probe(eye + Vector3(0, 0, 3.3f), "Beyond");
  const auto targets = self().InteractionTargets(eye, Vector3::forward());
  // The order is read by index below, so a shorter list has to end the test here.
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0]->name(), "Near");
  EXPECT_EQ(targets[1]->name(), "PickupZone");
  EXPECT_EQ(targets[2]->name(), "Far");
  check();
  interact();
  for (InteractionProbe* p : {&near, &zone, &far}) {
    EXPECT_EQ(p->infos, 1) << p->gameObject().name();
    EXPECT_EQ(p->pickups, 1) << p->gameObject().name();
    EXPECT_EQ(p->pickedBy, "Character_Salary(Clone)");
  }
  EXPECT_EQ(beyond.infos + beyond.pickups, 0) << "beyond arm's length";
  // A zero vector cannot be made into a direction; the result is an empty list, not a hit at the
  // eye.
  EXPECT_TRUE(self().InteractionTargets(eye, Vector3::zero()).empty()) << "no direction, no ray";
}

// The wall's near face is 1.4 m away and the last probe 2.2 m, well within reach, so the wall
// alone decides whether that probe gets a message.
TEST_F(InteractionRayTest, AWallEndsTheRayAndWhatIsBehindItGetsNothing) {
  InteractionProbe& before = probe(eye + Vector3(0, 0, 0.8f), "Before");
  GameObject& wall = box(eye + Vector3(0, 0, 1.5f), {4, 4, 0.2f}, "Wall");
  wall.addComponent<InteractionProbe>();
  InteractionProbe& behind = probe(eye + Vector3(0, 0, 2.2f), "Behind");
  check();
  interact();
  EXPECT_EQ(before.infos, 1);
  EXPECT_EQ(before.pickups, 1);
  EXPECT_EQ(wall.getComponent<InteractionProbe>()->infos, 1) << "the wall itself is reached";
  EXPECT_EQ(behind.infos + behind.pickups, 0);
  // An object on another layer does not stop the ray.
  wall.setLayer(0);
  check();
  EXPECT_EQ(behind.infos, 1);
}

TEST_F(InteractionRayTest, TheCharactersOwnBodyAndAnObjectWithTwoCollidersAreHandledOnce) {
  InteractionProbe& p = probe(eye + Vector3(0, 0, 1));
  // The second box overlaps the probe's first one along the ray, so the ray meets the same object
  // twice. It has to be listed once, or a single press would send two pickups.
  auto& second = p.gameObject().addComponent<BoxCollider>();
  second.size = {0.2f, 0.2f, 0.2f};
  second.center = {0, 0, 0.1f};
  // From behind the character, through its own capsule.
  const Vector3 behindMe = eye - Vector3(0, 0, 1.2f);
  const auto targets = self().InteractionTargets(behindMe, Vector3::forward());
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0], &p.gameObject());
  self().Interactive(behindMe, Vector3::forward());
  EXPECT_EQ(p.pickups, 1);
}

}  // namespace
