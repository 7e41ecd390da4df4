#pragma once
// Small test levels for the neighbour's brain, built in code: a floor, walls, the player (tag
// "Player", layer 8, a capsule at chest height) and agents (tag "Enemy", layer 9) carrying a
// navigation agent, a dynamic rigid body, a capsule collider, eyes and a marker.
//
// Everything is created inside one batch, as a scene file would be, so that every field is
// set before anything wakes; finish() wakes the level in creation order and bakes the
// navigation mesh.
#include <functional>
#include <string>
#include <vector>

#include "ai/node_AIMovement.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"

namespace ai_test {

inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
/// What vision rays hit: the level (Default), the player, the enemies.
inline constexpr engine::LayerMask kInteraction =
    engine::LayerMask((1u << 0) | (1u << kPlayerLayer) | (1u << kEnemyLayer));
inline constexpr engine::LayerMask kEnemies = engine::LayerMask(1u << kEnemyLayer);
/// Height of the eyes above the agent's origin and of the player's origin above the floor.
inline constexpr float kEyeHeight = 1.6f;
inline constexpr float kPlayerHeight = 1.0f;

class AiLevel {
 public:
  /// Starts the batch. `floorSize` is the floor's x and z extent, centred on the origin.
  explicit AiLevel(engine::World& world, float floorSizeX = 80, float floorSizeZ = 80);
  ~AiLevel();
  AiLevel(const AiLevel&) = delete;
  AiLevel& operator=(const AiLevel&) = delete;

  engine::World& world() { return world_; }

  /// A static box on the Default layer (walls, floor patches, cover).
  engine::GameObject& box(const std::string& name, engine::Vector3 center, engine::Vector3 size);
  /// The player at (x, kPlayerHeight, z): a kinematic capsule on its own layer.
  engine::GameObject& player(float x, float z);
  /// An agent standing at (x, 0, z) facing `yawDeg` (0 = +z). `configure` runs before wake.
  node_AIMovement& agent(const std::string& name, float x, float z, float yawDeg,
                         const std::function<void(node_AIMovement&, engine::GameObject&)>& configure = {});
  /// An empty marker object (a node or a way point).
  engine::GameObject& point(const std::string& name, engine::Vector3 position, engine::Transform* parent = nullptr);

  /// Ends the batch (everything wakes) and bakes the navigation mesh.
  void finish();

  engine::GameObject* playerObject() const { return player_; }
  /// Moves the player's feet to (x, z); the capsule follows at chest height.
  void movePlayer(float x, float z);
  /// Cover from every ray: the player's collider goes out of the simulation (or comes back).
  void hidePlayer(bool hidden);

 private:
  engine::World& world_;
  engine::GameObject* player_ = nullptr;
  bool open_ = true;
};

/// Records when a named message reached its object: add it next to whoever should hear.
class MessageProbe : public engine::Component {
 public:
  std::vector<double> wakeUps;      // game times of "wakeUp"
  std::vector<double> damageTimes;  // game times of "Damage"
  float damageTaken = 0;
  void wakeUp() { wakeUps.push_back(now()); }
  void Damage(float amount) {
    damageTimes.push_back(now());
    damageTaken += amount;
  }

 private:
  double now() const;
};

/// The marker's renderer colour (the observable alert state).
engine::Color markerColor(const node_AIMovement& ai);
bool markerShown(const node_AIMovement& ai);
float navSpeed(const node_AIMovement& ai);
/// Horizontal distance between two points.
float flatDistance(engine::Vector3 a, engine::Vector3 b);

}  // namespace ai_test
