#pragma once
// PlayerSpawner: a place in the level where the local character can appear. Its area is its own
// transform: a rectangle centred on its position, as wide along world X as its local scale X and
// as deep along world Z as its local scale Z (its rotation is ignored). A spawn picks a whole-metre
// point of that area and drops it onto the ground below.
//
// RespawnUpdate: a trigger volume that removes an object named exactly "Respawn" walking into it.
//
// Engine moments: PlayerSpawner none; RespawnUpdate trigger enter. No messages, no routines.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

class PlayerSpawner : public engine::Component {
 public:
  /// Longest ground probe below a spawn point, metres.
  static constexpr float kGroundProbeDistance = 1000.0f;

  engine::Vector3 Offset{0, 1, 0};  // metres added to the ground point; default one metre up

  /// Logs "Spawn <template name>" and instantiates the template at SpawnPoint() with no rotation.
  engine::GameObject& Spawn(const engine::GameObject& player);
  /// A random point of the area (whole-metre offsets, upper edges never chosen), dropped to the
  /// ground.
  engine::Vector3 SpawnPoint();
  /// The ground point under position plus Offset, or position itself when there is no ground
  /// within kGroundProbeDistance.
  engine::Vector3 DetectGround(engine::Vector3 position);
};

class RespawnUpdate : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider& other) override;
};
