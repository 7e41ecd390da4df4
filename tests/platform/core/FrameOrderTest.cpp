// The frame runs its steps in a fixed order, and components start, update and die when the
// engine contract says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Records engine callbacks as text and compares the record with the expected order. Probe appends
// entries such as "p:update" to g_trace, the fixture empties it before each test, and a test then
// steps the world and reads what was added. Many tests clear it again after their setup, so only
// the frames of interest are compared. The remaining tests look at the world itself: searches,
// handles, cloned templates and the active scene.
std::vector<std::string> g_trace;

// The tag tells several probes apart in the one shared trace. A tag set on the reference from
// addComponent comes after the awake and enable calls made inside it, while a clone of a template
// carries the template's tag from its first entry.
struct Probe : Component {
  std::string tagName = "p";
  void awake() override { g_trace.push_back(tagName + ":awake"); }
  void onEnable() override { g_trace.push_back(tagName + ":enable"); }
  void start() override { g_trace.push_back(tagName + ":start"); }
  void fixedUpdate() override { g_trace.push_back(tagName + ":fixed"); }
  void update() override { g_trace.push_back(tagName + ":update"); }
  void lateUpdate() override { g_trace.push_back(tagName + ":late"); }
  void onGUI() override { g_trace.push_back(tagName + ":gui"); }
  void onDisable() override { g_trace.push_back(tagName + ":disable"); }
  void onDestroy() override {
    // The suffix separates destruction by a scene load from an ordinary one, so a test that looks
    // for "p:destroy" does not match "p:destroy(loading)".
    g_trace.push_back(tagName + ":destroy" + (world().isLoading() ? "(loading)" : ""));
  }
  // Never finishes: each frame it logs once when resumed after the updates and once at the very
  // end. It waits before its first entry, so starting it adds nothing to the trace.
  Routine frameWatcher() {
    for (;;) {
      co_await wait::nextFrame();
      g_trace.push_back(tagName + ":routine");
      co_await wait::endOfFrame();
      g_trace.push_back(tagName + ":endOfFrame");
    }
  }
};

/// A component with no per-frame hook: must never appear in the per-frame lists.
struct Quiet : Component {};

class FrameOrder : public WorldTest {
 protected:
  // The trace is a global and outlives a test, so entries from the previous one would otherwise be
  // compared too.
  void SetUp() override { g_trace.clear(); }
};

TEST_F(FrameOrder, StepsRunInTheDocumentedOrder) {
  world().time().fixedDeltaTime = 0.02f;
  GameObject& go = world().createObject("probe");
  auto& p = go.addComponent<Probe>();
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:awake", "p:enable"}));
  p.startRoutine(p.frameWatcher());
  g_trace.clear();
  world().step(0.02f);  // exactly one physics step
  // Physics comes before start within a frame, so a component in its first frame misses that step;
  // from the second frame on, "p:fixed" leads the list.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:start", "p:update", "p:routine", "p:late", "p:gui",
                                               "p:endOfFrame"}))
      << "the first frame has no physics step for a component that has not started";
  g_trace.clear();
  world().step(0.02f);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:fixed", "p:update", "p:routine", "p:late", "p:gui",
                                               "p:endOfFrame"}));
}

TEST_F(FrameOrder, PhysicsStepsFollowTheAccumulator) {
  world().time().fixedDeltaTime = 0.02f;
  world().createObject().addComponent<Probe>();
  // Gets start out of the way, since a component that has not started receives no fixedUpdate and
  // the count would come out short.
  world().step(0.001f);  // start
  g_trace.clear();
  int fixedSteps = 0;
  // A frame of about 0.0167 s is shorter than a physics step of 0.02 s, so some frames run no step
  // and the remainder carries over. In all 1.001 s pass: fifty steps use 1.000 s and the last
  // 0.001 s is too little for another.
  for (int i = 0; i < 60; ++i) world().step(1.0f / 60.0f);
  for (auto& t : g_trace) fixedSteps += t == "p:fixed";
  EXPECT_EQ(fixedSteps, 50) << "one second of frames holds fifty 0.02 s physics steps";
}

TEST_F(FrameOrder, StartRunsBeforeFirstUpdateAndNeverInsideInstantiation) {
  GameObject& tmpl = world().createTemplate("Thing");
  tmpl.addComponent<Probe>().tagName = "t";
  EXPECT_TRUE(g_trace.empty()) << "templates never wake";

  struct Spawner : Component {
    Ref<GameObject> prototype;
    Ref<GameObject> spawned;
    void update() override {
      // The handle is empty only until the first spawn, so later frames add no second clone to the
      // trace.
      if (!spawned) spawned = &world().instantiate(*prototype);
    }
  };
  auto& s = world().createObject("spawner").addComponent<Spawner>();
  s.prototype = &tmpl;
  frames(1);
  // Spawner logs nothing, so both entries come from the clone. It was made during the update step,
  // yet its own start and update wait for the next frame.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"t:awake", "t:enable"})) << "woken in the call, not started";
  ASSERT_TRUE(s.spawned);
  EXPECT_EQ(s.spawned->name(), "Thing(Clone)");
  g_trace.clear();
  frames(1);
  ASSERT_GE(g_trace.size(), 2u);
  EXPECT_EQ(g_trace[0], "t:start");
  EXPECT_EQ(g_trace[1], "t:update");
}

TEST_F(FrameOrder, DisabledComponentsStartWhenFirstEnabled) {
  auto& p = world().createObject().addComponent<Probe>();
  // Disabled before any frame has run: awake has already happened inside addComponent, but start
  // is still owed and stays owed through the two frames.
  p.setEnabled(false);
  frames(2);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p:start"), 0);
  p.setEnabled(true);
  frames(1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p:start"), 1);
}

TEST_F(FrameOrder, DestructionHappensAtTheEndOfTheFrameAndHandlesReadAbsent) {
  GameObject& parent = world().createObject("parent");
  GameObject& child = world().createObject("child");
  child.transform().setParent(&parent.transform());
  auto& p = child.addComponent<Probe>();
  // After the frame the plain references to parent, child and probe must not be used, as their
  // objects are gone. The handles can still be asked and then read as absent.
  Ref<GameObject> parentRef(&parent), childRef(&child);
  Ref<Probe> probeRef(&p);
  frames(1);

  struct Killer : Component {
    Ref<GameObject> victim;
    bool sawAliveAfterDestroy = false;
    void update() override {
      if (!victim) return;
      world().destroy(*victim);
      // Read straight after destroy, in the same update, to show that the call only marks the
      // object and the handle stays valid for the rest of the frame.
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  auto& k = world().createObject("killer").addComponent<Killer>();
  k.victim = parentRef;
  g_trace.clear();
  frames(1);  // killer starts and destroys in the same frame
  EXPECT_TRUE(k.sawAliveAfterDestroy) << "the object lives until the end of the frame";
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.get(), nullptr);
  EXPECT_EQ(world().find("child"), nullptr);
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "p:destroy"), g_trace.end());
}

TEST_F(FrameOrder, DelayedDestroyWaitsGameTime) {
  GameObject& go = world().createObject("bomb");
  Ref<GameObject> ref(&go);
  world().destroy(go, 0.5f);
  // The checks fall at 0.45 s and 0.55 s, 0.05 s on either side of the 0.5 s delay, so rounding to
  // whole frames does not decide the result.
  seconds(0.45);
  EXPECT_TRUE(ref);
  seconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(FrameOrder, SearchesSkipInactiveDestroyedAndTemplatesInCreationOrder) {
  // Created first and under the same name, so a search that looked at templates would return this
  // one before a.
  world().createTemplate("dup").addComponent<Quiet>();
  auto& a = world().createObject("dup");
  a.setTag("Player");
  a.addComponent<Quiet>();
  auto& b = world().createObject("dup");
  b.setTag("Player");
  b.addComponent<Quiet>();
  auto& c = world().createObject("dup");
  c.setTag("Player");
  c.addComponent<Quiet>();
  c.setActive(false);
  EXPECT_EQ(world().find("dup"), &a);
  EXPECT_EQ(world().findWithTag("Player"), (std::vector<GameObject*>{&a, &b}));
  auto quiet = world().findObjectsOfType<Quiet>();
  ASSERT_EQ(quiet.size(), 2u);
  EXPECT_EQ(&quiet[0]->gameObject(), &a);
  EXPECT_EQ(&quiet[1]->gameObject(), &b);
  // No frame runs between this call and the search, so a still exists and is passed over only
  // because it is marked for destruction.
  world().destroy(a);
  EXPECT_EQ(world().find("dup"), &b) << "an object pending destruction is not found";
}

TEST_F(FrameOrder, InstantiateClonesHierarchyAndRedirectsInternalHandles) {
  struct Holder : Component {
    Ref<GameObject> part;
    Ref<GameObject> outside;
    float value = 1;
  };
  // A function-local static is initialised once, so the fields are not registered again if the
  // test is repeated in the same process.
  static bool registered = [] {
    auto& t = TypeRegistry::instance().of<Holder>();
    TypeBuilder<Holder> b(t);
    b.field("part", &Holder::part).field("outside", &Holder::outside).field("value", &Holder::value);
    return true;
  }();
  (void)registered;
  GameObject& outside = world().createObject("outside");
  GameObject& tmpl = world().createTemplate("Body");
  GameObject& arm = world().createObject("Arm");
  // Arm begins as an ordinary object and becomes part of the template only through this parenting,
  // after which find no longer returns it.
  arm.transform().setParent(&tmpl.transform());
  arm.transform().setLocalPosition({1, 0, 0});
  auto& h = tmpl.addComponent<Holder>();
  h.part = &arm;
  h.outside = &outside;
  h.value = 7;
  EXPECT_EQ(world().find("Arm"), nullptr) << "a template's children are part of the template";

  GameObject& clone = world().instantiate(tmpl, {0, 0, 5}, Quaternion::identity());
  auto* ch = clone.getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->value, 7);
  ASSERT_EQ(clone.transform().childCount(), 1);
  // The handle pointed at the template's Arm and must now point at the clone's own. The handle to
  // an object outside the cloned hierarchy stays as it was.
  EXPECT_EQ(ch->part.get(), &clone.transform().child(0)->gameObject());
  EXPECT_EQ(ch->outside.get(), &outside);
  EXPECT_EQ(clone.transform().child(0)->gameObject().name(), "Arm") << "only the root gets (Clone)";
  // Arm keeps its local offset under the moved root: (1, 0, 0) plus (0, 0, 5) gives (1, 0, 5).
  EXPECT_EQ(clone.transform().child(0)->position(), Vector3(1, 0, 5));
}

TEST_F(FrameOrder, SceneLoadKeepsSurvivorsAndTellsDestroyHooksItIsLoading) {
  struct Survivor : Component {
    int loads = 0;
    // Awake runs inside addComponent, so the object is marked to survive before any later load is
    // asked for.
    void awake() override { world().dontDestroyOnLoad(gameObject()); }
    void onSceneLoaded() override { ++loads; }
  };
  world().scenes().registerScene("a", [](World& w) { w.createObject("inA").addComponent<Probe>().tagName = "a"; });
  world().scenes().registerScene("b", [](World& w) { w.createObject("inB").addComponent<Probe>().tagName = "b"; });
  world().scenes().setBuildList({"a", "b"});
  ASSERT_TRUE(world().scenes().loadSceneNow("a"));
  // Added once scene "a" is already in place, so the load of "b" is the only one it counts.
  auto& s = world().createObject("manager").addComponent<Survivor>();
  frames(1);
  g_trace.clear();
  // Index 1 is the second name in the build list, "b".
  world().scenes().loadScene(1);
  EXPECT_NE(world().find("inA"), nullptr) << "a load request waits for the end of the frame";
  frames(1);
  EXPECT_EQ(world().scenes().activeScene().name, "b");
  EXPECT_EQ(world().scenes().activeScene().buildIndex, 1);
  EXPECT_EQ(world().find("inA"), nullptr);
  EXPECT_NE(world().find("inB"), nullptr);
  EXPECT_NE(world().find("manager"), nullptr);
  EXPECT_EQ(s.loads, 1);
  // Gives the position of an entry's first occurrence, or the trace's size if there is none, so a
  // missing "a:destroy(loading)" cannot pass as the earlier event.
  auto at = [&](const std::string& e) { return std::find(g_trace.begin(), g_trace.end(), e) - g_trace.begin(); };
  EXPECT_LT(at("a:destroy(loading)"), at("b:awake"));
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "b:start"), 0) << "new scene starts next frame";
  frames(1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "b:start"), 1);
}

TEST_F(FrameOrder, UnknownSceneKeepsTheCurrentOne) {
  world().scenes().registerScene("a", [](World& w) { w.createObject("inA"); });
  ASSERT_TRUE(world().scenes().loadSceneNow("a"));
  world().scenes().loadScene("nowhere");
  world().scenes().loadScene(5);
  frames(1);
  EXPECT_EQ(world().scenes().activeScene().name, "a");
  EXPECT_NE(world().find("inA"), nullptr);
  // One line for the unknown name and one for index 5: both requests are reported, although they
  // were made before the same frame.
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(FrameOrder, DeactivationDisablesAndReactivationEnablesWithoutSecondAwake) {
  GameObject& go = world().createObject();
  go.addComponent<Probe>();
  frames(1);
  g_trace.clear();
  go.setActive(false);
  frames(1);
  go.setActive(true);
  // The frame run while inactive adds no update, and the enable entry appears within setActive
  // itself, since no frame follows it.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"p:disable", "p:enable"}));
}

}  // namespace
