/*
 * Builds a level object by object while the world's batch is open, then wakes and bakes it in
 * finish. The constructor opens the batch, names the layers and lays the floor; tests add boxes,
 * points, a player and agents before calling finish. The player pointer kept here serves the later
 * move and hide calls. The free functions at the end read an agent's marker and speed so that
 * tests can check them.
 */
#include "AiLevel.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace ai_test {

AiLevel::AiLevel(engine::World& world, float floorSizeX, float floorSizeZ) : world_(world) {
  world_.beginBatch();
  engine::Physics::setLayerName(world_, kPlayerLayer, "Player");
  engine::Physics::setLayerName(world_, kEnemyLayer, "Enemy");
  // Centred half a unit down and one unit thick, so the walking surface lies at y = 0.
  box("Floor", {0, -0.5f, 0}, {floorSizeX, 1, floorSizeZ});
}

// Closes the batch when a test ends before finish; the world must outlive the level for this.
AiLevel::~AiLevel() {
  if (open_) world_.endBatch();
}

GameObject& AiLevel::box(const std::string& name, Vector3 center, Vector3 size) {
  GameObject& o = world_.createObject(name);
  o.transform().setPosition(center);
  o.addComponent<engine::BoxCollider>().size = size;
  return o;
}

GameObject& AiLevel::player(float x, float z) {
  GameObject& p = world_.createObject("Player");
  p.setTag("Player");
  p.setLayer(kPlayerLayer);
  p.transform().setPosition({x, kPlayerHeight, z});
  auto& capsule = p.addComponent<engine::CapsuleCollider>();
  capsule.radius = 0.3f;
  capsule.height = 1.8f;
  // A moving body, so the navigation bake does not take the player for level geometry.
  auto& rb = p.addComponent<engine::Rigidbody>();
  rb.isKinematic = true;
  rb.useGravity = false;
  player_ = &p;
  return p;
}

node_AIMovement& AiLevel::agent(const std::string& name, float x, float z, float yawDeg,
                                const std::function<void(node_AIMovement&, GameObject&)>& configure) {
  GameObject& a = world_.createObject(name);
  a.setTag("Enemy");
  a.setLayer(kEnemyLayer);
  a.transform().setPositionAndRotation({x, 0, z}, Quaternion::euler(0, yawDeg, 0));

  GameObject& eyes = world_.createObject(name + " eyes");
  eyes.transform().setParent(&a.transform(), false);
  eyes.transform().setLocalPosition({0, kEyeHeight, 0});

  GameObject& mark = world_.createObject("Cone");
  mark.transform().setParent(&a.transform(), false);
  mark.transform().setLocalPosition({0, 2.3f, 0});
  mark.addComponent<engine::MeshRenderer>().setEnabled(false);

  auto& capsule = a.addComponent<engine::CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 1.8f;
  // The half height is 0.9, so the capsule's lower end sits at 1.0 - 0.9 = 0.1.
  capsule.center = {0, 1.0f, 0};  // clear of the floor, so the body never rests on it
  auto& rb = a.addComponent<engine::Rigidbody>();
  rb.useGravity = false;
  auto& nav = a.addComponent<engine::NavMeshAgent>();
  nav.speed = 0;
  nav.stoppingDistance = 0.3f;
  nav.acceleration = 20;

  auto& ai = a.addComponent<node_AIMovement>();
  ai.interactionLayers = kInteraction;
  ai.enemyLayers = kEnemies;
  ai.detectionSettings.myEyes = &eyes;
  ai.markerSettings.myMark = &mark;
  // Runs last so a test can override the defaults above, and before finish so the components it
  // adds wake with the rest.
  if (configure) configure(ai, a);
  return ai;
}

GameObject& AiLevel::point(const std::string& name, Vector3 position, engine::Transform* parent) {
  GameObject& o = world_.createObject(name);
  if (parent) o.transform().setParent(parent, false);
  // Set after the parent, so `position` is a world position even for a child.
  o.transform().setPosition(position);
  return o;
}

// The level wakes before the bake. A second call leaves the batch alone and just bakes again.
void AiLevel::finish() {
  if (open_) world_.endBatch();
  open_ = false;
  world_.system<engine::NavigationSystem>().bakeScene();
}

// Needs an earlier call to player(), as does hidePlayer; both use the stored pointer unchecked.
void AiLevel::movePlayer(float x, float z) { player_->transform().setPosition({x, kPlayerHeight, z}); }

void AiLevel::hidePlayer(bool hidden) { player_->getComponent<engine::CapsuleCollider>()->setEnabled(!hidden); }

engine::Color markerColor(const node_AIMovement& ai) {
  return ai.markerSettings.myMark->getComponent<engine::Renderer>()->material().color;
}

bool markerShown(const node_AIMovement& ai) {
  return ai.markerSettings.myMark->getComponent<engine::Renderer>()->enabled();
}

float navSpeed(const node_AIMovement& ai) { return ai.agent->speed; }

double MessageProbe::now() const { return world().time().time; }

// `a` is a copy, so levelling it leaves the caller's point alone: (0, 5, 0) and (3, 1, 4) are 5
// apart.
float flatDistance(Vector3 a, Vector3 b) {
  a.y = b.y;
  return Vector3::distance(a, b);
}

}  // namespace ai_test

// Registers the probe without its namespace and exposes the two operations by their message names.
HALVIK_COMPONENT_AS(ai_test::MessageProbe, MessageProbe) {
  type.op("wakeUp", &ai_test::MessageProbe::wakeUp);
  type.op("Damage", &ai_test::MessageProbe::Damage);
}
