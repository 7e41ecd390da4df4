// Physics components in a World stepping frames: colliders, rigid bodies, character
// controllers, the Physics queries and the reports delivered to both objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Shared by the recorders of a world, so the tests can check the order of reports across objects
// as well as their content.
std::vector<std::string> g_reports;

// Writes "<own object>: <Kind> <other object>" for every report it receives.
struct Recorder : Component {
  void onTriggerEnter(Collider& other) override { note("Enter", other.gameObject().name()); }
  void onTriggerStay(Collider& other) override { note("Stay", other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { note("Exit", other.gameObject().name()); }
  // The other object may be unset in a collision, in which case "?" is written instead of reading
  // through it.
  void onCollisionEnter(const Collision& c) override {
    note("Collision", c.gameObject ? c.gameObject->name() : "?");
    // Kept so that a test can look at the contact's normal, point and velocity after the step that
    // delivered it.
    last = c;
  }
  void note(const char* kind, const std::string& other) {
    g_reports.push_back(gameObject().name() + ": " + kind + " " + other);
  }
  Collision last;
};

using Reports = std::vector<std::string>;

// Fixture that builds small scenes and steps them. The usual pattern is to create objects, change
// something by hand, call step() and compare the reports it returns with an exact, ordered list.
class PhysicsComponents : public WorldTest {
 protected:
  // The report list is global and outlives a test, so it is emptied before the next one starts.
  void SetUp() override { g_reports.clear(); }

  GameObject& object(const std::string& name, Vector3 pos, int layer = 0) {
    GameObject& g = world().createObject(name);
    g.setLayer(layer);
    g.transform().setPosition(pos);
    return g;
  }
  // Sets the fields after the component is added; they count because the tests step or query
  // afterwards. The collider is returned for further settings such as contactLayers.
  BoxCollider& box(GameObject& g, Vector3 size, bool trigger = false) {
    auto& b = g.addComponent<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return b;
  }
  GameObject& floor() {
    // Centred half its thickness below zero, so the walking surface is at y = 0.
    GameObject& g = object("floor", {0, -0.5f, 0});
    box(g, {20, 1, 20});
    return g;
  }
  // One frame of exactly one physics step; the reports of that frame.
  Reports step() {
    // Without this, reports from earlier frames would show up in the comparison. Tests that call
    // world().step() directly skip this and must clear the list themselves if they read it.
    g_reports.clear();
    world().step(world().time().fixedDeltaTime);
    return g_reports;
  }
};

TEST_F(PhysicsComponents, QueriesFindSceneCollidersOnTheirLayers) {
  GameObject& ground = floor();
  GameObject& wall = object("wall", {0, 1, 5}, 8);
  box(wall, {4, 2, 0.2f});
  GameObject& crate = object("crate", {0, 1, 2});
  box(crate, {1, 1, 1});
  auto& body = crate.addComponent<Rigidbody>();
  // Kinematic keeps the crate in the air when step() runs later, while still giving the ray a
  // rigid body to report.
  body.isKinematic = true;
  GameObject& hidden = object("hidden", {0, 1, 3}, 2);
  box(hidden, {1, 1, 1});

  RaycastHit hit;
  // No step has run yet, so queries must find colliders that were just added. The ray starts 3 m
  // above the floor, beside the other boxes.
  ASSERT_TRUE(Physics::raycast(world(), {3, 3, 3}, Vector3::down(), hit));
  EXPECT_EQ(hit.gameObject.get(), &ground);
  EXPECT_EQ(hit.collider.get(), ground.getComponent<Collider>());
  // The floor has a collider but no rigid body, so this reference stays empty.
  EXPECT_FALSE(hit.rigidbody);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

  std::vector<RaycastHit> all = Physics::raycastAll(world(), {0, 1, 0}, Vector3::forward(), 10.0f);
  ASSERT_EQ(all.size(), 2u) << "layer 2 is left out by default";
  // Hits come nearest first: the crate's face is at z = 1.5, the wall's at 4.9. The hidden box
  // between them appears once the mask includes its layer.
  EXPECT_EQ(all[0].gameObject.get(), &crate);
  EXPECT_EQ(all[0].rigidbody.get(), &body);
  EXPECT_EQ(all[1].gameObject.get(), &wall);
  EXPECT_EQ(Physics::raycastAll(world(), {0, 1, 0}, Vector3::forward(), 10.0f, LayerMask::everything()).size(), 3u);

  // The segment starts behind the hidden box, which ends at z = 3.5, so the wall is the one thing
  // in its way. Limited to layer 0 it meets nothing.
  EXPECT_TRUE(Physics::linecast(world(), {0, 1, 4}, {0, 1, 8}, hit));
  EXPECT_EQ(hit.gameObject.get(), &wall);
  EXPECT_FALSE(Physics::linecast(world(), {0, 1, 4}, {0, 1, 8}, LayerMask::layer(0)));

  // The sphere spans z = 2 to 5. It also touches the crate, which ends at 2.5, but the crate's
  // layer is not in the mask.
  std::vector<Collider*> near = Physics::overlapSphere(world(), {0, 1, 3.5f}, 1.5f, LayerMask::layer(8) | LayerMask::layer(2));
  ASSERT_EQ(near.size(), 2u);
  // The hidden box is nearer to the centre yet comes second, so this order is not by distance;
  // here it is the order of creation.
  EXPECT_EQ(&near[0]->gameObject(), &wall);
  EXPECT_EQ(&near[1]->gameObject(), &hidden);

  // Moving an object moves its collider; the query sees it after the next step.
  crate.transform().setPosition({0, 1, 7});
  step();
  all = Physics::raycastAll(world(), {0, 1, 0}, Vector3::forward(), 10.0f);
  ASSERT_EQ(all.size(), 2u);
  // The crate went from z = 2 to 7 and now lies behind the wall, so the two hits have swapped
  // places.
  EXPECT_EQ(all[0].gameObject.get(), &wall);
}

TEST_F(PhysicsComponents, LayerNamesAndTheCollisionMatrixAreSetThroughPhysics) {
  EXPECT_EQ(Physics::layerToName(world(), 2), "Ignore Raycast");
  EXPECT_TRUE(Physics::setLayerName(world(), 8, "Dead"));
  EXPECT_EQ(Physics::nameToLayer(world(), "Dead"), 8);
  Physics::ignoreLayerCollision(world(), 8, 0);
  // Set as (8, 0) and read back as (0, 8): the matrix must be symmetric.
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(world(), 0, 8));
  floor();
  GameObject& corpse = object("corpse", {0, 1, 0}, 8);
  box(corpse, {1, 1, 1});
  corpse.addComponent<Rigidbody>();
  for (int i = 0; i < 50; ++i) step();
  // Resting on the floor the box would stay at y = 0.5. Below -1 its centre has passed the floor's
  // underside, so it fell through.
  EXPECT_LT(corpse.transform().position().y, -1.0f) << "layer 8 no longer touches the floor";
}

TEST_F(PhysicsComponents, TriggerReportsReachBothObjectsStepByStepUntilExit) {
  GameObject& zone = object("zone", {0, 0, 0});
  box(zone, {2, 2, 2}, true);
  zone.addComponent<Recorder>();
  GameObject& mover = object("mover", {5, 0, 0});
  mover.addComponent<SphereCollider>();
  mover.addComponent<Rigidbody>().isKinematic = true;
  mover.addComponent<Recorder>();
  struct Frame {
    float x;
    Reports expected;
  };
  // The zone's sides are at x = -1 and 1. At 1.2 the sphere already reaches in, and at -1.7 it is
  // clear again. The step of entry reports Enter and then Stay, the step of leaving reports Exit
  // without a Stay, and the zone is told before the mover.
  const Frame frames[] = {
      {5.0f, {}},
      {1.2f, {"zone: Enter mover", "mover: Enter zone", "zone: Stay mover", "mover: Stay zone"}},
      {0.0f, {"zone: Stay mover", "mover: Stay zone"}},
      {-1.7f, {"zone: Exit mover", "mover: Exit zone"}},
      {-3.0f, {}},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.x);
    mover.transform().setPosition({f.x, 0, 0});
    EXPECT_EQ(step(), f.expected);
  }
}

TEST_F(PhysicsComponents, ObjectsLeavingAreReportedAsExitsWhetherDeactivatedDisabledOrDestroyed) {
  GameObject& zone = object("zone", {0, 0, 0});
  box(zone, {4, 4, 4}, true);
  zone.addComponent<Recorder>();
  // Puts a new kinematic object inside the zone and runs one step, so the zone has already seen it
  // enter when the caller starts to remove it. The reports of that step stay in g_reports.
  auto enter = [&](const std::string& name) -> GameObject& {
    GameObject& g = object(name, {0, 0, 0});
    g.addComponent<SphereCollider>();
    g.addComponent<Rigidbody>().isKinematic = true;
    g.addComponent<Recorder>();
    step();
    return g;
  };
  GameObject& a = enter("a");
  a.setActive(false);
  EXPECT_EQ(step(), (Reports{"zone: Exit a"})) << "the inactive object hears nothing";
  a.setActive(true);
  // Coming back counts as a new entry, with Enter to both sides, and does not resume the old Stay.
  EXPECT_EQ(step(), (Reports{"zone: Enter a", "a: Enter zone", "zone: Stay a", "a: Stay zone"}));
  a.getComponent<SphereCollider>()->setEnabled(false);
  // Here just the collider is off. Its object is still active, so unlike the deactivated one it
  // hears its own exit.
  EXPECT_EQ(step(), (Reports{"zone: Exit a", "a: Exit zone"}));

  // The first object's collider is still disabled, so the reports from here on concern the second
  // one alone.
  GameObject& b = enter("b");
  // The frame below is stepped without the helper, so the reports of the entry have to be cleared
  // by hand.
  g_reports.clear();
  world().destroy(b);
  world().step(0.0f);  // a frame without physics: the exit comes with the destruction
  EXPECT_EQ(g_reports, (Reports{"zone: Exit b"}));
  // The next physics step must not report the same exit a second time.
  EXPECT_EQ(step(), Reports{});
}

TEST_F(PhysicsComponents, AFallingBodyAndTheFloorBothGetOneCollisionEnter) {
  GameObject& ground = floor();
  ground.addComponent<Recorder>();
  GameObject& crate = object("crate", {0, 3, 0});
  box(crate, {1, 1, 1});
  crate.addComponent<Rigidbody>();
  auto& crateLog = crate.addComponent<Recorder>();
  Reports all;
  // The crate lands and then rests for the remaining steps. Gathering the reports of the whole run
  // shows that lasting contact does not produce a second Enter.
  for (int i = 0; i < 100; ++i)
    for (const std::string& r : step()) all.push_back(r);
  EXPECT_EQ(all, (Reports{"floor: Collision crate", "crate: Collision floor"}));
  // Half the crate's 1 m height above the floor, which is where its centre comes to rest.
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
  // The recorder on the crate holds the contact as the crate sees it, so normal and velocity are
  // checked from that side.
  EXPECT_NEAR(crateLog.last.normal.y, 1.0f, 0.05f) << "from the floor towards the crate";
  EXPECT_GT(crateLog.last.relativeVelocity.y, 5.0f) << "seen from the falling crate, the floor comes up";
  EXPECT_EQ(crateLog.last.collider.get(), ground.getComponent<Collider>());
  EXPECT_NEAR(crateLog.last.point.y, 0.0f, 0.1f);
}

TEST_F(PhysicsComponents, KinematicBodiesMovedByHandCarryTheirChildTriggers) {
  GameObject& crate = object("crate", {3, 0.5f, 0});
  box(crate, {1, 1, 1});
  crate.addComponent<Recorder>();
  GameObject& agent = object("agent", {0, 0, 0});
  // The recorder sits on the parent with the body, while the trigger sits on the child without a
  // recorder. The agent's lines can therefore come only by way of its rigid body.
  agent.addComponent<Rigidbody>().isKinematic = true;
  agent.addComponent<Recorder>();
  GameObject& reach = object("reach", {0, 0.5f, 0});
  reach.transform().setParent(&agent.transform());
  auto& sphere = reach.addComponent<SphereCollider>();
  sphere.isTrigger = true;
  EXPECT_EQ(step(), Reports{});
  agent.transform().setPosition({2.5f, 0, 0});
  // The crate names the collider's own object, reach, and not the agent that carries the body.
  EXPECT_EQ(step(), (Reports{"crate: Enter reach", "agent: Enter crate", "crate: Stay reach", "agent: Stay crate"}))
      << "the child's reports also go to its rigid body's object";
  agent.transform().setPosition({-2, 0, 0});
  EXPECT_EQ(step(), (Reports{"crate: Exit reach", "agent: Exit crate"}));
  // A disabled rigid body still hears its colliders' reports; one being destroyed no longer.
  GameObject& cart = object("cart", {-2, 0.5f, 3});
  box(cart, {1, 1, 1});
  cart.addComponent<Rigidbody>().isKinematic = true;
  cart.addComponent<Recorder>();
  agent.getComponent<Rigidbody>()->setEnabled(false);
  EXPECT_EQ(step(), Reports{});
  // The cart now spans z = 0 to 1 and meets the volume that the agent carried to z = 0.
  cart.transform().setPosition({-2, 0.5f, 0.5f});
  EXPECT_EQ(step(), (Reports{"agent: Enter cart", "cart: Enter reach", "agent: Stay cart", "cart: Stay reach"}));
  world().destroy(*agent.getComponent<Rigidbody>());  // gone at the end of the next frame
  // The agent goes silent as soon as its body is marked for destruction, even though the body
  // exists until the end of this frame.
  EXPECT_EQ(step(), (Reports{"cart: Stay reach"}));
  // The body is gone by now and the volume stands alone. That change must not show up as an Exit
  // and a new Enter for the cart.
  EXPECT_EQ(step(), (Reports{"cart: Stay reach"}));
}

TEST_F(PhysicsComponents, CollidersFollowMovesAndRoleChangesFromAboveThem) {
  // A trigger two levels below a moving object without a body of its own goes with it.
  GameObject& crate = object("crate", {3, 0.5f, 0});
  box(crate, {1, 1, 1});
  // The crate has the body here because the volume has none, and two static colliders would report
  // nothing to each other.
  crate.addComponent<Rigidbody>().isKinematic = true;
  crate.addComponent<Recorder>();
  GameObject& cart = object("cart", {0, 0, 0});
  GameObject& arm = object("arm", {0, 0, 0});
  arm.transform().setParent(&cart.transform());
  GameObject& hand = object("hand", {0, 0.5f, 0});
  hand.transform().setParent(&arm.transform());
  hand.addComponent<SphereCollider>().isTrigger = true;
  EXPECT_EQ(step(), Reports{});
  cart.transform().setPosition({2.5f, 0, 0});
  // The cart moved, two levels above the collider. The hand's own local position did not change,
  // so the move must be noticed through its parents.
  EXPECT_EQ(step(), (Reports{"crate: Enter hand", "crate: Stay hand"}));
  cart.transform().setPosition({0, 0, 0});
  EXPECT_EQ(step(), (Reports{"crate: Exit hand"}));

  // Static volumes never report static walls; put under a kinematic body (or a character)
  // the volume moves with it, and they do.
  GameObject& wall = object("wall", {0, 0.5f, 6});
  box(wall, {1, 1, 1});
  wall.addComponent<Recorder>();
  GameObject& agent = object("agent", {0, 0, 4});
  agent.addComponent<Rigidbody>().isKinematic = true;
  GameObject& reach = object("reach", {0, 0.5f, 6});
  reach.addComponent<SphereCollider>().isTrigger = true;
  // The volume lies inside the wall from the start, but both are static, so nothing is reported.
  EXPECT_EQ(step(), Reports{});
  // The volume keeps its world position at z = 6 and becomes a part 2 m ahead of the agent at z =
  // 4. Its role changes without a move, and that alone has to start the reports.
  reach.transform().setParent(&agent.transform());
  EXPECT_EQ(step(), (Reports{"wall: Enter reach", "wall: Stay reach"})) << "re-parented where it was";
  agent.transform().setPosition({0, 0, 8});
  // With the agent at z = 8 the volume is at 10, well past the wall, which ends at 6.5.
  EXPECT_EQ(step(), (Reports{"wall: Exit reach"}));

  GameObject& walker = object("walker", {0, 0, -3});
  GameObject& feet = object("feet", {0, 0.5f, -6});
  feet.transform().setParent(&walker.transform());
  feet.addComponent<SphereCollider>().isTrigger = true;
  GameObject& post = object("post", {0, 0.5f, -9});
  box(post, {1, 1, 1});
  post.addComponent<Recorder>();
  // Places the feet as a static volume first, so that the controller added next has to change the
  // role of an existing collider.
  step();
  walker.addComponent<CharacterController>().center = {0, 1, 0};
  step();
  // The feet trail the walker by 3 m, so this brings them to z = -9, where the post is. The walker
  // itself stays clear of it.
  walker.transform().setPosition({0, 0, -6});
  EXPECT_EQ(step(), (Reports{"post: Enter feet", "post: Stay feet"})) << "a character's part moved after it came";
}

TEST_F(PhysicsComponents, FieldsChangedOnAnUnmovedColliderTakeEffectBeforeTheNextStep) {
  // A trigger at the origin grows or shifts until it reaches a crate 3 m away.
  struct Case {
    const char* what;
    std::function<Collider&(GameObject&)> make;
    std::function<void(GameObject&)> change;
  };
  // The crate's near face is at x = 2.5. The changes that resize, shift or turn the volume make it
  // reach x = 3 or beyond, where before it stopped short.
  const Case cases[] = {
      {"box size", [](GameObject& g) -> Collider& { return g.addComponent<BoxCollider>(); },
       [](GameObject& g) { g.getComponent<BoxCollider>()->size = {6, 1, 1}; }},
      {"box centre", [](GameObject& g) -> Collider& { return g.addComponent<BoxCollider>(); },
       [](GameObject& g) { g.getComponent<BoxCollider>()->center = {3, 0, 0}; }},
      {"object scale", [](GameObject& g) -> Collider& { return g.addComponent<BoxCollider>(); },
       [](GameObject& g) { g.transform().setLocalScale({6, 1, 1}); }},
      {"sphere radius", [](GameObject& g) -> Collider& { return g.addComponent<SphereCollider>(); },
       [](GameObject& g) { g.getComponent<SphereCollider>()->radius = 3; }},
      {"capsule radius", [](GameObject& g) -> Collider& { return g.addComponent<CapsuleCollider>(); },
       [](GameObject& g) { g.getComponent<CapsuleCollider>()->radius = 3; }},
      {"capsule direction",
       [](GameObject& g) -> Collider& {
         auto& c = g.addComponent<CapsuleCollider>();
         // The length is already 6 m before the change. Direction 0 then lays it along x, where
         // half of it reaches x = 3.
         c.height = 6;
         return c;
       },
       [](GameObject& g) { g.getComponent<CapsuleCollider>()->direction = 0; }},
      {"mesh from code",
       [](GameObject& g) -> Collider& {
         auto& c = g.addComponent<MeshCollider>();
         // The tip at x = 1 is short of the crate. The replacement mesh moves it to 4 and keeps
         // the other two corners.
         c.setMesh({{-1, 0, -1}, {1, 0, 0}, {-1, 0, 1}}, {0, 1, 2});
         return c;
       },
       [](GameObject& g) { g.getComponent<MeshCollider>()->setMesh({{-1, 0, -1}, {4, 0, 0}, {-1, 0, 1}}, {0, 1, 2}); }},
      {"contact layers",
       [](GameObject& g) -> Collider& {
         auto& c = g.addComponent<BoxCollider>();
         // This box overlaps the crate from the beginning; the layer filter alone keeps it silent.
         // The change must therefore take effect without any difference in shape or position.
         c.size = {6, 1, 1};
         c.contactLayers = ~LayerMask::layer(0);
         return c;
       },
       [](GameObject& g) { g.getComponent<BoxCollider>()->contactLayers = LayerMask::layer(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for this case, so that no crate or zone of the previous one can add reports.
    restartWorld();
    GameObject& crate = object("crate", {3, 0, 0});
    box(crate, {1, 1, 1});
    crate.addComponent<Rigidbody>().isKinematic = true;
    crate.addComponent<Recorder>();
    GameObject& zone = object("zone", {0, 0, 0});
    c.make(zone).isTrigger = true;
    EXPECT_EQ(step(), Reports{});
    // A second quiet step makes sure the collider is settled in the simulation. The change that
    // follows then cannot be picked up as part of its creation.
    EXPECT_EQ(step(), Reports{});
    c.change(zone);
    EXPECT_EQ(step(), (Reports{"crate: Enter zone", "crate: Stay zone"}));
  }
}

TEST_F(PhysicsComponents, AClonedVolumeHearsOnlyTheLayersItsOriginalListensTo) {
  // The original waits 20 m away, so the reports at the origin come from the clone alone.
  GameObject& original = object("reach", {0, 0, 20});
  box(original, {3, 3, 3}, true).contactLayers = LayerMask::layer(9);
  GameObject& reach = world().instantiate(original, {0, 0, 0}, Quaternion::identity());
  reach.addComponent<Recorder>();
  // Both boxes sit inside the clone and differ in name and layer. Had the clone lost the layer
  // setting, the crate would be reported too.
  for (auto [name, layer] : {std::pair{"player", 9}, std::pair{"crate", 0}}) {
    GameObject& g = object(name, {0, 0, 0}, layer);
    box(g, {1, 1, 1});
    g.addComponent<Rigidbody>().isKinematic = true;
  }
  EXPECT_EQ(step(), (Reports{"reach(Clone): Enter player", "reach(Clone): Stay player"}));
}

TEST_F(PhysicsComponents, AVolumeThatStopsMovingReportsStaysUntilTheOtherLeavesAndEntersAgain) {
  GameObject& crate = object("crate", {3, 0.5f, 0});
  box(crate, {1, 1, 1});
  crate.addComponent<Recorder>();
  GameObject& agent = object("agent", {0, 0, 0});
  agent.addComponent<Rigidbody>().isKinematic = true;
  GameObject& reach = object("reach", {0, 0.5f, 0});
  reach.transform().setParent(&agent.transform());
  reach.addComponent<SphereCollider>().isTrigger = true;
  // Runs once with the volume out of reach, so the next step sees a real move and not an object
  // that starts inside.
  step();
  agent.transform().setPosition({2.5f, 0, 0});
  EXPECT_EQ(step(), (Reports{"crate: Enter reach", "crate: Stay reach"}));
  // Long enough for the still pair to rest in the simulation (a few seconds).
  for (int i = 0; i < 250; ++i) ASSERT_EQ(step(), (Reports{"crate: Stay reach"})) << "still, step " << i;
  // The crate has no body: it is moved by hand, out and back in, past the resting volume.
  crate.transform().setPosition({3, 0.5f, 4});
  // The pair may have gone to rest in the simulation by now, and a collider without a body does
  // not wake it by itself. The exit must come in the same step all the same.
  EXPECT_EQ(step(), (Reports{"crate: Exit reach"}));
  // The assertion stops at the first wrong step, since 250 repeated failures would hide which step
  // broke first.
  for (int i = 0; i < 250; ++i) ASSERT_EQ(step(), Reports{}) << "apart, step " << i;
  crate.transform().setPosition({3, 0.5f, 0});
  EXPECT_EQ(step(), (Reports{"crate: Enter reach", "crate: Stay reach"}));
  for (int i = 0; i < 250; ++i) ASSERT_EQ(step(), (Reports{"crate: Stay reach"})) << "still again, step " << i;
  agent.transform().setPosition({0, 0, 0});
  EXPECT_EQ(step(), (Reports{"crate: Exit reach"})) << "the resting volume moves away";
  // A body moved by hand gets its velocity from the distance covered: 2.5 m in a step shorter than
  // 0.025 s is more than 100 m/s, here towards negative x.
  EXPECT_LT(agent.getComponent<Rigidbody>()->velocity().x, -100.0f) << "2.5 m in one step";
  step();
  // That velocity must not linger once the hand stops moving the body.
  EXPECT_EQ(agent.getComponent<Rigidbody>()->velocity(), Vector3::zero()) << "after a step without a move";
}

TEST_F(PhysicsComponents, QueriesSeeMovesInFramesWithoutAStepAndAfterSyncTransforms) {
  GameObject& crate = object("crate", {0, 0.5f, 3});
  box(crate, {1, 1, 1});
  // Brings the crate into the simulation at its first place, so the queries below have an old
  // position they could wrongly return.
  step();
  auto hitsCrate = [&] { return Physics::raycast(world(), {0, 0.5f, 0}, Vector3::forward(), 10.0f); };
  EXPECT_TRUE(hitsCrate());
  crate.transform().setPosition({5, 0.5f, 3});
  world().step(0.001f);  // too short for a physics step
  EXPECT_FALSE(hitsCrate()) << "the first query of a frame sees what moved";
  // The first query of this frame has already run, so this move would stay unseen until the next
  // frame without the explicit sync below.
  crate.transform().setPosition({0, 0.5f, 3});
  Physics::syncTransforms(world());
  EXPECT_TRUE(hitsCrate()) << "later in the same frame, after syncTransforms";
}

TEST_F(PhysicsComponents, AVolumeMovedBeforeAQueryThatCannotSeeItIsWhereItIsForTheFirstOneThatCan) {
  struct Case {
    // Describes the first query of a frame, the one that cannot see the zone. Both ways of missing
    // it are tried: by layer mask and by ignoring triggers.
    const char* first;
    LayerMask mask;
    TriggerQuery triggers;
  };
  const Case cases[] = {
      {"its layer left out", LayerMask::defaultQuery(), TriggerQuery::Collide},
      {"triggers ignored", LayerMask::everything(), TriggerQuery::Ignore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    restartWorld();
    GameObject& zone = object("zone", {0, 0.5f, 3}, 2);
    box(zone, {1, 1, 1}, true);
    // Stands behind the zone on the same ray, so the name returned tells whether the zone was in
    // the way.
    GameObject& crate = object("crate", {0, 0.5f, 6});
    box(crate, {1, 1, 1});
    step();
    // Returns the name of the first object hit, or an empty string when the ray meets nothing.
    auto nearest = [&](LayerMask mask, TriggerQuery triggers) -> std::string {
      RaycastHit hit;
      if (!Physics::raycast(world(), {0, 0.5f, 0}, Vector3::forward(), hit, 10.0f, mask, triggers)) return "";
      return hit.gameObject->name();
    };
    const LayerMask zoneAndCrate = LayerMask::layer(2) | LayerMask::layer(0);
    // Moves the zone out of the ray, into it and out again, so a stale position shows up as a
    // wrong name in either direction.
    for (float x : {5.0f, 0.0f, 5.0f}) {
      zone.transform().setPosition({x, 0.5f, 3});
      world().step(0.001f);  // a frame without a physics step
      EXPECT_EQ(nearest(c.mask, c.triggers), "crate");
      // This is the second query of the frame, yet it must find the zone at its new place, because
      // the first one had no use for it and left its move pending.
      EXPECT_EQ(nearest(zoneAndCrate, TriggerQuery::Collide), x == 0 ? "zone" : "crate") << x;
    }
    // Other colliders keep the rule of the frame's first query: a crate moved after it is seen
    // where it was until the next frame.
    world().step(0.001f);
    EXPECT_EQ(nearest(c.mask, c.triggers), "crate");
    crate.transform().setPosition({5, 0.5f, 6});
    EXPECT_EQ(nearest(zoneAndCrate, TriggerQuery::Collide), "crate");
    world().step(0.001f);
    // The zone was left at x = 5 and the crate has followed, so in the new frame the ray is free.
    EXPECT_EQ(nearest(zoneAndCrate, TriggerQuery::Collide), "");
  }
}

TEST_F(PhysicsComponents, ExplosionForcePushesARigidBodyAwayAndUp) {
  floor();
  GameObject& barrel = object("barrel", {2, 0.5f, 0});
  box(barrel, {1, 1, 1});
  auto& rb = barrel.addComponent<Rigidbody>();
  // One step puts the barrel into the simulation before the force is applied.
  step();
  // The barrel is about 2 m from the centre, well within the reach of 5.
  rb.addExplosionForce(100, {0, 0.2f, 0}, 5, 3);
  step();
  EXPECT_GT(rb.velocity().x, 0.5f);
  EXPECT_GT(rb.velocity().y, 0.5f);
  // Gravity may bring the barrel down again before the last step, so the highest point is kept and
  // not the final height.
  float highest = 0;
  for (int i = 0; i < 10; ++i) {
    step();
    highest = std::max(highest, barrel.transform().position().y);
  }
  EXPECT_GT(barrel.transform().position().x, 2.1f);
  // At rest the centre is at 0.5, so the limit leaves a small margin for settling.
  EXPECT_GT(highest, 0.52f) << "lifted off the floor";
  // Out of reach: nothing happens.
  GameObject& far = object("far", {9, 0.5f, 0});
  box(far, {1, 1, 1});
  auto& farBody = far.addComponent<Rigidbody>();
  step();
  farBody.addExplosionForce(100, {0, 0.2f, 0}, 5, 3, ForceMode::VelocityChange);
  // Read without a step in between, since a velocity change shows at once. The tolerance leaves
  // room for the settling of the step before.
  EXPECT_NEAR(farBody.velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(PhysicsComponents, RigidBodiesAddedAndRemovedAtRunTimeStartAndStopFalling) {
  floor();
  GameObject& lock = object("lock", {0, 3, 0});
  box(lock, {0.2f, 0.2f, 0.2f});
  for (int i = 0; i < 5; ++i) step();
  // Compared exactly, because without a rigid body nothing should write to the position at all.
  EXPECT_EQ(lock.transform().position().y, 3.0f) << "a plain collider stays put";
  auto& rb = lock.addComponent<Rigidbody>();
  rb.constraints = freeze::kRotation;
  for (int i = 0; i < 10; ++i) step();
  float y = lock.transform().position().y;
  EXPECT_LT(y, 2.9f);
  // Frozen rotation must leave the rotation as it was, not merely close to it, while the object
  // falls.
  EXPECT_EQ(lock.transform().rotation(), Quaternion::identity());
  world().destroy(rb);
  // Destruction takes effect at the end of the frame, so the body may still move its object during
  // this step. The height is therefore read again afterwards.
  step();
  y = lock.transform().position().y;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(lock.transform().position().y, y);
  // Kinematic on request, dynamic again on request.
  auto& again = lock.addComponent<Rigidbody>();
  again.setKinematic(true);
  for (int i = 0; i < 10; ++i) step();
  // Kinematic bodies ignore gravity, so the height matches the value read before the body was
  // added.
  EXPECT_EQ(lock.transform().position().y, y);
  again.isKinematic = false;  // a field written directly counts from the next step
  for (int i = 0; i < 10; ++i) step();
  EXPECT_LT(lock.transform().position().y, y - 0.1f);
  // Velocity change ignores mass.
  again.mass = 50;
  again.useGravity = false;
  again.addForce({0, 0, 2}, ForceMode::VelocityChange);
  // The speed is 2 m/s whatever the mass of 50, and it can be read back before the next step.
  EXPECT_NEAR(again.velocity().z, 2.0f, 1e-4f);
}

TEST_F(PhysicsComponents, AStillBodyThatCannotTurnLeavesItsObjectsPoseExactlyAsItWas) {
  // A walking character's upright body, standing: its object keeps the pose the game gave it,
  // bit for bit, instead of taking back the library's rounded copy every step.
  GameObject& man = object("man", {1.25f, 2.5f, -3.75f});
  auto& capsule = man.addComponent<CapsuleCollider>();
  capsule.center = {0, 1, 0};
  auto& rb = man.addComponent<Rigidbody>();
  // No gravity and no turning: with nothing to move it, the body has no reason to change its
  // object's pose.
  rb.useGravity = false;
  rb.constraints = freeze::kRotation;
  // Compares the numbers one by one with plain equality, so a difference of a single rounding step
  // fails.
  auto exactly = [&](Vector3 p, Quaternion q) {
    const Vector3 hp = man.transform().position();
    const Quaternion hq = man.transform().rotation();
    return hp.x == p.x && hp.y == p.y && hp.z == p.z && hq.x == q.x && hq.y == q.y && hq.z == q.z && hq.w == q.w;
  };
  struct Pose {
    Vector3 position;
    Vector3 euler;
  };
  for (const Pose& pose : {Pose{{1.25f, 2.5f, -3.75f}, {0, 37.3f, 0}}, Pose{{-7.1f, 0.3f, 11.9f}, {0, -151.7f, 0}}}) {
    man.transform().setPositionAndRotation(pose.position, Quaternion::euler(pose.euler));  // put there by hand
    // Read back from the object, because the comparison must use the values it holds and not the
    // angles they were made from.
    const Vector3 p = man.transform().position();
    const Quaternion q = man.transform().rotation();
    // This step hands the new pose to the body. The stamp is taken after it, so that later steps
    // have nothing left to pass on.
    step();
    const uint64_t stamp = man.transform().changeStamp();
    for (int i = 0; i < 50; ++i) step();
    EXPECT_TRUE(exactly(p, q)) << "turned " << pose.euler.y;
    // An equal pose is not enough. Writing the same values back could still raise the stamp, and
    // this shows that the transform was not marked as changed.
    EXPECT_EQ(man.transform().changeStamp(), stamp) << "nothing below the object is placed again";
  }
  rb.setVelocity({1, 0, 0});
  const float x = man.transform().position().x;
  for (int i = 0; i < 10; ++i) step();
  // 1 m/s over ten steps gives ten times the step length.
  EXPECT_NEAR(man.transform().position().x, x + 10 * world().time().fixedDeltaTime, 1e-4f) << "a moving body still moves it";
  rb.setVelocity({0, 0, 0});
  // Lets the stop take effect before the pose is read, since the object should then keep that
  // pose.
  step();
  const Vector3 p = man.transform().position();
  const Quaternion q = man.transform().rotation();
  for (int i = 0; i < 10; ++i) step();
  EXPECT_TRUE(exactly(p, q)) << "and it rests where the body stopped";
}

TEST_F(PhysicsComponents, ACharacterControllerWalksIntoAWallAndSlides) {
  floor();
  GameObject& wall = object("wall", {2.5f, 1.5f, 0});
  box(wall, {1, 3, 20});
  GameObject& player = object("player", {0, 0.1f, 0});
  auto& cc = player.addComponent<CharacterController>();
  cc.center = {0, 1, 0};
  player.addComponent<SphereCollider>().isTrigger = true;  // its own parts never block it
  // Five moves of 0.1 m down cover the 0.1 m gap and leave the controller resting on the floor.
  for (int i = 0; i < 5; ++i) {
    cc.move({0, -0.1f, 0});
    step();
  }
  EXPECT_TRUE(cc.isGrounded());
  for (int i = 0; i < 40; ++i) {
    cc.move({0.1f, -0.01f, 0.1f});
    // A fixed frame length of 0.02 s, because the velocity check below divides the 0.1 m move by
    // it and expects 5 m/s.
    world().step(0.02f);
  }
  Vector3 p = player.transform().position();
  // The wall's face is at x = 2 and the controller's radius keeps its centre 0.5 m away, while z
  // still advances by 40 times 0.1 m.
  EXPECT_NEAR(p.x, 1.5f, 0.02f);
  EXPECT_NEAR(p.z, 4.0f, 0.05f);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_TRUE(cc.collisionFlags() & collision_flags::kSides);
  EXPECT_NEAR(cc.velocity().z, 0.1f / 0.02f, 0.01f);
  // Rays see the controller.
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(world(), {p.x, 5, p.z}, Vector3::down(), hit));
  // The trigger sphere belongs to the same object, so the expected name holds whichever of the two
  // the ray meets.
  EXPECT_EQ(hit.gameObject.get(), &player);
}

TEST_F(PhysicsComponents, ControllersEnterTriggersAndPushRigidBodies) {
  floor();
  GameObject& finish = object("finish", {0, 1, 3});
  box(finish, {2, 2, 1}, true);
  finish.addComponent<Recorder>();
  GameObject& ball = object("ball", {0, 0.5f, -2});
  ball.addComponent<SphereCollider>();
  ball.addComponent<Rigidbody>();
  GameObject& player = object("player", {0, 0, 0});
  auto& cc = player.addComponent<CharacterController>();
  cc.center = {0, 1, 0};
  Reports all;
  // Walks 3 m along z into the finish volume, which begins at z = 2.5. The controller has no rigid
  // body of its own and must still set off the trigger.
  for (int i = 0; i < 30; ++i) {
    cc.move({0, -0.01f, 0.1f});
    for (const std::string& r : step()) all.push_back(r);
  }
  // Guards the read of the first entry, which is undefined on an empty list.
  ASSERT_FALSE(all.empty());
  // How many Stay reports follow depends on the step of entry, so the first report alone is
  // checked.
  EXPECT_EQ(all.front(), "finish: Enter player");
  // 6 m back takes the controller from z = 3 to -3, through the ball's starting place at -2.
  for (int i = 0; i < 60; ++i) {
    cc.move({0, -0.01f, -0.1f});
    step();
  }
  EXPECT_LT(ball.transform().position().z, -2.5f) << "walked into and pushed";
}

TEST_F(PhysicsComponents, MeshCollidersTakeTheirTrianglesFromAMeshAssetOrFromCode) {
  testing_support::TempDir assets;
  std::string file = (assets.path() / "floor.obj").string();
  // The stream is a temporary that is closed at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(file) << "# a floor\nv -5 0 -5\nv 5 0 -5\nv 5 0 5\nv -5 0 5\nf 1 3 2\nf 1/1 4/4 3/3\n";
  std::string error;
  std::shared_ptr<const Mesh> asset = Mesh::load(file, error);
  ASSERT_TRUE(asset) << error;
  GameObject& ground = object("ground", {0, 0, 0});
  // Scaling stretches the floor's half width from 5 to 10. The ray at x = 8 and z = 8 hits it only
  // if the scale reaches the triangles.
  ground.transform().setLocalScale({2, 1, 2});
  ground.addComponent<MeshCollider>().mesh = asset;  // as a scene file sets it
  step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(world(), {8, 2, 8}, Vector3::down(), hit)) << "scaled with its object";
  EXPECT_EQ(hit.gameObject.get(), &ground);
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);

  GameObject& shelf = object("shelf", {0, 1, 0});
  auto& fromCode = shelf.addComponent<MeshCollider>();
  // Index 99 points past the three vertices. The first triangle must survive, as the ray below
  // shows by hitting the shelf at y = 1 before the ground.
  fromCode.setMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2, 0, 1, 99});  // the second triangle is broken
  step();
  ASSERT_TRUE(Physics::raycast(world(), {0, 2, 0}, Vector3::down(), hit));
  EXPECT_EQ(hit.gameObject.get(), &shelf);
  // A mesh collider given to a rigid body does not fall.
  shelf.addComponent<Rigidbody>();
  for (int i = 0; i < 10; ++i) step();
  // Exact equality again: the added body must not move the shelf in any of the ten steps.
  EXPECT_EQ(shelf.transform().position().y, 1.0f);
}

TEST_F(PhysicsComponents, ScenesCanSetTheFieldsAndClonesGetTheirOwnBodies) {
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  };
  // The names are compared in order, and those shared by the colliders come before the type's own.
  // Renaming, adding or moving a field must be matched here, because scenes refer to fields by
  // name.
  const Case cases[] = {
      {"BoxCollider", {"center", "isTrigger", "contactLayers", "size"}},
      {"SphereCollider", {"center", "isTrigger", "contactLayers", "radius"}},
      {"CapsuleCollider", {"center", "isTrigger", "contactLayers", "radius", "height", "direction"}},
      {"MeshCollider", {"center", "isTrigger", "contactLayers", "mesh"}},
      {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
      {"CharacterController", {"center", "radius", "height", "stepOffset", "slopeLimit", "skinWidth"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* t = TypeRegistry::instance().byName(c.type);
    // Stops here when the type is not registered, since the pointer is used right after.
    ASSERT_NE(t, nullptr);
    std::vector<std::string> names;
    for (auto& [field, owner] : t->allFields()) names.push_back(field->name);
    EXPECT_EQ(names, c.fields);
  }
  GameObject& prefab = world().createTemplate("Bullet");
  auto& sphere = prefab.addComponent<SphereCollider>();
  sphere.radius = 0.1f;
  // Without gravity the second clone has nothing acting on it, so its velocity can be compared
  // with exactly zero.
  prefab.addComponent<Rigidbody>().useGravity = false;
  GameObject& one = world().instantiate(prefab, {0, 1, 0}, Quaternion::identity());
  GameObject& two = world().instantiate(prefab, {0, 1, 5}, Quaternion::identity());
  // Pushes the first clone alone. If both shared one body, the second would show the speed as
  // well.
  one.getComponent<Rigidbody>()->addForce({0, 0, 2000});
  step();
  EXPECT_NE(one.getComponent<Collider>()->body(), two.getComponent<Collider>()->body());
  EXPECT_GT(one.getComponent<Rigidbody>()->velocity().z, 30.0f);
  EXPECT_EQ(two.getComponent<Rigidbody>()->velocity(), Vector3::zero());
}

}  // namespace
