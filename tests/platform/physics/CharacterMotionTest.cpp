// Character capsules of the physics layer: collide-and-slide, steps, slopes, grounding.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

// One world with a floor and at most one character. spawn() must run before feet() or walk(),
// because it sets the body they use.
struct Level {
  PhysicsWorld world;
  CharacterSettings settings;  // step 0.3 m, slope 45°, skin 0.01 m
  BodyId character;

  Level() {
    BodyDesc floor;
    // The floor is 1 m thick and centred at y = -0.5, so its top is at y = 0 and feet heights read
    // directly as height above the floor.
    floor.shape = ShapeDesc::box({40, 1, 40});
    floor.position = {0, -0.5f, 0};
    world.createBody(floor);
  }
  BodyId addBox(Vector3 pos, Vector3 size, Quaternion rot = Quaternion::identity()) {
    BodyDesc d;
    d.shape = ShapeDesc::box(size);
    d.position = pos;
    d.rotation = rot;
    return world.createBody(d);
  }
  // A capsule 2 m tall, 0.5 m radius, its feet at `feet` (the owner's origin sits at the feet).
  void spawn(Vector3 feet) {
    BodyDesc d;
    // The capsule's centre is raised by half its 2 m height, which puts the body's position at the
    // feet.
    d.shape = ShapeDesc::capsule(0.5f, 2.0f, 1, {0, 1, 0});
    d.motion = Motion::Kinematic;
    d.position = feet;
    character = world.createBody(d);
  }
  Vector3 feet() const { return world.position(character); }
  // Returns the result of the last frame alone; flags from earlier frames are dropped.
  CharacterMove walk(Vector3 perFrame, int frames) {
    CharacterMove last;
    for (int i = 0; i < frames; ++i) last = world.moveCharacter(character, perFrame, settings);
    return last;
  }
};

TEST(CharacterMotion, WalkingDiagonallyIntoAWallSlidesAlongIt) {
  Level level;
  level.addBox({2.5f, 1.5f, 0}, {1, 3, 20});  // wall face at x = 2
  level.spawn({0, 0.2f, 0});
  // Five frames of 0.1 m cover the 0.2 m drop, and the rest press the capsule onto the floor.
  CharacterMove m = level.walk({0, -0.1f, 0}, 5);
  EXPECT_TRUE(m.grounded);
  EXPECT_NEAR(level.feet().y, 0.0f, 0.02f);
  m = level.walk({0.1f, -0.01f, 0.1f}, 40);
  // The wall face at 2 less the 0.5 m radius gives 1.5; the tolerance leaves room for the 0.01 m
  // skin.
  EXPECT_NEAR(level.feet().x, 1.5f, 0.02f) << "stopped a skin short of the wall";
  // 40 frames of 0.1 m make 4 m along z, none of it lost to the wall.
  EXPECT_NEAR(level.feet().z, 4.0f, 0.05f) << "the motion along the wall is kept";
  EXPECT_NEAR(level.feet().y, 0.0f, 0.02f);
  EXPECT_TRUE(m.flags & collision_flags::kSides);
  EXPECT_TRUE(m.grounded);
  EXPECT_NEAR(m.displacement.z, 0.1f, 1e-3f);
  EXPECT_NEAR(m.displacement.x, 0.0f, 1e-3f);
}

TEST(CharacterMotion, LedgesUpToTheStepOffsetAreClimbedAndHigherOnesBlock) {
  struct Case {
    float ledge;
    bool climbs;
  };
  for (const Case& c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.ledge);
    Level level;
    // Centred at half its height, the ledge stands on the floor and covers x = 2 to 6. The 4 m
    // walk therefore ends on top of it if the climb works.
    level.addBox({4, c.ledge / 2, 0}, {4, c.ledge, 4});  // front face at x = 2
    level.spawn({0, 0, 0});
    level.walk({0, -0.05f, 0}, 2);
    CharacterMove m = level.walk({0.1f, -0.05f, 0}, 40);
    EXPECT_TRUE(m.grounded);
    if (c.climbs) {
      EXPECT_GT(level.feet().x, 3.0f);
      EXPECT_NEAR(level.feet().y, c.ledge, 0.02f);
    } else {
      EXPECT_NEAR(level.feet().x, 1.5f, 0.02f);
      EXPECT_NEAR(level.feet().y, 0.0f, 0.02f);
    }
  }
}

TEST(CharacterMotion, SlopesAreWalkedUpOnlyWithinTheSlopeLimit) {
  for (float degrees : {20.0f, 40.0f, 60.0f, 75.0f}) {
    SCOPED_TRACE(degrees);
    Level level;
    // A long plank tilted about z whose lower edge rests on the floor around x = 2.
    float length = 10.0f, rad = degrees * kDeg2Rad;
    Vector3 centre{2 + std::cos(rad) * length / 2, std::sin(rad) * length / 2, 0};
    // The centre lies half a length up the slope from (2, 0). Moving it down the plank's normal by
    // half the 0.1 m thickness brings the upper surface, not the middle, through that point.
    level.addBox(centre - Vector3(-std::sin(rad), std::cos(rad), 0) * 0.05f, {length, 0.1f, 6},
                 Quaternion::euler(0, 0, degrees));
    level.spawn({0, 0, 0});
    level.walk({0, -0.05f, 0}, 2);
    level.walk({0.05f, -0.05f, 0}, 80);
    // With the 45° limit, 20° and 40° are walked up while 60° and 75° hold the character at the
    // foot.
    bool walkable = degrees <= level.settings.slopeLimit;
    if (walkable) {
      EXPECT_GT(level.feet().y, 0.5f) << "walked up";
      EXPECT_GT(level.feet().x, 3.0f);
    } else {
      EXPECT_LT(level.feet().y, 0.35f) << "stays at the foot";
      EXPECT_LT(level.feet().x, 2.0f);
    }
  }
}

TEST(CharacterMotion, GroundedOnlyWhenStandingOnGroundAndPushedOutOfOverlaps) {
  Level level;
  level.spawn({0, 3, 0});
  CharacterMove m = level.walk({0, -0.1f, 0}, 1);
  EXPECT_FALSE(m.grounded);
  EXPECT_EQ(m.flags, collision_flags::kNone);
  // 5 m of downward motion is more than the 2.9 m left, so the floor has to stop it.
  m = level.walk({0, -0.5f, 0}, 10);
  EXPECT_TRUE(m.grounded);
  EXPECT_TRUE(m.flags & collision_flags::kBelow);
  m = level.walk({0, 0, 0}, 1);
  EXPECT_TRUE(m.grounded) << "standing still on the floor";
  // Something put across the capsule pushes it aside at the next move.
  level.addBox({0.8f, 1, 0}, {1, 2, 1});
  m = level.walk({0, 0, 0}, 1);
  // The box starts at x = 0.3 and the capsule reaches 0.5, an overlap of 0.2; adding the 0.01 skin
  // gives -0.21.
  EXPECT_NEAR(level.feet().x, -0.21f, 0.02f);
  // A ceiling stops a jump.
  level.addBox({-0.8f, 3.5f, 0}, {2, 1, 2});
  m = level.walk({0, 2, 0}, 1);
  EXPECT_TRUE(m.flags & collision_flags::kAbove);
  // The ceiling's underside is at y = 3, so a 2 m capsule stops with its feet at 1 although 2 m
  // were asked for.
  EXPECT_NEAR(level.feet().y, 1.0f, 0.02f);
}

}  // namespace
}  // namespace engine
