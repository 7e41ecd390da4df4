#include "player/PlayerSpawner.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace {

// Farthest whole-metre offset from a spawner's centre, so that a wild scale in a scene file
// cannot overflow the conversion to whole metres.
constexpr float kMaxHalfExtent = 1.0e6f;

// Whole metres from the centre along one axis: -h .. h-1 for an area h metres to each side.
int areaOffset(float scale) {
  const int half = static_cast<int>(std::fmin(std::fabs(scale) * 0.5f, kMaxHalfExtent));
  return engine::Random::range(-half, half);
}

}  // namespace

engine::GameObject& PlayerSpawner::Spawn(const engine::GameObject& player) {
  engine::Log::info("Spawn " + player.name());
  return world().instantiate(player, SpawnPoint(), engine::Quaternion::identity());
}

engine::Vector3 PlayerSpawner::SpawnPoint() {
  const engine::Vector3 p = transform().position();
  const engine::Vector3 scale = transform().localScale();
  const int dx = areaOffset(scale.x);
  const int dz = areaOffset(scale.z);
  return DetectGround(p + engine::Vector3(static_cast<float>(dx), 0, static_cast<float>(dz)));
}

engine::Vector3 PlayerSpawner::DetectGround(engine::Vector3 position) {
  engine::RaycastHit hit;
  if (engine::Physics::raycast(world(), position, engine::Vector3::down(), hit, kGroundProbeDistance))
    return hit.point + Offset;
  return position;
}

void RespawnUpdate::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() == "Respawn") world().destroy(other.gameObject());
}

HALVIK_COMPONENT(PlayerSpawner) { type.field("Offset", &PlayerSpawner::Offset); }

HALVIK_COMPONENT(RespawnUpdate) {}
