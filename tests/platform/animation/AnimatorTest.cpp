/*
 * Steps animators and the legacy clip player through simulated frames and checks parameters,
 * states, root motion, look-at requests and fades. A bare animator takes names as they come, while
 * one with declared parameters or states refuses others. Declarations are set on a template and
 * then instantiated, because a component applies its defaults when the clone wakes. Small helper
 * components take the game's side, writing a parameter each frame or answering the animator's
 * callbacks. Refusals are checked through the log that the fixture captures.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationSystem.h"
#include "platform/services/Log.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::WorldTest;

class AnimatorTest : public WorldTest {
 protected:
  Animator& animator(const std::string& name = "Body") { return world().createObject(name).addComponent<Animator>(); }
  // Counts over the whole captured log, so expected values within a test are running totals and
  // not the warnings of the last call.
  size_t warnings() {
    size_t n = 0;
    for (const LogLine& l : log.lines()) n += l.level == LogLevel::Warning;
    return n;
  }
};

// Sets the damped parameter every frame from a per-frame hook, as the game does.
struct Driver : Component {
  // Must be set before the next frame, because update uses it without a check.
  Ref<Animator> anim;
  float target = 1, damp = 0.1f;
  void update() override { anim->setFloat("Forward", target, damp, world().time().deltaTime); }
};

TEST_F(AnimatorTest, ADampedFloatApproachesItsTargetOverFramesAsFastAsItsDampingTimeAllows) {
  // The bounds are for 0.1 s of driving towards 1. A critically damped spring reaches 1 - (1 +
  // x)e^-x with x = 2t / damp. For damp 0.1, x is 2 and the value about 0.59; for damp 0.5, x is
  // 0.4 and the value about 0.06.
  struct Case {
    float damp;
    float afterTenthSecondMin, afterTenthSecondMax;
  } cases[] = {
      {0.0f, 1.0f, 1.0f},    // no damping: at once
      {0.1f, 0.55f, 0.65f},  // a critically damped spring: 1 - 3e^-2 after one damping time
      {0.5f, 0.05f, 0.10f},
  };
  for (const Case& c : cases) {
    // A new animator for each row, destroyed at the end of it, so neither the value nor the speed
    // of the previous approach carries over.
    Animator& a = animator();
    auto& d = a.gameObject().addComponent<Driver>();
    d.anim = &a;
    d.damp = c.damp;
    seconds(0.1);
    float v = a.getFloat("Forward");
    EXPECT_GE(v, c.afterTenthSecondMin) << "damp " << c.damp;
    EXPECT_LE(v, c.afterTenthSecondMax) << "damp " << c.damp;
    float before = v;
    seconds(0.2);
    EXPECT_GE(a.getFloat("Forward"), before) << "it never turns back";
    EXPECT_LE(a.getFloat("Forward"), 1.0f + 1e-6f) << "and never overshoots";
    world().destroy(a.gameObject());
  }
  // A frame of zero duration (a paused game) leaves the value where it is.
  Animator& p = animator("Paused");
  // The short form writes at once, which gives the damped call below a known value to leave
  // unchanged.
  p.setFloat("Forward", 0.25f);
  p.setFloat("Forward", 1.0f, 0.1f, 0.0f);
  EXPECT_FLOAT_EQ(p.getFloat("Forward"), 0.25f);
}

TEST_F(AnimatorTest, ParametersKeepTheirTypesAndDeclaredOnesAreTheOnlyOnesAccepted) {
  Animator& free = animator("Free");
  // With nothing declared, the first write creates the parameter and fixes its type; the later
  // setFloat on "Crouch" is refused for that reason.
  free.setBool("Crouch", true);
  free.setInteger("Weapon", 3);
  free.setTrigger("Jump");
  EXPECT_TRUE(free.getBool("Crouch"));
  EXPECT_EQ(free.getInteger("Weapon"), 3);
  EXPECT_TRUE(free.getTrigger("Jump"));
  free.resetTrigger("Jump");
  EXPECT_FALSE(free.getTrigger("Jump"));
  // Reading a name that was never set yields 0 and, as the next check shows, no warning.
  EXPECT_FLOAT_EQ(free.getFloat("Never"), 0.0f);
  EXPECT_EQ(warnings(), 0u);
  free.setFloat("Crouch", 1.0f);  // a bool parameter: refused once, with a warning
  free.setFloat("Crouch", 1.0f);
  EXPECT_TRUE(free.getBool("Crouch"));
  EXPECT_EQ(warnings(), 1u);

  GameObject& o = world().createTemplate("Declared");
  auto& d = o.addComponent<Animator>();
  // After the type, the first number is the Float default and the final flag the Bool default, as
  // the reads after waking show.
  d.parameters = {{"Forward", AnimatorParameterType::Float, 0.5f, 0, false},
                  {"Open", AnimatorParameterType::Bool, 0, 0, true}};
  Animator& a = *world().instantiate(o).getComponent<Animator>();
  EXPECT_FLOAT_EQ(a.getFloat("Forward"), 0.5f) << "declared defaults apply on waking";
  EXPECT_TRUE(a.getBool("Open"));
  // Misspelt on purpose. Once parameters are declared, an unknown name must be refused instead of
  // created, and the warning has to name both the parameter and the object.
  a.setFloat("Fowrard", 1.0f);
  EXPECT_FALSE(a.hasParameter("Fowrard"));
  EXPECT_EQ(warnings(), 2u);
  EXPECT_NE(log.texts().back().find("\"Fowrard\""), std::string::npos) << log.texts().back();
  EXPECT_NE(log.texts().back().find("Declared(Clone)"), std::string::npos) << log.texts().back();
}

TEST_F(AnimatorTest, StatesPlayByNameAndTheirTimeRunsAtThePlaybackSpeed) {
  Animator& free = animator("Drawer");
  EXPECT_EQ(free.currentStateName(), "");
  free.play("Open");
  EXPECT_TRUE(free.isInState("Open"));
  // Half a second at speed 2 advances the state by 1.0. The tolerance below allows for time
  // passing in whole frames.
  free.speed = 2;
  seconds(0.5);
  EXPECT_NEAR(free.stateTime(), 1.0f, 0.05f);
  free.speed = 0;  // paused
  float t = free.stateTime();
  frames(5);
  EXPECT_FLOAT_EQ(free.stateTime(), t);

  GameObject& o = world().createTemplate("Door");
  auto& d = o.addComponent<Animator>();
  // Each state gives its name, its length in seconds and whether it loops. "Opening" lasts 0.5 s,
  // which is where its time stops below.
  d.states = {{"Closed", 1.0f, false, {}, 0}, {"Opening", 0.5f, false, {}, 0}};
  Animator& a = *world().instantiate(o).getComponent<Animator>();
  EXPECT_EQ(a.currentStateName(), "Closed") << "the first declared state plays on waking";
  EXPECT_TRUE(a.play("Opening"));
  // A refused play returns false, warns once and leaves the current state running.
  EXPECT_FALSE(a.play("Openning"));
  EXPECT_EQ(a.currentStateName(), "Opening");
  EXPECT_EQ(warnings(), 1u);
  seconds(1.0);
  EXPECT_FLOAT_EQ(a.stateTime(), 0.5f) << "a clip that does not loop stops at its end";
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
}

// Takes the animator's root motion over and requests a look-at, as a character brain does.
struct Brain : Component, AnimatorMoveListener, AnimatorIKListener {
  int moves = 0, iks = 0;
  // Starts at a value that no clip here produces, so the later check passes only if the callback
  // has stored a real delta.
  Vector3 lastDelta{9, 9, 9};
  bool look = true;
  // Records the delta without applying it. If the object moves all the same, the animator has
  // moved it.
  void onAnimatorMove(Animator& a) override {
    ++moves;
    lastDelta = a.deltaPosition();
  }
  // With look off it requests nothing, which shows whether the previous frame's request is
  // dropped.
  void onAnimatorIK(Animator& a, int) override {
    ++iks;
    if (!look) return;
    a.setLookAtWeight(1);
    a.setLookAtPosition({0, 2, 5});
  }
};

TEST_F(AnimatorTest, RootMotionIsZeroWithoutClipDataAndGoesToTheListenersWhenThereAreAny) {
  // No clip data: nothing moves, even when the animator is told to apply root motion.
  Animator& plain = animator("Plain");
  plain.applyRootMotion = true;
  plain.play("Walk");
  frames(10);
  EXPECT_EQ(plain.deltaPosition(), Vector3::zero());
  EXPECT_EQ(plain.deltaRotation(), Quaternion::identity());
  EXPECT_EQ(plain.transform().position(), Vector3::zero());

  // A clip that carries 2 m/s forward moves its object when asked to ...
  GameObject& t = world().createTemplate("Walker");
  auto& w = t.addComponent<Animator>();
  // The vector is the clip's root velocity in the object's own space, here 2 m/s along its forward
  // z axis.
  w.states = {{"Walk", 1.0f, true, {0, 0, 2}, 0}};
  w.applyRootMotion = true;
  GameObject& walker = world().instantiate(t);
  // A yaw of 90 degrees turns local +z to world +x, so one second of walking must show up as x =
  // 2.
  walker.transform().setEulerAngles({0, 90, 0});  // facing +x
  seconds(1.0);
  EXPECT_NEAR(walker.transform().position().x, 2.0f, 0.05f);
  EXPECT_NEAR(walker.getComponent<Animator>()->velocity().x, 2.0f, 1e-3f);

  // ... and a listener that answers root motion takes it over: the animator moves nothing.
  GameObject& led = world().instantiate(t);
  auto& brain = led.addComponent<Brain>();
  frames(3);
  EXPECT_EQ(brain.moves, 3);
  // This clone was not turned, so one frame's share of the 2 m/s lies along z.
  EXPECT_NEAR(brain.lastDelta.z, 2.0f * kFrame, 1e-5f);
  EXPECT_EQ(led.transform().position(), Vector3::zero());

  // Look-at requests are made afresh each frame in the IK callback.
  Animator& la = *led.getComponent<Animator>();
  EXPECT_EQ(brain.iks, 3);
  EXPECT_TRUE(la.lookAt().requested);
  EXPECT_FLOAT_EQ(la.lookAt().weight, 1.0f);
  EXPECT_EQ(la.lookAt().position, Vector3(0, 2, 5));
  brain.look = false;
  frames();
  EXPECT_FALSE(la.lookAt().requested);
  brain.setEnabled(false);  // a disabled listener is not called
  frames();
  // Three frames at first and one with look off make 4; the frame with the brain disabled adds
  // none.
  EXPECT_EQ(brain.moves, 4);
}

TEST_F(AnimatorTest, TheLegacyClipPlayerPlaysFadesAndStopsNamedStates) {
  GameObject& t = world().createTemplate("Model");
  auto& anim = t.addComponent<Animation>();
  // Each clip gives its name, its length in seconds and whether it loops.
  anim.clips = {{"Idle", 0.0f, false}, {"Wave", 0.5f, false}, {"Run", 1.0f, true}};
  anim.clip = "Idle";
  Animation& a = *world().instantiate(t).getComponent<Animation>();
  EXPECT_TRUE(a.isPlaying("Idle")) << "the default clip plays on its own";
  EXPECT_EQ(a.defaultClip(), "Idle");

  EXPECT_TRUE(a.play("Wave"));
  EXPECT_FALSE(a.isPlaying("Idle"));
  seconds(0.6);
  EXPECT_FALSE(a.isPlaying()) << "a clip that does not loop stops at its length";

  EXPECT_TRUE(a.play("Run"));
  // 1.5 s into a 1 s loop leaves the time near 0.5, so a value below 1 proves that it wrapped.
  seconds(1.5);
  EXPECT_TRUE(a.isPlaying("Run")) << "a looping clip wraps";
  EXPECT_LT(a.state("Run")->time, 1.0f);

  EXPECT_TRUE(a.crossFade("Idle", 0.2f));
  frames(6);  // 0.1 s: half way
  EXPECT_NEAR(a.state("Idle")->weight, 0.5f, 0.01f);
  EXPECT_NEAR(a.state("Run")->weight, 0.5f, 0.01f);
  // Thirteen frames in all are about 0.22 s, just past the 0.2 s fade, so "Run" has stopped and
  // "Idle" has full weight.
  frames(7);
  EXPECT_FALSE(a.isPlaying("Run"));
  EXPECT_FLOAT_EQ(a.state("Idle")->weight, 1.0f);

  EXPECT_FALSE(a.play("Dance"));
  EXPECT_NE(log.texts().back().find("\"Dance\""), std::string::npos);

  // A mixing transform added every frame is listed once.
  GameObject& spine = world().createObject("Spine");
  for (int i = 0; i < 5; ++i) a.state("Idle")->addMixingTransform(spine.transform());
  ASSERT_EQ(a.state("Idle")->mixingTransforms().size(), 1u);
  EXPECT_TRUE(a.state("Idle")->hasMixingTransform(spine.transform()));
  EXPECT_EQ(a.state("Idle")->mixingTransforms()[0].object.get(), &spine);
  // An unknown name gives null, so the result needs a check before use when the name is not known
  // to exist.
  EXPECT_EQ(a.state("Nope"), nullptr);
}

}  // namespace
}  // namespace engine
