#pragma once
// Projectiles: a damage source that flies and, whenever it is removed (its life time ends, its
// mover's two seconds end, or anything else destroys it), leaves its follow-up object `Spawn`
// where it was — typically an explosion, which takes over the projectile's owner so that the
// friendly-fire rule spares the owner's team. Nothing is left while the application quits or a
// level is being replaced.
//
//   Projectile      life time and follow-up. It does not react to collisions itself.
//   ProjectileMove  flies its object straight ahead at `Speed` (sets the position each physics
//                   step; no rigid body, no collisions) and removes it after 2 seconds.
//
// Engine moments: start, update (Projectile), fixedUpdate (ProjectileMove), destroy and
// application quit (Projectile). Messages: none. Routines: none (delayed destruction).
#include <string>

#include "damage/DamageBase.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

class Projectile : public DamageBase {
 public:
  float Duration = 3;                     // s of life from start
  engine::Ref<engine::GameObject> Spawn;  // follow-up template; none leaves nothing
  float timeTemp = 0;                     // s of game time at start
  bool isQuitting = false;                // set when the application quits

  /// Takes the owner's ID and moves exactly to that pose.
  void PositionUpdate(engine::Vector3 position, engine::Quaternion rotation, const std::string& id);
  /// Removes the projectile (its follow-up appears as it goes).
  void OnDead();

  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;
};

class ProjectileMove : public engine::Component {
 public:
  /// A mover removes its projectile this long after it starts.
  static constexpr float kLifeSeconds = 2.0f;

  float Speed = 100;  // m/s along the object's forward direction

  void start() override;
  void fixedUpdate() override;
};
