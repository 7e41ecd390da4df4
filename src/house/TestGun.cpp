/*
 * Turns pointer presses into pushed bullet instances, and hits or the K key into messages for the
 * neighbours. The gun and the bullet are linked only through the prefab: fireBullet creates and
 * pushes it, and a bullet component on it handles the collision. Health and waking are left to
 * whatever receives the messages further up the struck object's hierarchy.
 */
#include "house/TestGun.h"

#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

// ---- fireBullet -----------------------------------------------------------------------------

void fireBullet::start() {
  if (!fireSpot) fireSpot = gameObject();
}

bool fireBullet::primaryPointerDown() const {
  const engine::Input& input = world().input();
  // The mouse is asked first, so a click and a tap in one frame give one shot. Only touch 0 in its
  // Began phase counts, so a held finger does not fire again, and the count check has to come
  // before getTouch(0).
  if (input.getMouseButtonDown(0)) return true;
  return input.touchCount() > 0 && input.getTouch(0).phase == engine::TouchPhase::Began;
}

void fireBullet::update() {
  if (primaryPointerDown() && bulletPrefab && fireSpot) {
    const engine::Transform& spot = fireSpot->transform();
    engine::GameObject& shot = world().instantiate(*bulletPrefab, spot.position(), spot.rotation());
    // A template without a rigid body still leaves an instance at the spot, just without a push.
    if (auto* body = shot.getComponent<engine::Rigidbody>())
      body->addForce(spot.forward() * kShotForce, engine::ForceMode::Force);
  }
  if (world().input().getKeyDown(engine::KeyCode::K)) alertEnemies(transform().position(), kAlarmRadius);
}

void fireBullet::alertEnemies(engine::Vector3 center, float radius) {
  std::vector<engine::Collider*> found;
  engine::Physics::overlapSphere(world(), center, radius, found, enemyLayers);
  // Found first, woken after: a woken agent may change the scene, the list must not.
  std::vector<engine::Ref<engine::GameObject>> objects;
  objects.reserve(found.size());
  // One entry per collider, so an object with several colliders on these layers gets several
  // messages. The references let the loop below skip objects that an earlier message destroyed.
  for (engine::Collider* c : found) objects.emplace_back(&c->gameObject());
  for (auto& o : objects)
    if (o) o->sendMessageUpwards("wakeUp", 1.0f, false);
}

HALVIK_COMPONENT(fireBullet) {
  type.field("bulletPrefab", &fireBullet::bulletPrefab);
  type.field("fireSpot", &fireBullet::fireSpot);
  type.field("enemyLayers", &fireBullet::enemyLayers);
}

// ---- bullet ---------------------------------------------------------------------------------

void bullet::onCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider) return;
  engine::GameObject* struck = &collision.collider->gameObject();
  // Tags are compared with case: a hit on "Enemy" removes the bullet and sends damage, while a hit
  // on "enemy" does neither.
  const std::string& tag = struck->tag();
  if (tag != "enemy") world().destroy(gameObject());
  if (tag == "Enemy" || tag == "head") struck->sendMessageUpwards("Damage", 1.0f, true);
}

HALVIK_COMPONENT(bullet) {}

// ---- Bang -----------------------------------------------------------------------------------

void Bang::start() { world().destroy(gameObject(), 1.0f); }

HALVIK_COMPONENT(Bang) {}
