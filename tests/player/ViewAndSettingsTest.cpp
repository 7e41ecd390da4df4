// The follow camera, the spine bend and footsteps of the character, and the control settings.
#include <gtest/gtest.h>

#include "kit/FirstPersonWorld.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/interface/Controls.h"
#include "platform/interface/Graphic.h"
#include "player/CharacterAnimation.h"
#include "player/CharacterFootStep.h"
#include "player/SensMaster.h"
#include "player/followCam.h"

using namespace engine;

namespace {

// ---- followCam ------------------------------------------------------------------------------

class FollowCamTest : public first_person::FirstPersonTest {
 protected:
  // Without a target the component's own target field is left as it was made, which the zoom and
  // free mode tests rely on.
  followCam& camera(Vector3 at, bool follow, GameObject* target = nullptr) {
    return *make("Camera", [&](GameObject& o) {
              o.transform().setPosition(at);
              auto& f = o.addComponent<followCam>();
              f.followTarget = follow;
              if (target) f.target = target;
            }).getComponent<followCam>();
  }
};

// The camera starts where following would put it: 5 m above the target and 10 m behind it on Z,
// from (3, 0, 8) to (3, 5, -2). The first frame therefore shows only the aim.
TEST_F(FollowCamTest, FollowingKeepsTheCameraBehindTheTargetAlongMinusZLookingAtIt) {
  GameObject& target = make("Target", [](GameObject& o) { o.transform().setPosition({3, 0, 8}); });
  followCam& cam = camera({3, 5, -2}, true, &target);
  frames(1);
  EXPECT_EQ(cam.transform().position(), Vector3(3, 5, -2));
  EXPECT_LT((cam.transform().forward() - (Vector3(3, 0, 8) - Vector3(3, 5, -2)).normalized()).magnitude(), 1e-4f);
  // Turning on the spot moves nothing; moving drags X and Z at once and eases the height.
  target.transform().setRotation(Quaternion::euler(0, 90, 0));
  frames(1);
  EXPECT_EQ(cam.transform().position(), Vector3(3, 5, -2));
  // The wanted height becomes 2 + 5 = 7. The camera covers the gap at a rate of 2 per second, so
  // one frame of 1/60 s raises it by 2 x 2 / 60, to about 5.07, while X jumps straight to 4.
  target.transform().setPosition({4, 2, 8});
  frames(1);
  const Vector3 p = cam.transform().position();
  EXPECT_FLOAT_EQ(p.x, 4);
  EXPECT_FLOAT_EQ(p.z, -2);
  EXPECT_NEAR(p.y, 5 + (7 - 5) * 2 * kFrame, 1e-4f);
}

TEST_F(FollowCamTest, TheWheelZoomsFasterHigherUpWithinFiveToFortyFiveMetres) {
  followCam& cam = camera({0, 20, 0}, true);  // no target: the camera stays, the height changes
  cam.height = 20;
  frames(1);
  world().input().addScroll(1);  // one notch: 0.1 on the axis
  frames(1);
  // The step grows with the current height: 0.1 x 20 x 50 / 60 is about 1.67, which leaves 18.33.
  // The same notch at 40 m would move twice as far.
  EXPECT_NEAR(cam.height, 20 - 0.1f * 20 * 50 / 60, 1e-3f);
  struct Case {
    float height, expected;
  };
  // This scroll goes the other way and would raise the height. Landing on exactly 5 and 45 shows
  // that the clamp replaces the zoom step in that frame.
  for (Case k : {Case{3, 5}, Case{50, 45}}) {
    cam.height = k.height;
    world().input().addScroll(-1);
    frames(1);
    EXPECT_FLOAT_EQ(cam.height, k.expected) << "out of range: clamped, the scroll is not applied";
  }
}

TEST_F(FollowCamTest, FreeModeGlidesWithTheAxesShiftMakesItFasterAndSpaceSwitchesModes) {
  followCam& cam = camera({0, 5, 0}, false);
  frames(1);
  world().input().setAxis("Horizontal", 1);
  seconds(1.0);
  EXPECT_NEAR(cam.transform().position().x, 1.0f, 0.02f);
  world().input().setKey(KeyCode::LeftShift, true);
  // The glide accumulates, so the second stretch is measured from here: about 1 m in the first
  // second, 2.5 m in the second with Shift held.
  const float x = cam.transform().position().x;
  seconds(1.0);
  EXPECT_NEAR(cam.transform().position().x - x, 2.5f, 0.05f) << "fast until Shift is released";
  world().input().clearAxis("Horizontal");
  world().input().pressKey(KeyCode::Space);
  frames(2);
  EXPECT_TRUE(cam.followTarget);
}

// ---- CharacterAnimation -----------------------------------------------------------------------

class SpineBendTest : public first_person::FirstPersonTest {
 protected:
  /// A character with a spine bone in its own pose, an animator and a legacy clip player "Walk".
  GameObject& character(bool mine) {
    // The qualified call is needed because this method hides the base class's one of the same
    // name. The spine gets a pose other than zero, so a bend that overwrote its X and Y angles
    // would show.
    return first_person::FirstPersonTest::character({0, 0, 0}, mine, [](GameObject& c) {
      GameObject& spine = c.world().createObject("UpperSpine");
      spine.transform().setParent(&c.transform(), false);
      spine.transform().setLocalRotation(Quaternion::euler(10, 30, 0));
      c.addComponent<Animator>();
      Animation& legacy = c.addComponent<Animation>();
      legacy.clips = {AnimationClipInfo{"Walk", 1.0f, true}};
      legacy.clip = "Walk";
      c.addComponent<CharacterAnimation>().upperSpine = &spine;
    });
  }
  static CharacterAnimation& bend(GameObject& c) { return *c.getComponent<CharacterAnimation>(); }
  static Transform& spineOf(CharacterAnimation& a) { return a.upperSpine->transform(); }
};

TEST_F(SpineBendTest, TheSpineKeepsItsOwnAnglesAndRollsWithTheNegatedCameraPitch) {
  floor();
  GameObject& c = character(true);
  CharacterAnimation& a = bend(c);
  settle(c);
  // Five look units in each of two frames are ten units, and at two degrees a unit they pitch the
  // camera by 20 degrees.
  look(c, {0, -5}, 2);  // 20 degrees down
  frames(1);
  const Vector3 e = spineOf(a).localEulerAngles();
  EXPECT_NEAR(e.x, 10, 0.01f);
  EXPECT_NEAR(e.y, 30, 0.01f);
  // An Euler angle may come back as 340 instead of -20; deltaAngle brings both to -20 before the
  // comparison.
  EXPECT_NEAR(mathf::deltaAngle(0, e.z), -20, 0.01f);
  const auto* legacy = c.getComponent<Animation>();
  ASSERT_TRUE(legacy->state("Walk"));
  EXPECT_TRUE(legacy->state("Walk")->hasMixingTransform(spineOf(a))) << "the clip animates through the spine";
  // The bend registers the spine as a mixing transform on each frame, so the list must ignore
  // duplicates or it would grow for as long as the character lives.
  EXPECT_EQ(legacy->state("Walk")->mixingTransforms().size(), 1u) << "added every frame, kept once";
}

TEST_F(SpineBendTest, AnotherPlayersCharacterKeepsItsSpinePoseInsteadOfAnAllZeroRotation) {
  floor();
  GameObject& c = character(false);
  CharacterAnimation& a = bend(c);
  frames(3);
  EXPECT_LT(Quaternion::angle(spineOf(a).localRotation(), Quaternion::euler(10, 30, 0)), 0.01f);
  // The squares of an all-zero quaternion add up to 0 and those of a real rotation to 1, so this
  // check tells them apart even if the angle above were misleading.
  const Quaternion q = spineOf(a).localRotation();
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
}

// ---- CharacterFootStep ------------------------------------------------------------------------

class FootStepTest : public first_person::FirstPersonTest {
 protected:
  GameObject& stepper(Vector3 feet = {0, 0, 0}) {
    GameObject& c = character(feet);
    // The source must not start by itself, so that the plays recorded come from the footstep
    // component.
    c.addComponent<AudioSource>().playOnAwake = false;
    auto& steps = c.addComponent<CharacterFootStep>();
    for (const char* n : {"step_a", "step_b"}) steps.FoodSteps.push_back(AudioClip::create(n, 8000, 1, 80));
    return c;
  }
  // The count covers all plays recorded since the world began, not those since the last call, so
  // tests compare running totals. A clip counts when its name starts with "step_", the prefix
  // stepper() gives both of its clips.
  size_t stepsHeard() {
    size_t n = 0;
    for (const AudioPlay& p : world().system<AudioSystem>().plays()) n += p.clip.rfind("step_", 0) == 0;
    return n;
  }
};

TEST_F(FootStepTest, StandingIsSilentAndWalkingStepsEveryThreeMetres) {
  floor();
  GameObject& c = stepper();
  settle(c);
  frames(120);
  EXPECT_EQ(stepsHeard(), 0u);
  motorOf(c).movement.maxForwardSpeed = 1.5f;
  // Steps fall at 3, 6 and 9 m. Speeding up from rest costs a little distance, so the walk ends
  // just short of 12 m and the fourth step stays out.
  walk(c, {0, 0, 1}, 60 * 8);  // 1.5 m/s for 8 s: 12 m
  EXPECT_EQ(stepsHeard(), 3u) << "one every 2 s at 1.5 m/s (the last 3 m are not finished)";
}

TEST_F(FootStepTest, AFallLandsWithOneStepAndAFrozenMotorNeverSteps) {
  floor();
  GameObject& c = stepper({0, 6, 0});
  // Settling lets the character fall the 6 m to the floor, so the landing's single step is already
  // in the first count.
  settle(c);
  frames(2);
  EXPECT_EQ(stepsHeard(), 1u);
  motorOf(c).IsActive = false;
  // The loop carries the character 200 x 0.05 = 10 m, enough for three steps if distance alone
  // decided. The velocity is set again on each pass so that it reads as walking in every frame,
  // and only the inactive motor explains the silence.
  for (int i = 0; i < 200; ++i) {
    motorOf(c).movement.velocity = {0, 0, 5};  // moved by something else
    c.transform().translate({0, 0, 0.05f});
    frames(1);
  }
  EXPECT_EQ(stepsHeard(), 1u);
}

// ---- SensMaster -------------------------------------------------------------------------------

class SensMasterTest : public first_person::FirstPersonTest {
 protected:
  // Builds the settings component with its two labels and two sliders, all made before the first
  // frame so that its start finds them linked. Both sliders span levels 1 to 5.
  SensMaster& settings() {
    return *make("Settings", [](GameObject& o) {
              auto& s = o.addComponent<SensMaster>();
              GameObject& labels = o.world().createObject("Labels");
              s.textshow2 = &labels.addComponent<Text>();
              GameObject& fps = o.world().createObject("Fps");
              s.textfps = &fps.addComponent<Text>();
              GameObject& sliders = o.world().createObject("Sliders");
              Slider& a = sliders.addComponent<Slider>();
              a.minValue = 1;
              a.maxValue = 5;
              a.wholeNumbers = true;
              s.slider = &a;
              Slider& b = sliders.addComponent<Slider>();
              b.minValue = 1;
              b.maxValue = 5;
              s.slider2 = &b;
            }).getComponent<SensMaster>();
  }
};

TEST_F(SensMasterTest, AnEmptyStoreMeansLevelThreeTheCounterOffAndTheControllerGetsPointFour) {
  SensMaster& s = settings();
  frames(2);
  EXPECT_FLOAT_EQ(s.sensx, 3);
  EXPECT_TRUE(log.contains("нету ключа"));
  EXPECT_EQ(s.textshow2->text, "OFF");
  EXPECT_FALSE(s.textfps->enabled());
  floor();
  GameObject& c = character();
  // No level gives 9, so reading 0.4 afterwards proves that the settings wrote to both axes.
  controllerOf(c).sensitivityX = controllerOf(c).sensitivityY = 9;
  frames(2);  // found one frame, written the next
  EXPECT_FLOAT_EQ(controllerOf(c).sensitivityX, 0.4f);
  EXPECT_FLOAT_EQ(controllerOf(c).sensitivityY, 0.4f);
}

TEST_F(SensMasterTest, EveryLevelReachesTheControllerAndOtherLevelsLeaveItAlone) {
  SensMaster& s = settings();
  floor();
  GameObject& c = character();
  frames(2);
  struct Case {
    float level, expected;
  };
  // The order matters: 2.5 and 0 match no level, so what they are expected to show is the 0.6 left
  // by level 5 just before them.
  for (Case k : {Case{1, 0.15f}, Case{2, 0.25f}, Case{3, 0.4f}, Case{4, 0.5f}, Case{5, 0.6f}, Case{2.5f, 0.6f},
                 Case{0, 0.6f}}) {
    s.Sensitivity2(k.level);
    frames(1);
    EXPECT_FLOAT_EQ(controllerOf(c).sensitivityX, k.expected) << k.level;
  }
}

TEST_F(SensMasterTest, ChoicesAreStoredAndRestoredAndTheWipeEmptiesTheStore) {
  SensMaster& s = settings();
  frames(1);
  // The slider is moved silently and the handler called by hand, so the handler runs once and the
  // test does not depend on the slider's event being wired.
  s.slider->setValueWithoutNotify(5);
  s.Sensitivity(5);
  EXPECT_FLOAT_EQ(world().settings().getFloat("sensdata"), 5.0f);
  EXPECT_FLOAT_EQ(s.slider2->value(), 5) << "the second slider mirrors the first";
  s.Showfps();
  EXPECT_FLOAT_EQ(world().settings().getFloat("showfps"), 1.0f);
  // Off is stored as a missing key, not as 0, so code that reads this setting must test for the
  // key's presence.
  s.Showfps();
  EXPECT_FALSE(world().settings().hasKey("showfps")) << "twice is back to absent";
  // The third switch leaves the counter on, which is the state the restart below has to bring
  // back.
  s.Showfps();
  frames(1);
  EXPECT_EQ(s.textshow2->text, "ON");
  EXPECT_TRUE(s.textfps->enabled());

  // The restart replaces the world but keeps the stored settings. The references s and its fields
  // belong to the old world and must not be used from here on.
  restartWorld();
  SensMaster& again = settings();
  floor();
  GameObject& c = character();
  frames(3);
  EXPECT_FLOAT_EQ(again.sensx, 5);
  EXPECT_FLOAT_EQ(again.slider->value(), 5);
  EXPECT_FLOAT_EQ(again.slider2->value(), 5);
  EXPECT_TRUE(again.mode);
  EXPECT_FLOAT_EQ(controllerOf(c).sensitivityX, 0.6f);

  // A key the settings component does not own shows that the wipe clears the whole store, the
  // player's name included, not just the two control settings.
  world().settings().setString("user_name", "Ann");
  again.DeletePrefs();
  frames(1);
  restartWorld();
  // The first start in this test also ran on an empty store and logged the same line, so the log
  // is emptied to make the last check speak for this start.
  log.clear();
  SensMaster& wiped = settings();
  frames(1);
  EXPECT_FALSE(world().settings().hasKey("user_name"));
  EXPECT_FLOAT_EQ(wiped.sensx, 3);
  EXPECT_FALSE(wiped.mode);
  EXPECT_TRUE(log.contains("нету ключа"));
}

}  // namespace
