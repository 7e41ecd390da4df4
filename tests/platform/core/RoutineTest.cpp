// Timed routines and repeating invocations: when they resume, and every way they stop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

struct Timer : Component {
  // Progress log of the routines: game times, fixed time or plain step numbers, depending on which
  // routine ran. Its size shows how far a routine has come.
  std::vector<double> marks;
  int calls = 0;
  int pings = 0;
  Routine waitSeconds(double s) {
    marks.push_back(world().time().time);
    co_await wait::seconds(s);
    marks.push_back(world().time().time);
  }
  // Adds one call at the start and one per frame resumed, so calls is 1 plus the frames since the
  // start for as long as the routine lives.
  Routine forever() {
    for (;;) {
      ++calls;
      co_await wait::nextFrame();
    }
  }
  Routine physics() {
    co_await wait::physicsStep();
    marks.push_back(world().time().fixedTime);
  }
  // The 2 pushed by inner must land between 1 and 3, which proves that outer stays suspended until
  // inner has finished, not just until inner first waits.
  Routine outer() {
    marks.push_back(1);
    co_await inner();
    marks.push_back(3);
  }
  Routine inner() {
    co_await wait::nextFrame();
    marks.push_back(2);
  }
  // Stops the routine that is executing at this moment. The body still runs on to its next wait,
  // and from there it must not be resumed.
  Routine selfStopping() {
    ++calls;
    stopAllRoutines();
    co_await wait::nextFrame();
    ++calls;  // never reached
  }
  void Ping() { ++pings; }
};

// Calls by name, such as startRoutine("forever") or invoke("Ping"), work only for what is
// registered here. The other routines are started by passing the Routine object itself.
HALVIK_COMPONENT(Timer) {
  type.op("Ping", &Timer::Ping);
  type.routine("forever", &Timer::forever);
}

class Routines : public WorldTest {
 protected:
  // Creates the component on first use and returns the same one afterwards, so a test can call
  // timer() repeatedly and still talk to one component.
  Timer& timer() {
    if (!t_) t_ = &world().createObject("timer").addComponent<Timer>();
    return *t_;
  }
  Timer* t_ = nullptr;
};

TEST_F(Routines, RunSynchronouslyToTheFirstWait) {
  auto h = timer().startRoutine(timer().forever());
  EXPECT_EQ(timer().calls, 1);
  EXPECT_TRUE(h.running());
  // One call at the start and one in each of three frames make 4.
  frames(3);
  EXPECT_EQ(timer().calls, 4);
}

TEST_F(Routines, SecondsWaitInGameTime) {
  frames(1);
  timer().startRoutine(timer().waitSeconds(0.5));
  // 0.5 s is 30 frames, so after 29 the routine must still be waiting and the 30th resumes it.
  frames(29);  // 60 frames a second
  EXPECT_EQ(timer().marks.size(), 1u);
  frames(1);
  ASSERT_EQ(timer().marks.size(), 2u) << "resumes in the frame whose game time reaches the deadline";
  EXPECT_NEAR(timer().marks[1] - timer().marks[0], 0.5, 1e-5);
}

TEST_F(Routines, ZeroSecondsStillWaitsForTheNextFrame) {
  frames(1);
  timer().startRoutine(timer().waitSeconds(0));
  // Only the mark before the wait is there: a zero wait still suspends instead of running straight
  // through.
  EXPECT_EQ(timer().marks.size(), 1u);
  frames(1);
  EXPECT_EQ(timer().marks.size(), 2u);
}

TEST_F(Routines, PhysicsStepWaitResumesAfterTheNextStep) {
  world().time().fixedDeltaTime = 0.02f;
  timer().startRoutine(timer().physics());
  // Half of a 0.02 s physics step has passed, so no step has run yet. The second 0.01 s completes
  // it and the routine records a fixed time of 0.02.
  world().step(0.01f);
  EXPECT_TRUE(timer().marks.empty());
  world().step(0.01f);
  ASSERT_EQ(timer().marks.size(), 1u);
  EXPECT_NEAR(timer().marks[0], 0.02, 1e-6);
}

TEST_F(Routines, NestedRoutinesRunToCompletionBeforeTheOuterContinues) {
  timer().startRoutine(timer().outer());
  EXPECT_EQ(timer().marks, (std::vector<double>{1}));
  // One frame is enough for both: inner resumes and ends, and outer goes on in that same frame
  // rather than one frame later.
  frames(1);
  EXPECT_EQ(timer().marks, (std::vector<double>{1, 2, 3}));
}

TEST_F(Routines, StopRules) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture; each gets the world,
    // component and handle and uses what it needs.
    void (*stop)(World&, Timer&, RoutineHandle&);
  };
  const Case cases[] = {
      {"by handle", [](World&, Timer& t, RoutineHandle& h) { t.stopRoutine(h); }},
      {"all of the component", [](World&, Timer& t, RoutineHandle&) { t.stopAllRoutines(); }},
      {"by name", [](World&, Timer& t, RoutineHandle&) { t.stopRoutine("forever"); }},
      {"object deactivated", [](World&, Timer& t, RoutineHandle&) { t.gameObject().setActive(false); }},
      {"component destroyed", [](World& w, Timer& t, RoutineHandle&) { w.destroy(t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case gets its own object instead of the shared timer(), because some cases leave the
    // object inactive or the component destroyed.
    Timer& t = world().createObject(c.what).addComponent<Timer>();
    RoutineHandle h = t.startRoutine("forever");
    frames(1);
    ASSERT_EQ(t.calls, 2);
    c.stop(world(), t, h);
    frames(1);  // a destroyed component is gone at the end of this frame
    // The reference t dangles once the component is destroyed, so calls may not be read in that
    // case. The handle lives in the test and can still be asked.
    const bool destroyed = std::string(c.what) == "component destroyed";
    if (!destroyed) {
      EXPECT_EQ(t.calls, 2);
    }
    EXPECT_FALSE(h.running());
    // Two more frames would reveal a routine that was only delayed, not stopped.
    frames(2);
    if (!destroyed) {
      EXPECT_EQ(t.calls, 2);
    }
  }
}

TEST_F(Routines, AHandleCopiedIntoAnotherComponentCannotStopTheOriginal) {
  RoutineHandle h = timer().startRoutine("forever");
  Timer& other = world().createObject("other").addComponent<Timer>();
  RoutineHandle copy = h;
  // The handle is passed to a component that does not run the routine. That clears the handle it
  // was given, while h and the routine behind it stay untouched.
  other.stopRoutine(copy);
  EXPECT_TRUE(h.running());
  EXPECT_FALSE(copy.running()) << "the copy is cleared";
}

TEST_F(Routines, StoppingItselfWhileRunningIsSafe) {
  timer().startRoutine(timer().selfStopping());
  frames(2);
  EXPECT_EQ(timer().calls, 1);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnError) {
  timer().gameObject().setActive(false);
  // Calling forever() only creates the routine; its body waits for startRoutine. That is why calls
  // is still 0 when the start is refused.
  RoutineHandle h = timer().startRoutine(timer().forever());
  EXPECT_FALSE(h.running());
  EXPECT_EQ(timer().calls, 0);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Routines, UnknownRoutineNameLogsAnError) {
  RoutineHandle h = timer().startRoutine("nope");
  EXPECT_FALSE(h.running());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
}

TEST_F(Routines, InvokeAndInvokeRepeatingTiming) {
  frames(1);
  timer().invoke("Ping", 0.25f);
  // 0.25 s is 15 frames: nothing after 14, the call in the next one.
  frames(14);  // 60 frames a second
  EXPECT_EQ(timer().pings, 0);
  frames(1);
  EXPECT_EQ(timer().pings, 1);
  frames(60);
  EXPECT_EQ(timer().pings, 1) << "a single invocation fires once";

  timer().invokeRepeating("Ping", 0.5f, 0.25f);
  EXPECT_TRUE(timer().isInvoking("Ping"));
  frames(29);
  EXPECT_EQ(timer().pings, 1);
  frames(1 + 15 * 3);  // first call at 0.5 s, then every 0.25 s
  // The 1 is left from the single invocation above. The first repeat comes at frame 30 and three
  // more at 15 frame intervals, so 4 are added.
  EXPECT_EQ(timer().pings, 1 + 4);
  timer().cancelInvoke("Ping");
  EXPECT_FALSE(timer().isInvoking("Ping"));
  seconds(1);
  EXPECT_EQ(timer().pings, 5);
}

// A long frame (a hitch, a load) calls a repeating invocation once and moves its next call a
// period on from now: no burst of catch-up calls in the frames after.
TEST_F(Routines, ALongFrameCallsARepeatingInvocationOnceAndThenKeepsItsPeriod) {
  frames(1);
  timer().invokeRepeating("Ping", 0.25f, 0.25f);
  // This step spans several periods of 0.25 s, yet counts as one call.
  world().step(1.0f);
  EXPECT_EQ(timer().pings, 1) << "at most one call per frame";
  frames(1);
  EXPECT_EQ(timer().pings, 1) << "no catch-up call in the next frame";
  frames(14);  // 0.25 s after the long frame
  EXPECT_EQ(timer().pings, 2);
  frames(15);
  EXPECT_EQ(timer().pings, 3);
}

// Routines started inside a frame (here from update) must tell "the next frame" from "later in
// this frame": started between frames, as the other tests do, both look alike.
struct FrameStarter : Component {
  // Frame numbers at the start and at the resume; the second must be exactly one above the first.
  std::vector<long> frames;
  float wait = -1;  // < 0: wait::nextFrame(), else wait::seconds(wait)
  bool started = false;
  Routine mark() {
    frames.push_back(static_cast<long>(world().time().frameCount));
    if (wait < 0)
      co_await wait::nextFrame();
    else
      co_await wait::seconds(wait);
    frames.push_back(static_cast<long>(world().time().frameCount));
  }
  void update() override {
    // startRoutine runs mark() up to its wait inside this update, so the start frame is recorded
    // before the frame's later work. The flag keeps it to one start.
    if (!started) startRoutine(mark());
    started = true;
  }
};

HALVIK_COMPONENT(FrameStarter) {}

TEST_F(Routines, AWaitStartedInsideAFrameResumesInTheNextFrameNotLaterInThisOne) {
  for (float wait : {-1.0f, 0.0f}) {
    SCOPED_TRACE(wait < 0 ? "nextFrame" : "seconds(0)");
    auto& starter = world().createObject("starter").addComponent<FrameStarter>();
    // Must be set before the first frame, since mark() reads it in the first update.
    starter.wait = wait;
    frames(1);
    ASSERT_EQ(starter.frames.size(), 1u) << "resumed in the frame that started it";
    frames(1);
    ASSERT_EQ(starter.frames.size(), 2u);
    EXPECT_EQ(starter.frames[1], starter.frames[0] + 1);
    // Removes this case's object and gives the world a frame to finish that before the next case
    // begins.
    world().destroy(starter.gameObject());
    frames(1);
  }
}

TEST_F(Routines, CancelInvokeCancelsEveryInvocationOfTheComponent) {
  timer().invokeRepeating("Ping", 0.1f, 0.1f);
  timer().invoke("Ping", 0.3f);
  // Without a name it drops both the repeating and the single invocation. Each would have fired
  // within the second that follows.
  timer().cancelInvoke();
  seconds(1);
  EXPECT_EQ(timer().pings, 0);
}

TEST_F(Routines, InvokingAMissingOperationLogsAnError) {
  timer().invoke("Nothing", 0);
  frames(2);
  ASSERT_EQ(log.lines().size(), 1u);
  // The message names the component type and the operation, and appears once although two frames
  // have passed.
  EXPECT_EQ(log.lines()[0].text, "Trying to Invoke method: Timer.Nothing couldn't be called.");
}

}  // namespace
