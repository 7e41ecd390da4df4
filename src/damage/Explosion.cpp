/*
 * Turns an explosion's start into pushes and damage messages. explode() gathers the colliders in
 * reach, drops those a tagged blocker shields, then pushes each remaining target's body and sends
 * its object a package naming the owner. tagDestroyerCheck() decides what blocks, and the ray's
 * hits pass through casthit entries so that they can be sorted and still lead back to the ray's
 * own result. The owner fields are read at that moment, so later changes to them have no effect.
 */
#include "damage/Explosion.h"

#include <algorithm>

#include "damage/DamagePackage.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using engine::Vector3;

bool Explosion::tagDestroyerCheck(const std::string& tag) const {
  return std::find(BlockerTag.begin(), BlockerTag.end(), tag) != BlockerTag.end();
}

void Explosion::start() {
  explode();
  world().destroy(gameObject(), Duration);
}

void Explosion::explode() {
  // The fall-off divides by the radius: a radius of 0 has no inside to reach.
  if (!(Radius > 0)) return;
  const Vector3 centre = transform().position();
  const engine::GameObject& self = gameObject();
  std::vector<engine::Collider*> targets;
  engine::Physics::overlapSphere(world(), centre, Radius, targets, engine::LayerMask::everything());
  // Keep handles: an answer to "OnHit" may remove things; a removed target is skipped.
  std::vector<engine::Ref<engine::Collider>> held(targets.begin(), targets.end());

  for (engine::Ref<engine::Collider>& target : held) {
    if (!target) continue;
    engine::GameObject& object = target->gameObject();
    const Vector3 pivot = object.transform().position();
    const float distance = Vector3::distance(centre, pivot);

    // Line of sight: the hits along the ray, nearest first, without the explosion's own.
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::raycastAll(world(), centre, pivot - centre, distance + kSightReach);
    std::vector<casthit> sight;
    for (size_t i = 0; i < hits.size(); ++i) {
      const engine::Collider* c = hits[i].collider.get();
      // Skipped hits make sight shorter than hits, which is why each entry stores its index in
      // hits.
      if (!c || &c->gameObject() == &self) continue;
      sight.push_back({static_cast<int32_t>(i), Vector3::distance(centre, hits[i].point), c->gameObject().name()});
    }
    // The stable sort leaves hits at equal distance in the order the ray returned them.
    std::stable_sort(sight.begin(), sight.end(), [](const casthit& a, const casthit& b) { return a.distance < b.distance; });
    bool shielded = false;
    for (size_t i = 0; i < sight.size() && i < static_cast<size_t>(kSightHits); ++i) {
      const engine::GameObject& struck = hits[static_cast<size_t>(sight[i].index)].collider->gameObject();
      // Reaching the target first ends the search, so a blocker behind it does not shield it, and
      // its own tag does not count against it.
      if (&struck == &object) break;
      if (tagDestroyerCheck(struck.tag())) {
        shielded = true;
        break;
      }
    }
    if (shielded) continue;

    if (auto* body = object.getComponent<engine::Rigidbody>())
      body->addExplosionForce(Force, centre, Radius, kPushLift, engine::ForceMode::Force);

    DamagePackage pack;
    pack.Position = pivot;
    pack.Direction = (pivot - centre).normalized() * Force;
    pack.Normal = object.transform().forward();
    // With Damage 100 and Radius 30, a pivot 15 m away gives 100 * (1 - 0.5) = 50. A collider can
    // reach into the sphere while its pivot lies outside: at 36 m the factor would be -0.2, and
    // max() turns it into 0 instead of a heal.
    pack.Damage = damageFromFloat(static_cast<float>(Damage) * std::max(0.0f, 1.0f - distance / Radius));
    pack.ID = OwnerID;
    pack.Team = OwnerTeam;
    object.sendMessage("OnHit", engine::Value::record(pack), false);
  }
}

HALVIK_COMPONENT(Explosion) {
  type.inherits<DamageBase>();
  type.field("Duration", &Explosion::Duration);
  type.field("Force", &Explosion::Force);
  type.field("Radius", &Explosion::Radius);
  type.field("Damage", &Explosion::Damage);
  type.field("BlockerTag", &Explosion::BlockerTag);
}
