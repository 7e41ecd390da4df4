// The neighbour's walk: the clip player's walk clip while it moves, faster with the pace, and
// the idle clip when it stands.
#include <gtest/gtest.h>

#include "house/NeighborWalk.h"
#include "platform/animation/Animation.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

using namespace engine;

class NeighborWalkTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    world().beginBatch();
    body = &world().createObject("NeighborBody");
    anim = &body->addComponent<Animation>();
    anim->clips = {AnimationClipInfo("Walk", 1.0f, true), AnimationClipInfo("Idle", 1.0f, true)};
    walker = &body->addComponent<NeighborWalk>();
    walker->walkPace = 1.6f;
    world().endBatch();
    frames(1);
  }
  /// Moves the body along +x at `pace` m/s for `s` seconds.
  void walkFor(float pace, double s) {
    const double end = world().time().time + s;
    while (world().time().time < end) {
      body->transform().setPosition(body->transform().position() + Vector3(pace * kFrame, 0, 0));
      frames(1);
    }
  }
  static constexpr float kFrame = 1.0f / 60.0f;
  GameObject* body = nullptr;
  Animation* anim = nullptr;
  NeighborWalk* walker = nullptr;
};

TEST_F(NeighborWalkTest, ItWalksAtItsPaceAndStandsStill) {
  EXPECT_TRUE(anim->isPlaying("Idle")) << "standing at the start";
  const struct {
    float pace, clipSpeed;
  } paces[] = {{0.5f, 0.3125f}, {1.6f, 1.0f}, {4.0f, 2.5f}};  // patrol, the clip's own pace, a chase
  for (const auto& p : paces) {
    walkFor(p.pace, 1.0);
    EXPECT_TRUE(anim->isPlaying("Walk")) << p.pace;
    EXPECT_NEAR(anim->state("Walk")->speed, p.clipSpeed, 0.02f) << p.pace;
  }
  walkFor(0.0f, 1.0);
  EXPECT_FALSE(anim->isPlaying("Walk")) << "faded out";
  EXPECT_TRUE(anim->isPlaying("Idle"));
  EXPECT_NEAR(walker->speed, 0.0f, 0.01f);
  // A vertical move (the stairs' rise alone, a lift) is not walking.
  body->transform().setPosition(body->transform().position() + Vector3(0, 0.01f, 0));
  frames(1);
  EXPECT_TRUE(anim->isPlaying("Idle"));
}

}  // namespace
