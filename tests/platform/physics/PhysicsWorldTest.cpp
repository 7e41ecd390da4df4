// The physics layer on its own: shapes, layers, queries, forces and per-step reports.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Exercises a PhysicsWorld through its public calls: bodies are created, moved or pushed, and the
// answers are compared with distances and velocities worked out by hand. Queries see a changed
// pose at once, with no step between, whereas trigger and collision reports come out of step().
// The event list describes the latest step alone, so it has to be read before stepping again.
// Expected event strings contain body ids, which count up from 1 in creation order in a new world,
// so adding or reordering bodies in a test changes the strings it must expect.
constexpr float kStep = 0.02f;

// Owns one world, so a test that needs a clean start, or one per table row, simply declares
// another Fixture. Bodies made through its helpers are static, solid and on layer 0 unless told
// otherwise; fields not set here, such as mass and drag, keep their BodyDesc defaults.
struct Fixture {
  PhysicsWorld world;

  BodyId add(ShapeDesc shape, Vector3 pos, int layer = 0, Motion motion = Motion::Static,
             bool trigger = false) {
    BodyDesc d;
    d.shape = std::move(shape);
    d.position = pos;
    d.layer = layer;
    d.motion = motion;
    d.trigger = trigger;
    return world.createBody(d);
  }
  // The size is given in full edge lengths, not half extents: a box 1 m high centred at y = -0.5
  // has its top at y = 0.
  BodyId box(Vector3 pos, Vector3 size, int layer = 0, Motion motion = Motion::Static, bool trigger = false) {
    return add(ShapeDesc::box(size), pos, layer, motion, trigger);
  }
  // A 20 x 20 m floor whose top face is at y = 0.
  BodyId floor(int layer = 0) { return box({0, -0.5f, 0}, {20, 1, 20}, layer); }

  // Events of one step, written as "Enter 1-2" etc., for timing comparisons.
  std::vector<std::string> stepEvents() {
    // Advances the world itself, so a call is never just a look at the last events: two calls in a
    // row compare two successive steps.
    world.step(kStep);
    std::vector<std::string> out;
    for (const ContactEvent& e : world.events()) {
      // Indexed by the numeric value of ContactKind, so the order must match that enum: exit 0,
      // enter 1, stay 2, collision 3. A new or reordered kind would give wrong names or read past
      // the end of the table.
      static const char* kNames[] = {"Exit", "Enter", "Stay", "Collision"};
      out.push_back(std::string(kNames[int(e.kind)]) + " " + std::to_string(e.a.value) + "-" +
                    std::to_string(e.b.value));
    }
    return out;
  }
};

// Builds a flat horizontal square of side 2 * halfSize from two triangles that share the diagonal
// x = z. For both, the cross product of the first two edges points to +y, so the square faces
// upwards.
std::shared_ptr<TriangleMesh> quad(float halfSize, float y) {
  auto m = std::make_shared<TriangleMesh>();
  m->vertices = {{-halfSize, y, -halfSize}, {halfSize, y, -halfSize}, {halfSize, y, halfSize}, {-halfSize, y, halfSize}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

using Events = std::vector<std::string>;

// --- queries ---

TEST(PhysicsWorldQueries, GroundRayFromThreeMetresHitsEveryFloorKindAtDistanceThree) {
  struct Case {
    const char* name;
    ShapeDesc floor;
    Vector3 floorPosition;
  };
  // Every row puts the surface under the ray at y = 0 by a different route. The scaled box is 0.1
  // * 10 = 1 m thick; the offset box has its centre at 0.5 - 1 = -0.5; the sphere of radius 50
  // sits 50 m down, exactly below the ray, so its topmost point is the one hit.
  const Case cases[] = {
      {"box", ShapeDesc::box({20, 1, 20}), {0, -0.5f, 0}},
      {"scaled box", [] { auto s = ShapeDesc::box({2, 0.1f, 2}); s.scale = {10, 10, 10}; return s; }(), {0, -0.5f, 0}},
      {"offset box", ShapeDesc::box({20, 1, 20}, {0, -1, 0}), {0, 0.5f, 0}},
      {"mesh", ShapeDesc::triangleMesh(quad(10, 0)), {0, 0, 0}},
      {"sphere", ShapeDesc::sphere(50), {0.3f, -50, -0.2f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    BodyId floor = f.add(c.floor, c.floorPosition);
    RayHit hit;
    // The start at x = 0.3, z = -0.2 is off the centre and off the diagonal x = z, so the mesh is
    // struck inside one triangle and not on the shared edge.
    ASSERT_TRUE(f.world.raycast({0.3f, 3, -0.2f}, Vector3::down(), hit));
    EXPECT_EQ(hit.body, floor);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_TRUE(f.world.raycast({0.3f, 3, -0.2f}, Vector3::down(), hit, 1000.0f));
    // The surface is 3 m away, so a reach of 2.9 must miss even though the same ray hits with no
    // limit or with 1000.
    EXPECT_FALSE(f.world.raycast({0.3f, 3, -0.2f}, Vector3::down(), hit, 2.9f));
    EXPECT_FALSE(f.world.raycast({0.3f, 3, -0.2f}, Vector3::up(), hit));
  }
}

TEST(PhysicsWorldQueries, RaysIgnoreZeroDirectionsAndShapesTheyStartIn) {
  Fixture f;
  f.floor();
  f.add(ShapeDesc::sphere(1), {0, 3, 0});
  RayHit hit;
  // An impossible distance as a marker: if the failed query below wrote to the hit at all, the -7
  // would be gone.
  hit.distance = -7;
  EXPECT_FALSE(f.world.raycast({0, 3, 0}, Vector3::zero(), hit));
  EXPECT_EQ(hit.distance, -7) << "a missed query leaves the hit untouched";
  // The ray starts at the centre of a sphere of radius 1. Reporting the sphere from inside would
  // give a distance of about 1, so 3 shows it was passed over.
  ASSERT_TRUE(f.world.raycast({0, 3, 0}, Vector3::down(), hit)) << "from inside the sphere to the floor";
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST(PhysicsWorldQueries, LayerMasksChooseWhichBodiesRaysSee) {
  Fixture f;
  // Three plates one above the other on layers 2 ("Ignore Raycast"), 8 and 0; the ray goes down.
  BodyId ignored = f.box({0, 3, 0}, {4, 0.2f, 4}, 2);
  BodyId enemies = f.box({0, 2, 0}, {4, 0.2f, 4}, 8);
  BodyId ground = f.box({0, 1, 0}, {4, 0.2f, 4}, 0);
  struct Case {
    LayerMask mask;
    BodyId expected;
  };
  // The top plate is on layer 2, the middle on 8, the lowest on 0, and the ray meets them in that
  // order. The default mask skips layer 2 and so finds the middle plate; clearing bits 8 and 2
  // leaves only the lowest; an empty mask finds nothing, written as a default BodyId, which
  // converts to false.
  const Case cases[] = {
      {LayerMask::defaultQuery(), enemies},
      {LayerMask::everything(), ignored},
      {LayerMask::layer(0), ground},
      {LayerMask::layer(2) | LayerMask::layer(0), ignored},
      {LayerMask(~((1u << 8) | (1u << 2))), ground},
      {LayerMask::nothing(), BodyId{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask.value);
    RayHit hit;
    bool found = f.world.raycast({0, 10, 0}, Vector3::down(), hit, kInfinity, c.mask);
    EXPECT_EQ(found, bool(c.expected));
    if (found) {
      EXPECT_EQ(hit.body, c.expected);
    }
  }
}

TEST(PhysicsWorldQueries, RaycastAllGivesOneHitPerBodyNearestFirst) {
  Fixture f;
  // Created out of distance order; a mesh box crossed on two faces counts once.
  BodyId far = f.box({0, 1, 8}, {1, 1, 1});
  BodyId near = f.box({0, 1, 2}, {1, 1, 1});
  auto shell = std::make_shared<TriangleMesh>();
  // Two separate walls at z = 4 and z = 6 in one mesh. The ray at x = 0, y = 1 runs through the
  // diagonal of both squares, so up to four triangles can report a hit, and they have to shrink to
  // the nearest one at 4.0. The triangles at z = 4 are wound to face +z, along the ray, so that
  // hit also needs triangles to count from behind.
  shell->vertices = {{-1, 0, 4}, {1, 0, 4}, {1, 2, 4}, {-1, 2, 4}, {-1, 0, 6}, {1, 0, 6}, {1, 2, 6}, {-1, 2, 6}};
  shell->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
  BodyId meshWalls = f.add(ShapeDesc::triangleMesh(shell), {});
  f.box({0, 1, 30}, {1, 1, 1});  // beyond the 20 m reach
  // Its near face at z = 2.5 lies between the near box and the mesh, but layer 2 keeps it out of
  // the first query, which uses the default mask.
  BodyId ignored = f.box({0, 1, 3}, {1, 1, 1}, 2);

  std::vector<RayHit> hits;
  f.world.raycastAll({0, 1, 0}, Vector3::forward(), hits, 20.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].body, near);
  EXPECT_EQ(hits[1].body, meshWalls);
  EXPECT_EQ(hits[2].body, far);
  EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 4.0f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 7.5f, 1e-3f);
  EXPECT_NEAR(hits[0].point.z, 1.5f, 1e-3f);
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);

  // The same vector is passed again while it still holds three hits. A size of 4, not 7, shows
  // that the query replaces the contents; the last call, whose reach of 1 m ends before the first
  // face at 1.5, must leave it empty.
  f.world.raycastAll({0, 1, 0}, Vector3::forward(), hits, 20.0f, LayerMask::everything());
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[1].body, ignored);
  f.world.raycastAll({0, 1, 0}, Vector3::forward(), hits, 1.0f);
  EXPECT_TRUE(hits.empty());
}

// Hits at one distance (two bodies sharing a face plane) come in body order, the older first,
// whatever order the broad phase reports them in.
TEST(PhysicsWorldQueries, RaycastAllOrdersHitsAtOneDistanceByBody) {
  Fixture f;
  BodyId older = f.box({0, 1, 5}, {1, 1, 1});
  BodyId younger = f.box({0, 1, 5}, {1, 1, 1});
  // Shifted 0.2 m sideways, the box still covers x = 0, and its front face is in the same plane z
  // = 4.5. The three distances are therefore equal and only the body order can sort them.
  BodyId offset = f.box({0.2f, 1, 5}, {1, 1, 1});
  std::vector<RayHit> hits;
  f.world.raycastAll({0, 1, 0}, Vector3::forward(), hits, 20.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_FLOAT_EQ(hits[0].distance, hits[2].distance);
  EXPECT_EQ(hits[0].body, older);
  EXPECT_EQ(hits[1].body, younger);
  EXPECT_EQ(hits[2].body, offset);
}

TEST(PhysicsWorldQueries, LinecastIsBlockedByAWallBetweenItsEnds) {
  Fixture f;
  BodyId wall = f.box({0, 1, 5}, {4, 2, 0.2f});
  struct Case {
    Vector3 from, to;
    bool blocked;
  };
  // The wall's faces are at z = 4.9 and z = 5.1, so the distance is 4.9 both ways: from z = 0 to
  // the near face, and 10 - 5.1 from the other end. The short line stops at 4.8, 0.1 m before the
  // wall.
  const Case cases[] = {
      {{0, 1, 0}, {0, 1, 10}, true},    // through the wall
      {{0, 1, 10}, {0, 1, 0}, true},    // the other way
      {{0, 1, 0}, {0, 1, 4.8f}, false}, // stops short of it
      {{0, 3, 0}, {0, 3, 10}, false},   // above it
      {{0, 1, 0}, {0, 1, 0}, false},    // no length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    RayHit hit;
    EXPECT_EQ(f.world.linecast(c.from, c.to, hit), c.blocked);
    if (c.blocked) {
      EXPECT_EQ(hit.body, wall);
      EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    }
  }
}

TEST(PhysicsWorldQueries, SphereOverlapReturnsTouchingBodiesOnWantedLayersInCreationOrder) {
  // Nearest distances from the origin: box 1.5, sphere 2.4 - 0.5 = 1.9, capsule 2.2 - 0.3 = 1.9,
  // ground 1.5, trigger 1.5. A radius of 2 reaches them all, while 1.4 reaches none.
  Fixture f;
  BodyId enemyBox = f.box({2, 0, 0}, {1, 1, 1}, 8);         // face at x = 1.5
  BodyId enemySphere = f.add(ShapeDesc::sphere(0.5f), {0, 0, 2.4f}, 8);
  BodyId capsule = f.add(ShapeDesc::capsule(0.3f, 2, 0), {0, 2.2f, 0}, 8);  // lying along x
  BodyId other = f.box({-2, 0, 0}, {1, 1, 1}, 9);
  // The nearest corner is at (1.6, 1.6), about 2.26 m from the origin. Both coordinates are under
  // 2, so a test of bounding boxes alone would wrongly accept this body.
  f.box({2.1f, 2.1f, 0}, {1, 1, 1}, 8);                     // corner just outside, bounds inside
  BodyId ground = f.add(ShapeDesc::triangleMesh(quad(10, -1.5f)), {}, 8);
  f.box({0, 0, -5}, {1, 1, 1}, 8);                          // far away
  BodyId trigger = f.box({0, 0, -2}, {1, 1, 1}, 8, Motion::Static, true);

  std::vector<BodyId> found;
  f.world.overlapSphere({0, 0, 0}, 2.0f, found, LayerMask::layer(8));
  EXPECT_EQ(found, (std::vector<BodyId>{enemyBox, enemySphere, capsule, ground, trigger}));
  f.world.overlapSphere({0, 0, 0}, 2.0f, found, LayerMask::layer(9));
  EXPECT_EQ(found, (std::vector<BodyId>{other}));
  f.world.overlapSphere({0, 0, 0}, 2.0f, found, LayerMask::layer(8), TriggerQuery::Ignore);
  EXPECT_EQ(found, (std::vector<BodyId>{enemyBox, enemySphere, capsule, ground}));
  f.world.overlapSphere({0, 0, 0}, 1.4f, found, LayerMask::everything());
  EXPECT_TRUE(found.empty());
}

TEST(PhysicsWorldQueries, WhetherQueriesSeeTriggersFollowsTheWorldSettingUnlessTheQuerySays) {
  struct Case {
    bool worldSetting;
    TriggerQuery query;
    bool seen;
  };
  const Case cases[] = {
      {true, TriggerQuery::UseWorldSetting, true},  {false, TriggerQuery::UseWorldSetting, false},
      {false, TriggerQuery::Collide, true},         {true, TriggerQuery::Ignore, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The setting belongs to the world and counts only where the query passes UseWorldSetting;
    // Collide and Ignore override it in both directions. The trigger's face at z = 2 comes before
    // the wall's at 5.5, so the first hit tells whether it was seen.
    f.world.setQueriesHitTriggers(c.worldSetting);
    BodyId zone = f.box({0, 0, 3}, {2, 2, 2}, 0, Motion::Static, true);
    BodyId wall = f.box({0, 0, 6}, {2, 2, 1});
    RayHit hit;
    ASSERT_TRUE(f.world.raycast({0, 0, 0}, Vector3::forward(), hit, kInfinity, LayerMask::defaultQuery(), c.query));
    EXPECT_EQ(hit.body, c.seen ? zone : wall);
    std::vector<BodyId> found;
    f.world.overlapSphere({0, 0, 3}, 0.5f, found, LayerMask::everything(), c.query);
    EXPECT_EQ(found.size(), c.seen ? 1u : 0u);
  }
}

TEST(PhysicsWorldQueries, DisabledAndDestroyedBodiesAreNotFoundAndMovedBodiesAreFoundAtOnce) {
  Fixture f;
  BodyId b = f.box({0, 0, 5}, {1, 1, 1});
  RayHit hit;
  f.world.setEnabled(b, false);
  EXPECT_FALSE(f.world.raycast({}, Vector3::forward(), hit));
  f.world.setEnabled(b, true);
  EXPECT_TRUE(f.world.raycast({}, Vector3::forward(), hit));
  // No step runs between the move and the raycast. The new distance 9 - 0.5 = 8.5 must be there
  // immediately, so a world that refreshed its query data only while stepping would fail here.
  f.world.setPose(b, {0, 0, 9}, Quaternion::identity());
  ASSERT_TRUE(f.world.raycast({}, Vector3::forward(), hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  f.world.destroyBody(b);
  EXPECT_FALSE(f.world.contains(b));
  EXPECT_FALSE(f.world.raycast({}, Vector3::forward(), hit));
}

// --- layers ---

TEST(PhysicsWorldLayers, BuiltInNamesAreFixedAndOtherLayersCanBeNamed) {
  PhysicsWorld w;
  EXPECT_EQ(w.layerName(0), "Default");
  EXPECT_EQ(w.layerName(1), "TransparentFX");
  EXPECT_EQ(w.layerName(2), "Ignore Raycast");
  EXPECT_EQ(w.layerName(4), "Water");
  EXPECT_EQ(w.layerName(5), "UI");
  EXPECT_EQ(w.layerName(8), "");
  EXPECT_EQ(w.layerName(32), "");
  EXPECT_EQ(w.layerFromName("Ignore Raycast"), 2);
  EXPECT_EQ(w.layerFromName("Dead"), -1);
  EXPECT_EQ(w.layerFromName(""), -1);
  // Naming succeeds for a free layer with an unused name. The refusals that follow cover a name
  // already taken, a built-in layer, and the number 32, one past the last of the layers 0 to 31; a
  // refused call leaves the old name in place.
  EXPECT_TRUE(w.setLayerName(8, "Dead"));
  EXPECT_EQ(w.layerFromName("Dead"), 8);
  EXPECT_FALSE(w.setLayerName(9, "Dead")) << "names are unique";
  EXPECT_FALSE(w.setLayerName(2, "Mine")) << "built-in names stay";
  EXPECT_FALSE(w.setLayerName(32, "Beyond"));
  EXPECT_EQ(w.layerName(2), "Ignore Raycast");
}

TEST(PhysicsWorldLayers, TheCollisionMatrixDecidesWhetherBodiesTouch) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    Fixture f;
    f.floor(9);
    BodyId ball = f.add(ShapeDesc::sphere(0.5f), {0, 0.6f, 0}, 8, Motion::Dynamic);
    // The ball starts inside this trigger, which spans y = -1 to 2. The trigger also overlaps the
    // floor, and both are static on layer 9, where collisions stay on. The loop below does not
    // look at e.a, so the ignored case also relies on that static pair not being reported.
    BodyId zone = f.box({0, 0.5f, 0}, {3, 3, 3}, 9, Motion::Static, true);
    // Set after the bodies exist, so the matrix must also apply to bodies already in the world.
    // The check asks with the layers swapped because the rule is symmetric.
    f.world.ignoreLayerCollision(8, 9, ignore);
    EXPECT_EQ(f.world.layersCollide(9, 8), !ignore);
    bool entered = false;
    for (int i = 0; i < 50; ++i) {
      f.world.step(kStep);
      for (const ContactEvent& e : f.world.events()) entered |= e.kind == ContactKind::TriggerEnter && e.b == zone;
    }
    EXPECT_EQ(entered, !ignore);
    if (ignore)
      EXPECT_LT(f.world.position(ball).y, -1.0f) << "falls through the floor";
    else
      EXPECT_NEAR(f.world.position(ball).y, 0.5f, 0.03f) << "rests on the floor";
  }
}

TEST(PhysicsWorldLayers, BodiesTouchOnlyWhereEachOnesContactLayersHoldTheOthersLayer) {
  // A trigger on layer 2 and a kinematic ball on layer 9 moving into it; the masks of either.
  const LayerMask all = LayerMask::everything();
  struct Case {
    LayerMask zone, ball;
    bool reported;
  };
  // Both sides must agree: the zone's mask needs bit 9 for the ball, and the ball's mask needs bit
  // 2 for the zone. One side leaving the other out is enough to silence the pair, as in the third
  // and fifth rows.
  const Case cases[] = {
      {all, all, true},
      {LayerMask::layer(9), all, true},
      {LayerMask::layer(8), all, false},
      {all, LayerMask::layer(2), true},
      {all, ~LayerMask::layer(2), false},
      {LayerMask::layer(9), LayerMask::layer(2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.zone.value << " " << c.ball.value);
    Fixture f;
    BodyDesc d;
    d.shape = ShapeDesc::box({2, 2, 2});
    d.layer = 2;
    d.trigger = true;
    d.contactLayers = c.zone;
    BodyId zone = f.world.createBody(d);
    BodyId ball = f.add(ShapeDesc::sphere(0.5f), {3, 0, 0}, 9, Motion::Kinematic);
    f.world.setContactLayers(ball, c.ball);
    EXPECT_EQ(f.world.contactLayers(zone), c.zone);
    // Steps once while the ball is 3 m away, outside the zone that ends at x = 1, so the overlap
    // really begins with the move below.
    f.world.step(kStep);
    f.world.setPose(ball, {0, 0, 0}, Quaternion::identity());
    EXPECT_EQ(f.stepEvents(), (c.reported ? Events{"Enter 1-2", "Stay 1-2"} : Events{}));
  }

  // Changed while they overlap: the overlap ends with an exit, and comes back with an enter.
  Fixture f;
  BodyId zone = f.box({0, 0, 0}, {2, 2, 2}, 2, Motion::Static, true);
  f.add(ShapeDesc::sphere(0.5f), {0, 0, 0}, 9, Motion::Kinematic);
  EXPECT_EQ(f.stepEvents(), (Events{"Enter 1-2", "Stay 1-2"}));
  // Neither body moves. Dropping layer 9 from the zone's mask has to end the running overlap by
  // itself, with one exit and then silence.
  f.world.setContactLayers(zone, ~LayerMask::layer(9));
  EXPECT_EQ(f.stepEvents(), (Events{"Exit 1-2"}));
  EXPECT_EQ(f.stepEvents(), Events{});
  f.world.setContactLayers(zone, LayerMask::everything());
  EXPECT_EQ(f.stepEvents(), (Events{"Enter 1-2", "Stay 1-2"}));

  // Solid bodies and character moves follow the same rule: a wall that leaves out the
  // capsule's layer lets it walk through.
  for (bool leftOut : {false, true}) {
    SCOPED_TRACE(leftOut);
    Fixture g;
    g.floor();
    BodyId wall = g.box({0, 1, 2}, {4, 2, 0.2f});
    if (leftOut) g.world.setContactLayers(wall, ~LayerMask::layer(9));
    BodyId capsule = g.add(ShapeDesc::capsule(0.4f, 1.8f), {0, 0.91f, 0}, 9, Motion::Kinematic);
    // Forty moves of 0.1 m add up to 4 m, so an unhindered capsule passes z = 3.5. The wall's near
    // face is at 1.9 and the capsule's radius is 0.4, so a blocked one stops near 1.5. No step is
    // needed: moveCharacter changes the position itself.
    for (int i = 0; i < 40; ++i) g.world.moveCharacter(capsule, {0, 0, 0.1f}, CharacterSettings{});
    if (leftOut)
      EXPECT_GT(g.world.position(capsule).z, 3.5f);
    else
      EXPECT_LT(g.world.position(capsule).z, 1.6f);
  }
}

// --- reports ---

TEST(PhysicsWorldReports, TriggerEnterStayAndExitFollowTheOverlapStepByStep) {
  Fixture f;
  BodyId zone = f.box({0, 0, 0}, {2, 2, 2}, 0, Motion::Static, true);  // id 1
  BodyId mover = f.add(ShapeDesc::sphere(0.5f), {5, 0, 0}, 0, Motion::Kinematic);  // id 2
  // The expected strings spell these ids out, so the test stops here if they differ instead of
  // failing later on every row.
  ASSERT_EQ(zone.value, 1u);
  ASSERT_EQ(mover.value, 2u);
  struct Step {
    float x;
    Events expected;
  };
  // The zone reaches x = 1 and the ball has radius 0.5, so they overlap while |x| is below 1.5.
  // Rows share one world and depend on their order: a row expects an enter only because the row
  // before it was outside. The step that enters reports a stay as well.
  const Step steps[] = {
      {5.0f, {}},
      {1.6f, {}},  // 0.1 m short of the face
      {1.2f, {"Enter 1-2", "Stay 1-2"}},
      {0.0f, {"Stay 1-2"}},
      {-1.2f, {"Stay 1-2"}},
      {-1.7f, {"Exit 1-2"}},
      {-3.0f, {}},
      {0.0f, {"Enter 1-2", "Stay 1-2"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    f.world.setPose(mover, {s.x, 0, 0}, Quaternion::identity());
    EXPECT_EQ(f.stepEvents(), s.expected);
  }
  // Leaving the simulation ends the overlap with one exit at the next step.
  f.world.setEnabled(mover, false);
  EXPECT_EQ(f.stepEvents(), (Events{"Exit 1-2"}));
  EXPECT_EQ(f.stepEvents(), Events{});
  // The mover is still at x = 0, inside the zone. Coming back counts as a new overlap, so an enter
  // is due although nothing moved.
  f.world.setEnabled(mover, true);
  EXPECT_EQ(f.stepEvents(), (Events{"Enter 1-2", "Stay 1-2"}));
  f.world.destroyBody(mover);
  f.world.step(kStep);
  ASSERT_EQ(f.world.events().size(), 1u);
  EXPECT_EQ(f.world.events()[0].kind, ContactKind::TriggerExit);
  // The exit still carries the id of the destroyed body. Code that handles exits must therefore
  // expect ids that the world no longer contains.
  EXPECT_EQ(f.world.events()[0].b, mover);
  EXPECT_EQ(f.stepEvents(), Events{});
}

TEST(PhysicsWorldReports, ATriggerBoxTouchesWhatOverlapsItWhateverTheTurns) {
  // A unit trigger box at the origin and a kinematic body (a unit box unless said); turns in
  // degrees. Box edges are rounded by their 4 cm margin against other shapes.
  struct Case {
    const char* what;
    Vector3 turnA, turnB, at;
    bool touch;
    // The default lets a row leave the shape out and mean a unit box; rows for balls and capsules
    // name their own.
    ShapeDesc other = ShapeDesc::box({1, 1, 1});
  };
  // Pairs of rows sit just inside and just outside the limit. The turned boxes' vertical edge is
  // at 0.5 * sqrt(2) = 0.707 between boxes, so crossed edges meet at 1.414. Against other shapes
  // it is rounded to (0.5 - 0.04) * sqrt(2) + 0.04 = 0.69: a ball of radius 0.5 touches below
  // 1.19, and a capsule of radius 0.25 above the edge touches below 0.94.
  const Case cases[] = {
      {"face to face, overlapping", {}, {}, {0.99f, 0, 0}, true},
      {"face to face, 1 cm apart", {}, {}, {1.01f, 0, 0}, false},
      {"corner turned in, reaching", {}, {0, 45, 0}, {1.2f, 0, 0}, true},     // corner at x = 0.49
      {"corner turned in, short", {}, {0, 45, 0}, {1.22f, 0, 0}, false},      // corner at x = 0.51
      {"crossed edges, crossing", {0, 45, 0}, {45, 0, 0}, {0, 0, 1.40f}, true},   // edges 1.4 cm deep
      {"crossed edges, apart", {0, 45, 0}, {45, 0, 0}, {0, 0, 1.43f}, false},     // only the edges' axis parts them
      {"inside", {10, 20, 30}, {0, 0, 0}, {0.1f, 0.1f, 0}, true},
      {"ball at a turned edge, reaching", {0, 45, 0}, {}, {1.18f, 0, 0}, true, ShapeDesc::sphere(0.5f)},  // edge at 0.69
      {"ball at a turned edge, short", {0, 45, 0}, {}, {1.21f, 0, 0}, false, ShapeDesc::sphere(0.5f)},
      {"capsule at a face, reaching", {}, {}, {0, 0, 0.75f}, true, ShapeDesc::capsule(0.3f, 2)},
      {"capsule at a face, short", {}, {}, {0, 0, 0.85f}, false, ShapeDesc::capsule(0.3f, 2)},
      {"capsule lying across a turned box", {0, 0, 45}, {0, 90, 0}, {0, 0.9f, 0}, true, ShapeDesc::capsule(0.25f, 3, 0)},
      {"capsule lying above it", {0, 0, 45}, {0, 90, 0}, {0, 1.0f, 0}, false, ShapeDesc::capsule(0.25f, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    BodyDesc zone;
    zone.shape = ShapeDesc::box({1, 1, 1});
    zone.trigger = true;
    zone.rotation = Quaternion::euler(c.turnA);
    f.world.createBody(zone);  // 1
    BodyDesc crate;
    crate.shape = c.other;
    crate.motion = Motion::Kinematic;
    crate.position = {9, 0, 0};
    crate.rotation = Quaternion::euler(c.turnB);
    BodyId moved = f.world.createBody(crate);  // 2
    // A first step at x = 9 shows that the pair starts apart, so the enter after the move is
    // caused by the chosen pose.
    EXPECT_EQ(f.stepEvents(), Events{});
    f.world.setPose(moved, c.at, Quaternion::euler(c.turnB));
    EXPECT_EQ(f.stepEvents(), c.touch ? (Events{"Enter 1-2", "Stay 1-2"}) : Events{});
    EXPECT_EQ(f.stepEvents(), c.touch ? (Events{"Stay 1-2"}) : Events{});
  }
}

TEST(PhysicsWorldReports, EventsOfOneStepComeExitsFirstThenInPairOrder) {
  Fixture f;
  BodyId zoneA = f.box({0, 0, 0}, {2, 2, 2}, 0, Motion::Static, true);    // 1
  BodyId zoneB = f.box({10, 0, 0}, {2, 2, 2}, 0, Motion::Static, true);   // 2
  BodyId first = f.add(ShapeDesc::sphere(0.3f), {10, 0, 0}, 0, Motion::Kinematic);  // 3
  BodyId second = f.add(ShapeDesc::sphere(0.3f), {20, 0, 0}, 0, Motion::Kinematic); // 4
  EXPECT_EQ(f.stepEvents(), (Events{"Enter 2-3", "Stay 2-3"}));
  // The later body is moved first on purpose: the reports must follow the ids, 1-3 before 1-4, and
  // not the order of the calls. Sorting is by pair, so each enter is followed by its own stay. The
  // two balls overlap as well, 0.5 m apart with radii of 0.3, but neither is a trigger and no 3-4
  // entry is expected.
  f.world.setPose(second, {0.5f, 0, 0}, Quaternion::identity());
  f.world.setPose(first, {0, 0, 0}, Quaternion::identity());
  EXPECT_EQ(f.stepEvents(), (Events{"Exit 2-3", "Enter 1-3", "Stay 1-3", "Enter 1-4", "Stay 1-4"}));
  (void)zoneA;
  (void)zoneB;
}

TEST(PhysicsWorldReports, KinematicBodiesMovedByHandCarryTheirTriggers) {
  Fixture f;
  BodyId crate = f.box({3, 0.5f, 0}, {1, 1, 1});
  BodyId zone = f.add(ShapeDesc::sphere(1.0f), {0, 0.5f, 0}, 0, Motion::Kinematic, true);
  EXPECT_EQ(f.stepEvents(), Events{});
  f.world.setPose(zone, {2.8f, 0.5f, 0}, Quaternion::identity());
  f.world.step(kStep);
  ASSERT_EQ(f.world.events().size(), 2u);
  EXPECT_EQ(f.world.events()[0].kind, ContactKind::TriggerEnter);
  // The crate is a because it was created first, although the zone is the trigger. The roles do
  // not decide the order, so a receiver has to check which of the two is the trigger.
  EXPECT_EQ(f.world.events()[0].a, crate);
  EXPECT_EQ(f.world.events()[0].b, zone);
  f.world.setPose(zone, {-2, 0.5f, 0}, Quaternion::identity());
  f.world.step(kStep);
  ASSERT_EQ(f.world.events().size(), 1u);
  EXPECT_EQ(f.world.events()[0].kind, ContactKind::TriggerExit);
}

TEST(PhysicsWorldReports, AFallingBodyReportsOneCollisionEnterWithItsContact) {
  // The three shapes reach 0.5 m below their centre, so one resting height fits them all; the
  // capsule's height equals twice its radius.
  for (ShapeDesc shape : {ShapeDesc::sphere(0.5f), ShapeDesc::box({1, 1, 1}), ShapeDesc::capsule(0.5f, 1.0f)}) {
    SCOPED_TRACE(int(shape.type));
    Fixture f;
    BodyId ground = f.floor();
    BodyId body = f.add(shape, {0, 3, 0}, 0, Motion::Dynamic);
    int enters = 0;
    for (int i = 0; i < 100; ++i) {
      f.world.step(kStep);
      for (const ContactEvent& e : f.world.events()) {
        // Two seconds are enough to land and rest. Any other kind of event fails, so lasting solid
        // contact must not produce stay reports, and a small bounce must not produce a second
        // enter.
        ASSERT_EQ(e.kind, ContactKind::CollisionEnter);
        ++enters;
        EXPECT_EQ(e.a, ground);
        EXPECT_EQ(e.b, body);
        EXPECT_NEAR(e.point.y, 0.0f, 0.1f) << "between the surfaces, which overlap a little at impact";
        EXPECT_NEAR(e.normal.y, -1.0f, 0.05f) << "points from the body towards the floor";
        // The velocity is that of a minus that of b. The floor stands still and the body moves
        // down, so y is positive; a 2.5 m fall at 9.81 m/s² gives about 7.
        EXPECT_GT(e.relativeVelocity.y, 5.0f) << "the floor relative to the falling body";
      }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(f.world.position(body).y, 0.5f, 0.03f);
  }
}

TEST(PhysicsWorldReports, FastSmallBodiesDoNotPassThroughThinWalls) {
  Fixture f;
  BodyId wall = f.box({0, 1, 5}, {4, 4, 0.1f});
  BodyId bullet = f.add(ShapeDesc::sphere(0.05f), {0, 1, 0}, 0, Motion::Dynamic);
  f.world.setUseGravity(bullet, false);
  // At 40 m/s the ball covers 0.8 m a step, while ball and wall overlap along only 0.2 m of its
  // path. Positions near z = 4.8 and 5.6 both miss the wall, so checking end positions alone would
  // let it through.
  f.world.addForce(bullet, {0, 0, 2000}, ForceMode::Force);  // 40 m/s after one step
  bool hit = false;
  for (int i = 0; i < 20; ++i) {
    f.world.step(kStep);
    for (const ContactEvent& e : f.world.events()) hit |= e.kind == ContactKind::CollisionEnter && e.a == wall;
  }
  EXPECT_TRUE(hit);
  EXPECT_LT(f.world.position(bullet).z, 5.0f);
}

// --- rigid bodies ---

TEST(PhysicsWorldBodies, ForceModesChangeVelocityByTheirRules) {
  struct Case {
    ForceMode mode;
    Vector3 expected;  // velocity after one step, mass 2 kg, 0.02 s
  };
  // With a push of 10, mass 2 and a 0.02 s step, the results are 0.1, 0.2, 5 and 10 m/s. Only
  // Force and Impulse divide by the mass, and only Force and Acceleration multiply by the step
  // time.
  const Case cases[] = {
      {ForceMode::Force, {10 * kStep / 2, 0, 0}},
      {ForceMode::Acceleration, {10 * kStep, 0, 0}},
      {ForceMode::Impulse, {10.0f / 2, 0, 0}},
      {ForceMode::VelocityChange, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Fixture f;
    BodyDesc d;
    d.shape = ShapeDesc::sphere(0.5f);
    d.motion = Motion::Dynamic;
    d.mass = 2.0f;
    d.useGravity = false;
    d.angularDrag = 0;
    BodyId b = f.world.createBody(d);
    f.world.addForce(b, {10, 0, 0}, c.mode);
    f.world.step(kStep);
    EXPECT_NEAR(f.world.velocity(b).x, c.expected.x, 1e-4f);
    // Stepping again without a new push shows that stored forces are cleared. Linear drag keeps
    // its default here, so a noticeable default drag would also break this check.
    f.world.step(kStep);
    EXPECT_NEAR(f.world.velocity(b).x, c.expected.x, 1e-4f) << "a force lasts one step";
  }
}

TEST(PhysicsWorldBodies, ExplosionForcePushesAwayAndUpAndFallsOffWithDistance) {
  struct Case {
    Vector3 position;
    float radius, upwards;
    bool pushed;
  };
  // The third row lies outside the radius, 6 m against 5, and gets nothing. The fourth has the
  // same position with radius 0, which means no limit and no falloff.
  const Case cases[] = {
      {{2, 0, 0}, 5, 1, true}, {{0, 0, -3}, 5, 2, true}, {{6, 0, 0}, 5, 1, false}, {{6, 0, 0}, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " r " << c.radius);
    Fixture f;
    BodyDesc d;
    d.shape = ShapeDesc::sphere(0.5f);
    d.motion = Motion::Dynamic;
    d.useGravity = false;
    d.position = c.position;
    BodyId b = f.world.createBody(d);
    f.world.addExplosionForce(b, 10, {0, 0, 0}, c.radius, c.upwards, ForceMode::VelocityChange);
    // Read before any step, so a velocity change must act at once and not wait for the next step.
    Vector3 v = f.world.velocity(b);
    if (!c.pushed) {
      EXPECT_EQ(v, Vector3::zero());
      continue;
    }
    Vector3 away = Vector3(c.position.x, 0, c.position.z).normalized();
    EXPECT_GT(Vector3::dot(v, away), 0.1f);
    EXPECT_GT(v.y, 0.1f);
    // Direction: from the lowered centre to the body; strength: linear falloff.
    Vector3 dir = (c.position - Vector3(0, -c.upwards, 0)).normalized();
    // The distance for the falloff is measured from the true centre; only the direction uses the
    // lowered one. First row: the falloff is 1 - 2/5 = 0.6 and the direction (2, 1, 0) / sqrt(5),
    // which gives a velocity of about (5.37, 2.68, 0).
    float falloff = c.radius > 0 ? 1 - c.position.magnitude() / c.radius : 1;
    EXPECT_NEAR(Vector3::distance(v, dir * 10 * falloff), 0, 1e-4f);
  }
}

TEST(PhysicsWorldBodies, ConstraintsGravityAndDragShapeTheMotion) {
  Fixture f;
  f.floor();
  BodyDesc d;
  d.shape = ShapeDesc::sphere(0.5f);
  d.motion = Motion::Dynamic;
  d.position = {0, 3, 0};
  d.constraints = freeze::kPositionY | freeze::kRotation;
  BodyId frozen = f.world.createBody(d);
  // The description is reused, so shape and motion carry over and the constraints must be reset.
  // Gravity and drag are changed only after the first body was created, and so affect the second
  // alone.
  d.position = {3, 3, 0};
  d.constraints = freeze::kNone;
  d.useGravity = false;
  d.drag = 5;
  BodyId floating = f.world.createBody(d);
  f.world.setVelocity(floating, {1, 0, 0});
  f.world.setAngularVelocity(frozen, {3, 3, 3});
  // The downward speed is given on a frozen axis and must have no effect, nor may gravity. The z
  // axis is free: 1 m/s over 10 steps of 0.02 s gives 0.2 m.
  f.world.setVelocity(frozen, {0, -5, 1});
  for (int i = 0; i < 10; ++i) f.world.step(kStep);
  EXPECT_NEAR(f.world.position(frozen).y, 3.0f, 1e-4f);
  EXPECT_NEAR(f.world.position(frozen).z, 0.2f, 1e-3f) << "the free axes still move";
  EXPECT_EQ(f.world.angularVelocity(frozen), Vector3::zero());
  EXPECT_NEAR(f.world.position(floating).y, 3.0f, 1e-4f);
  float expected = 1.0f;
  // Drag divides the speed by 1 + drag * step, here 1.1, once per step, leaving about 0.386 after
  // ten. Multiplying by 0.9 instead would give about 0.349 and fail.
  for (int i = 0; i < 10; ++i) expected /= 1 + 5 * kStep;
  EXPECT_NEAR(f.world.velocity(floating).x, expected, 1e-4f);
  // Gravity comes back on request; a body turned kinematic stops and holds its place.
  f.world.setUseGravity(floating, true);
  for (int i = 0; i < 10; ++i) f.world.step(kStep);
  EXPECT_LT(f.world.position(floating).y, 2.95f);
  f.world.setMotion(floating, Motion::Kinematic);
  Vector3 held = f.world.position(floating);
  for (int i = 0; i < 10; ++i) f.world.step(kStep);
  EXPECT_EQ(f.world.position(floating), held);
  // setMotion returns the motion the body really got. A triangle mesh cannot be dynamic, so the
  // request ends as kinematic and callers should look at the result.
  EXPECT_EQ(f.world.setMotion(f.add(ShapeDesc::triangleMesh(quad(1, 0)), {}), Motion::Dynamic), Motion::Kinematic);
}

TEST(PhysicsWorldBodies, AKinematicBodyPushesDynamicBodiesAsItMoves) {
  Fixture f;
  f.floor();
  BodyId crate = f.box({1, 0.5f, 0}, {1, 1, 1}, 0, Motion::Dynamic);
  BodyId pusher = f.box({-0.2f, 0.5f, 0}, {1, 1, 1}, 0, Motion::Kinematic);
  for (int i = 0; i < 50; ++i) {
    // Set before each step so the step sees the movement, 0.02 m per 0.02 s or 1 m/s. The pusher's
    // front face goes from 0.3 to 1.28, and the crate's near face starts at 0.5, so the crate's
    // centre has to end up around 1.78 or further.
    f.world.setPose(pusher, {-0.2f + 0.02f * i, 0.5f, 0}, Quaternion::identity());
    f.world.step(kStep);
  }
  EXPECT_GT(f.world.position(crate).x, 1.5f);
}

TEST(PhysicsWorldBodies, BadShapesAndMeshesAreMadeSafe) {
  Fixture f;
  auto broken = std::make_shared<TriangleMesh>();
  broken->vertices = {{0, 0, 0}, {1, 0, 0}};
  broken->indices = {0, 1, 7, 0, 1};  // index out of range, and a dangling pair
  BodyId mesh = f.add(ShapeDesc::triangleMesh(broken), {});
  // The ray below must still hit this box, so a negative edge has to count as a usable width and a
  // zero height has to remain solid enough to be found.
  BodyId flat = f.box({0, 0, 5}, {-2, 0, 2});  // negative and zero sizes
  BodyId none = f.add(ShapeDesc::none(), {0, 0, 2}, 0, Motion::Dynamic);
  f.world.step(kStep);
  RayHit hit;
  ASSERT_TRUE(f.world.raycast({0, 1, 5}, Vector3::down(), hit));
  EXPECT_EQ(hit.body, flat);
  // Looks straight down at the line between the mesh's two vertices. Its one full triangle refers
  // to vertex 7 of 2 and the last two indices form none, so nothing may be hit there.
  EXPECT_FALSE(f.world.raycast({0.5f, 1, 0}, Vector3::down(), hit));
  EXPECT_LT(f.world.position(none).y, 0.0f) << "a body without shape still falls";
  (void)mesh;
}

}  // namespace
}  // namespace engine
