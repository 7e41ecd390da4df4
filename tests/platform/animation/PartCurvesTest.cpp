// The legacy clip player turning separate parts by the rotation curves of its clips: what a
// model of rigid pieces (the house's neighbour) walks with.
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::WorldTest;

AnimationCurve swing(const std::string& path, float amplitude) {
  AnimationCurve c;
  c.path = path;
  c.times = {0.0f, 0.5f, 1.0f};
  c.rotations = {{amplitude, 0, 0}, {-amplitude, 0, 0}, {amplitude, 0, 0}};
  return c;
}

float pitchOf(const GameObject& part) {
  const float x = part.transform().localEulerAngles().x;
  return x > 180.0f ? x - 360.0f : x;
}

TEST(AnimationCurve, SamplesAreClampedToTheKeysAndLinearBetweenThem) {
  AnimationCurve c = swing("Leg", 30);
  const struct {
    float t, pitch;
  } cases[] = {{-1, 30}, {0, 30}, {0.25f, 0}, {0.5f, -30}, {0.875f, 15}, {1, 30}, {2, 30}};
  for (const auto& k : cases) EXPECT_NEAR(c.sample(k.t).x, k.pitch, 1e-4f) << "t = " << k.t;
  c.rotations.pop_back();  // fewer rotations than times: the keys that pair up count
  EXPECT_NEAR(c.sample(2).x, -30, 1e-4f);
  EXPECT_EQ(AnimationCurve{}.sample(0.3f), Vector3::zero());
}

class PartCurvesTest : public WorldTest {
 protected:
  void SetUp() override {
    world().beginBatch();  // the clip player builds its states when it wakes, after the batch
    GameObject& body = world().createObject("Body");
    GameObject& thigh = world().createObject("Thigh");
    GameObject& shin = world().createObject("Shin");
    GameObject& arm = world().createObject("Arm");
    thigh.transform().setParent(&body.transform(), false);
    shin.transform().setParent(&thigh.transform(), false);
    arm.transform().setParent(&body.transform(), false);
    arm.transform().setLocalEulerAngles({0, 0, 10});
    anim = &body.addComponent<Animation>();
    AnimationClipInfo walk("Walk", 1.0f, true);
    walk.curves = {swing("Thigh", 30), swing("Thigh/Shin", 20), swing("Nobody", 5)};
    AnimationClipInfo idle("Idle", 0.0f, true);
    AnimationCurve still;
    still.path = "Thigh";
    still.times = {0};
    still.rotations = {{0, 0, 0}};
    idle.curves = {still};
    anim->clips = {walk, idle, AnimationClipInfo("Wave", 1.0f, false)};
    anim->playAutomatically = false;
    this->thigh = &thigh;
    this->shin = &shin;
    this->arm = &arm;
    world().endBatch();
    frames(1);
  }
  Animation* anim = nullptr;
  GameObject *thigh = nullptr, *shin = nullptr, *arm = nullptr;
};

TEST_F(PartCurvesTest, ThePlayingClipTurnsTheNamedPartsAndLeavesTheOthers) {
  ASSERT_TRUE(anim->play("Walk"));
  seconds(0.25);
  EXPECT_NEAR(pitchOf(*thigh), 0, 2.5f) << "a quarter of the swing";
  seconds(0.25);
  EXPECT_NEAR(pitchOf(*thigh), -30, 2.5f);
  EXPECT_NEAR(pitchOf(*shin), -20, 2.5f) << "a path reaches a grandchild";
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 10, 1e-3f) << "no curve names the arm";

  // A clip without curves poses nothing: the parts keep the last pose.
  const Quaternion held = thigh->transform().localRotation();
  ASSERT_TRUE(anim->play("Wave"));
  seconds(0.3);
  EXPECT_EQ(thigh->transform().localRotation(), held);

  // A cross-fade blends from the walk's pose to the idle one.
  ASSERT_TRUE(anim->play("Walk"));
  seconds(0.5);  // thigh at -30
  anim->state("Walk")->speed = 0;  // held there while it fades out
  ASSERT_TRUE(anim->crossFade("Idle", 0.5f));
  frames(15);  // half the fade
  EXPECT_NEAR(pitchOf(*thigh), -15.0f, 2.5f);
  seconds(0.5);
  EXPECT_NEAR(pitchOf(*thigh), 0, 0.5f) << "the idle pose once the walk has faded out";
}

}  // namespace
}  // namespace engine
