// What the neighbours cost per frame.
//
// Open level (a 120 m square floor): 1, 10, 100 and 1,000 agents on a 3 m grid, each a full
// neighbour (capsule, dynamic body, navigation agent, node_AIMovement), one World::step of 1/60 s
// per measured frame.
//  - in_sight: the player stands among them, visible to all; every agent chases and holds its
//    ground (a stopping distance beyond the level), so each frame casts the two vision rays of a
//    held chase (speed rule and sight check), re-plans its path every 0.1 s and calls for help
//    every 1 to 1.5 s.
//  - out_of_sight: the player is far outside every vision distance; the agents wander.
// The floor this design sets for the same agents, measured in the same iteration: what the raw
// libraries do for the same work, with nothing of the engine between them:
//  - the same number of raw vision rays (Bullet's closest-hit rayTest from each agent's eyes to
//    the player, leaving out the agent's own body and ending just beyond the player, as the
//    neighbour's do);
//  - one raw dtCrowd::update of as many agents on the same mesh, walking as ours do (held still
//    in_sight, between random points out_of_sight);
//  - the simulation of the agents' bodies. A neighbour stands on a dynamic rigid body (it falls,
//    and is pushed by what hits it; the navigation agent only moves it), so every physics step
//    has to simulate one dynamic body per agent. The floor steps a raw btDiscreteDynamicsWorld
//    of its own holding the same bodies (the level's floor box, the player's kinematic capsule,
//    one upright dynamic capsule per agent, set up as the engine sets up the neighbour's), each
//    put where its raw crowd agent stands before each step, as many steps per frame as the
//    engine's world took (50 per second at 60 frames per second). A raw body left still falls
//    asleep after two seconds, as the library does by default; the engine's dynamic bodies never
//    rest, and pay for it in_sight.
// Both sides settle for two seconds (120 frames) before measuring, so that neither pays for its
// first path searches in the measured frames.
// A floor of rays and crowd alone (as this benchmark first had it) lacks that simulation, which
// at a few agents is most of what separates the two; it is still reported, as
// ratio_without_bodies.
// The reported time is ours (10 frames per iteration). Counters: frame_ms, per_agent_us,
// floor_ms (rays + crowd + bodies), bodies_ms (the raw simulation's part of it), ratio = frame /
// floor, ratio_without_bodies = frame / (floor - bodies); `chasing` counts the agents chasing
// when measuring began.
//
// House: a two-room house of 20 m x 12 m with doorways, one neighbour (node wander through the
// rooms, or chasing the player in sight), World::step of 1/120 s, 120 frames per iteration.
// Counters: frame_ms and budget_fraction = frame / 8.33 ms (a frame at 120 frames per second).
#include <benchmark/benchmark.h>

#include "support/RawCrowd.h"
#include <btBulletDynamicsCommon.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/node_AIMovement.h"
#include "ai/node_Nodes.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/services/Log.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Clock = std::chrono::steady_clock;
using Mode = node_AIMovement::AIType;

constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr float kEyeHeight = 1.6f;

template <typename F>
double timed(F&& f) {
  auto start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

GameObject& box(engine::World& w, const char* name, Vector3 center, Vector3 size) {
  GameObject& o = w.createObject(name);
  o.transform().setPosition(center);
  o.addComponent<engine::BoxCollider>().size = size;
  return o;
}

GameObject& player(engine::World& w, Vector3 at) {
  GameObject& p = w.createObject("Player");
  p.setTag("Player");
  p.setLayer(kPlayerLayer);
  p.transform().setPosition(at);
  auto& c = p.addComponent<engine::CapsuleCollider>();
  c.radius = 0.3f;
  c.height = 1.8f;
  auto& rb = p.addComponent<engine::Rigidbody>();
  rb.isKinematic = true;
  rb.useGravity = false;
  return p;
}

node_AIMovement& neighbour(engine::World& w, Vector3 at, Mode mode) {
  GameObject& a = w.createObject("Neighbour");
  a.setTag("Enemy");
  a.setLayer(kEnemyLayer);
  a.transform().setPosition(at);
  GameObject& eyes = w.createObject("Eyes");
  eyes.transform().setParent(&a.transform(), false);
  eyes.transform().setLocalPosition({0, kEyeHeight, 0});
  GameObject& mark = w.createObject("Cone");
  mark.transform().setParent(&a.transform(), false);
  mark.transform().setLocalPosition({0, 2.3f, 0});
  mark.addComponent<engine::MeshRenderer>();
  auto& c = a.addComponent<engine::CapsuleCollider>();
  c.radius = 0.4f;
  c.height = 1.8f;
  c.center = {0, 1, 0};
  a.addComponent<engine::Rigidbody>().useGravity = false;
  auto& nav = a.addComponent<engine::NavMeshAgent>();
  nav.stoppingDistance = 0.3f;
  auto& ai = a.addComponent<node_AIMovement>();
  ai.aiType = mode;
  // Level and player: other neighbours do not block sight, so every agent sees the player.
  ai.interactionLayers = engine::LayerMask((1u << 0) | (1u << kPlayerLayer));
  ai.enemyLayers = engine::LayerMask(1u << kEnemyLayer);
  ai.detectionSettings.myEyes = &eyes;
  ai.markerSettings.myMark = &mark;
  return ai;
}

// ---- the raw floor ------------------------------------------------------------------------

/// A dtCrowd of `agents.size()` agents on the world's mesh at the agents' positions.
class RawCrowd {
 public:
  /// Walking agents go between random points a few metres from home; the others stand still
  /// (top speed 0) with the player as their target, as a held chase does.
  RawCrowd(engine::World& world, const std::vector<node_AIMovement*>& agents, bool walking, Vector3 target)
      : walking_(walking) {
    auto& nav = world.system<engine::NavigationSystem>();
    crowd_ = bench_support::makeRawCrowd(nav.mesh().detourMesh(), static_cast<int>(agents.size()), 0.5f);
    dtCrowdAgentParams rp{};
    rp.radius = 0.5f;
    rp.height = 2.0f;
    rp.maxAcceleration = 8.0f;
    rp.maxSpeed = walking ? 0.5f : 0.0f;
    rp.collisionQueryRange = rp.radius * 12;
    rp.pathOptimizationRange = rp.radius * 30;
    rp.updateFlags = bench_support::kRawAgentFlags;
    rp.obstacleAvoidanceType = 2;
    for (node_AIMovement* a : agents) {
      Vector3 p = a->transform().position();
      const int id = crowd_->addAgent(&p.x, &rp);
      ids_.push_back(id);
      homes_.push_back(p);
      goals_.push_back(walking ? p : target);
      if (walking_)
        retarget(ids_.size() - 1);
      else
        moveTo(ids_.size() - 1);
    }
  }
  ~RawCrowd() { dtFreeCrowd(crowd_); }
  dtCrowd& crowd() { return *crowd_; }
  RawCrowd(const RawCrowd&) = delete;
  RawCrowd& operator=(const RawCrowd&) = delete;

  void update(float dt) {
    bench_support::updateRawCrowd(crowd_, dt, timers_);
    if (!walking_) return;
    for (size_t i = 0; i < ids_.size(); ++i) {
      const dtCrowdAgent* ag = crowd_->getAgent(ids_[i]);
      if (Vector3::distance({ag->npos[0], ag->npos[1], ag->npos[2]}, goals_[i]) < 0.8f) retarget(i);
    }
  }

 private:
  void retarget(size_t i) {
    // A few metres from home, like a wander spot.
    const float a = static_cast<float>(next_++) * 2.39996f;
    goals_[i] = homes_[i] + Vector3(std::cos(a) * 6, 0, std::sin(a) * 6);
    moveTo(i);
  }
  void moveTo(size_t i) {
    dtPolyRef ref = 0;
    float pt[3];
    crowd_->getNavMeshQuery()->findNearestPoly(&goals_[i].x, crowd_->getQueryExtents(), crowd_->getFilter(0), &ref, pt);
    if (ref) crowd_->requestMoveTarget(ids_[i], ref, pt);
  }

  dtCrowd* crowd_ = nullptr;
  bool walking_;
  std::vector<int> ids_;
  std::vector<Vector3> homes_, goals_;
  std::vector<float> timers_;
  unsigned next_ = 0;
};

/// The agents' bodies in a raw Bullet world of their own: the floor box, the player's kinematic
/// capsule and one dynamic capsule per agent, set up as the engine sets up a neighbour's body
/// (mass 1, no gravity in this level, rotation frozen, so no gyroscopic term, fast-motion sweep
/// by its inner radius). Unlike the engine's dynamic bodies, which never rest, a raw body left
/// still for two seconds goes to sleep (the library's default) and is woken when it is moved.
class RawBodies {
 public:
  RawBodies(int agents, Vector3 playerAt)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_),
        floorShape_(btVector3(60, 0.5f, 60)), playerShape_(0.3f, 1.2f), agentShape_(0.4f, 1.0f) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);  // the floor never moves
    add(0, floorShape_, btVector3(0, -0.5f, 0), btCollisionObject::CF_STATIC_OBJECT);
    add(0, playerShape_, btVector3(playerAt.x, playerAt.y, playerAt.z), btCollisionObject::CF_KINEMATIC_OBJECT);
    for (int i = 0; i < agents; ++i) {
      btRigidBody& b = add(1, agentShape_, btVector3(0, 1, 0), 0);
      b.setFlags((b.getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
      b.setGravity(btVector3(0, 0, 0));
      b.setAngularFactor(btVector3(0, 0, 0));
      b.setCcdMotionThreshold(0.4f);
      b.setCcdSweptSphereRadius(0.32f);
      agents_.push_back(&b);
    }
  }
  ~RawBodies() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  RawBodies(const RawBodies&) = delete;
  RawBodies& operator=(const RawBodies&) = delete;

  /// Puts every agent's body that moved where its crowd agent stands, then `steps` steps of
  /// `fixed` s.
  void step(dtCrowd& crowd, int steps, float fixed) {
    for (int k = 0; k < steps; ++k) {
      for (size_t i = 0; i < agents_.size(); ++i) {
        const float* p = crowd.getAgent(static_cast<int>(i))->npos;
        const btVector3 at(p[0], p[1] + 1, p[2]);
        const btVector3& was = agents_[i]->getCenterOfMassPosition();
        if (at.x() == was.x() && at.y() == was.y() && at.z() == was.z()) continue;
        agents_[i]->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), at));
        agents_[i]->activate();
      }
      world_.stepSimulation(fixed, 0, fixed);
    }
  }

 private:
  btRigidBody& add(float mass, btCollisionShape& shape, const btVector3& at, int flags) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& b = *bodies_.back();
    b.setCollisionFlags(b.getCollisionFlags() | flags);
    world_.addRigidBody(&b);
    return b;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape floorShape_;
  btCapsuleShape playerShape_, agentShape_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btRigidBody*> agents_;
};

/// Closest-hit rays straight through Bullet from each agent's eyes toward the player, filtered
/// by the same layers (a body's broad-phase group is its layer bit), under the same rule as the
/// neighbour's: the ray leaves out the agent's own body and ends 1 m beyond the player (or at
/// the vision distance, if nearer).
void rawRays(btCollisionWorld& bullet, const std::vector<Vector3>& from, const std::vector<const btCollisionObject*>& selves,
             Vector3 to, float visionDistance, uint32_t layers, int perAgent, int& hits) {
  struct Ray : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;
    Ray(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
  };
  for (size_t i = 0; i < from.size(); ++i) {
    const Vector3 f = from[i];
    const float length = std::min(visionDistance, Vector3::distance(f, to) + 1.0f);
    const Vector3 e = f + (to - f).normalized() * length;
    const btVector3 start(f.x, f.y, f.z), end(e.x, e.y, e.z);
    for (int k = 0; k < perAgent; ++k) {
      Ray cb(start, end, selves[i]);
      cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
      cb.m_collisionFilterMask = static_cast<int>(layers);
      bullet.rayTest(start, end, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
  }
}

/// Each agent's own library body: the moving body nearest to it.
std::vector<const btCollisionObject*> ownBodies(btDiscreteDynamicsWorld& bullet, const std::vector<node_AIMovement*>& agents) {
  std::vector<const btCollisionObject*> out;
  auto& moving = bullet.getNonStaticRigidBodies();
  for (node_AIMovement* a : agents) {
    const Vector3 p = a->transform().position();
    const btCollisionObject* best = nullptr;
    float bestDistance = 1e30f;
    for (int i = 0; i < moving.size(); ++i) {
      const btVector3& o = moving[i]->getWorldTransform().getOrigin();
      const float d = Vector3::distance(p, {o.x(), o.y(), o.z()});
      if (d < bestDistance) bestDistance = d, best = moving[i];
    }
    out.push_back(best);
  }
  return out;
}

// ---- open level -----------------------------------------------------------------------------

void OpenLevel(benchmark::State& state, bool inSight) {
  engine::Log::setEcho(false);
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  engine::Physics::setLayerName(world, kPlayerLayer, "Player");
  engine::Physics::setLayerName(world, kEnemyLayer, "Enemy");
  world.system<engine::NavigationSystem>().settings.cellSize = 0.3f;
  world.beginBatch();
  box(world, "Floor", {0, -0.5f, 0}, {120, 1, 120});
  const Vector3 playerAt = inSight ? Vector3(0.5f, 1, 0.5f) : Vector3(1000, 1, 1000);
  player(world, playerAt);
  std::vector<node_AIMovement*> agents;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    const float x = (static_cast<float>(i % side) - static_cast<float>(side - 1) / 2) * 3.0f + 2;
    const float z = (static_cast<float>(i / side) - static_cast<float>(side - 1) / 2) * 3.0f + 2;
    node_AIMovement& ai = neighbour(world, {x, 0, z}, inSight ? Mode::guard : Mode::wander);
    ai.detectionSettings.normalVisionDistance = 150;
    ai.detectionSettings.omniVision = inSight;  // every agent pursues at once
    ai.distanceSettings.stoppingDistanceLow = ai.distanceSettings.stoppingDistanceHigh = 1000;
    ai.wanderSettings.wanderRadius = 8;
    agents.push_back(&ai);
  }
  world.endBatch();
  world.system<engine::NavigationSystem>().bakeScene();
  constexpr float kDt = 1.0f / 60.0f;
  for (int f = 0; f < 120; ++f) world.step(kDt);  // two seconds: everyone chasing, or under way

  int chasing = 0;
  for (node_AIMovement* a : agents) chasing += a->chase ? 1 : 0;
  RawCrowd raw(world, agents, !inSight, playerAt);
  RawBodies rawBodies(n, playerAt);
  const double fixed = world.time().fixedDeltaTime;
  {
    // The floor gets the same two seconds to settle as ours had: paths planned, walks under
    // way, still bodies asleep. Physics steps as the engine takes them: whole fixed steps.
    double pending = 0;
    for (int f = 0; f < 120; ++f) {
      raw.update(kDt);
      int steps = 0;
      for (pending += kDt; pending + 1e-9 >= fixed; pending -= fixed) ++steps;
      rawBodies.step(raw.crowd(), steps, static_cast<float>(fixed));
    }
  }
  btDiscreteDynamicsWorld& bullet = world.system<engine::PhysicsSystem>().physics().bulletWorld();
  const std::vector<const btCollisionObject*> selves = ownBodies(bullet, agents);
  const int raysPerAgent = inSight ? 2 : 0;

  constexpr int kFrames = 10;
  double ours = 0, floor = 0, bodies = 0;
  int hits = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (int f = 0; f < kFrames; ++f) {
      const double stepsBefore = world.time().fixedTime;
      const double t = timed([&] { world.step(kDt); });
      iteration += t;
      ours += t;
      const int steps = static_cast<int>(std::lround((world.time().fixedTime - stepsBefore) / fixed));
      std::vector<Vector3> eyes;
      eyes.reserve(agents.size());
      for (node_AIMovement* a : agents) eyes.push_back(a->detectionSettings.myEyes->transform().position());
      floor += timed([&] {
        rawRays(bullet, eyes, selves, playerAt + Vector3(0, agents[0]->detectionSettings.heightOffset, 0), 150,
                agents[0]->interactionLayers.value, raysPerAgent, hits);
        raw.update(kDt);
      });
      const double b = timed([&] { rawBodies.step(raw.crowd(), steps, static_cast<float>(fixed)); });
      bodies += b;
      floor += b;
    }
    state.SetIterationTime(iteration);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["frame_ms"] = ours / frames * 1e3;
  state.counters["per_agent_us"] = ours / frames / n * 1e6;
  state.counters["floor_ms"] = floor / frames * 1e3;
  state.counters["bodies_ms"] = bodies / frames * 1e3;
  state.counters["ratio"] = ours / floor;
  state.counters["ratio_without_bodies"] = ours / (floor - bodies);
  state.counters["chasing"] = chasing;
  benchmark::DoNotOptimize(hits);
}

void OpenLevelInSight(benchmark::State& state) { OpenLevel(state, true); }
void OpenLevelOutOfSight(benchmark::State& state) { OpenLevel(state, false); }
BENCHMARK(OpenLevelInSight)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OpenLevelOutOfSight)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- a house ---------------------------------------------------------------------------------

void House(benchmark::State& state, bool chasing) {
  engine::Log::setEcho(false);
  engine::World world;
  engine::Physics::setLayerName(world, kPlayerLayer, "Player");
  engine::Physics::setLayerName(world, kEnemyLayer, "Enemy");
  world.beginBatch();
  box(world, "Floor", {0, -0.5f, 0}, {24, 1, 16});
  const float h = 2.8f;
  box(world, "WallN", {0, h / 2, 6}, {20, h, 0.2f});
  box(world, "WallS", {0, h / 2, -6}, {20, h, 0.2f});
  box(world, "WallE", {10, h / 2, 0}, {0.2f, h, 12});
  box(world, "WallW", {-10, h / 2, 0}, {0.2f, h, 12});
  // The inner wall with a doorway of 1.4 m between the two rooms.
  box(world, "InnerA", {0, h / 2, -3.35f}, {0.2f, h, 5.3f});
  box(world, "InnerB", {0, h / 2, 3.35f}, {0.2f, h, 5.3f});
  box(world, "Table", {-5, 0.4f, 2}, {2, 0.8f, 1});
  box(world, "Bed", {6, 0.3f, 3.5f}, {2, 0.6f, 2.5f});
  GameObject& gc = world.createObject("Nodes");
  gc.setTag("GameController");
  auto& manager = gc.addComponent<node_NodeManager>();
  for (Vector3 p : {Vector3(-7, 0, -3), Vector3(-3, 0, 4), Vector3(4, 0, -4), Vector3(7, 0, 0)}) {
    GameObject& node = world.createObject("Node");
    node.transform().setPosition(p);
    manager.nodes.emplace_back(&node);
  }
  player(world, chasing ? Vector3(-6, 1, -4) : Vector3(8, 1, -4.5f));
  node_AIMovement& ai = neighbour(world, {-8, 0, 0}, Mode::nodeWander);
  ai.nodeWanderSettings.followSequence = true;
  ai.nodeWanderSettings.nodeWanderPauseTimeLow = ai.nodeWanderSettings.nodeWanderPauseTimeHigh = 1;
  ai.interactionLayers = engine::LayerMask((1u << 0) | (1u << kPlayerLayer) | (1u << kEnemyLayer));
  if (chasing) ai.detectionSettings.omniVision = true;
  else ai.detectionSettings.normalVisionDistance = 4;
  world.endBatch();
  world.system<engine::NavigationSystem>().bakeScene();
  constexpr float kDt = 1.0f / 120.0f;
  for (int f = 0; f < 240; ++f) world.step(kDt);

  constexpr int kFrames = 120;
  double ours = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (int f = 0; f < kFrames; ++f) iteration += timed([&] { world.step(kDt); });
    ours += iteration;
    state.SetIterationTime(iteration);
  }
  const double frame = ours / (static_cast<double>(state.iterations()) * kFrames);
  state.counters["frame_ms"] = frame * 1e3;
  state.counters["budget_fraction"] = frame / (1.0 / 120.0);
  state.counters["chasing"] = ai.chase ? 1 : 0;
}

void HouseOneNeighbourPatrolling(benchmark::State& state) { House(state, false); }
void HouseOneNeighbourChasing(benchmark::State& state) { House(state, true); }
BENCHMARK(HouseOneNeighbourPatrolling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(HouseOneNeighbourChasing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
