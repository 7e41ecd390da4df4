#pragma once
// The test gun and what it shoots, for demo and test scenes (not the player's house):
//   fireBullet  a tap or left click fires an instance of `bulletPrefab` from `fireSpot` with a
//               push of 2000 along its forward direction; the key K wakes every neighbour whose
//               colliders lie on `enemyLayers` within 1000 m of the gun, walls or not (the shot
//               first when both come in one frame).
//   bullet      the body it fires: removed by its first collision with anything but a collider
//               tagged "enemy"; a hit on a collider tagged "Enemy" or "head" costs that
//               neighbour 1.0 of health.
//   Bang        a short-lived effect: removes its object one second after it starts.
//
// Engine moments: start (fireBullet, Bang), update (fireBullet), collision enter (bullet).
// Messages sent: "wakeUp" with 1.0 upwards from each collider found, no receiver required
// (fireBullet); "Damage" with 1.0 upwards from the collider hit, receiver required (bullet).
// Routines: none.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/LayerMask.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"

class fireBullet : public engine::Component {
 public:
  /// Push given to each shot, in the physics engine's continuous-force mode, applied once.
  static constexpr float kShotForce = 2000.0f;
  /// Reach of the K alarm, metres.
  static constexpr float kAlarmRadius = 1000.0f;

  engine::Ref<engine::GameObject> bulletPrefab;  // template with a rigid body; none fires nothing
  engine::Ref<engine::GameObject> fireSpot;      // where shots appear; own object when empty
  engine::LayerMask enemyLayers;                 // searched by the alarm; empty finds nothing

  /// Sends "wakeUp" (1.0) upwards from every collider on enemyLayers within `radius` of `center`.
  void alertEnemies(engine::Vector3 center, float radius);

  void start() override;
  void update() override;

 private:
  bool primaryPointerDown() const;
};

class bullet : public engine::Component {
 public:
  void onCollisionEnter(const engine::Collision& collision) override;
};

class Bang : public engine::Component {
 public:
  void start() override;
};
