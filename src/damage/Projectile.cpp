/*
 * Removes a projectile by game time and leaves its follow-up at the same pose. Projectile notes
 * its start time, update() measures against it, and onDestroy() creates the follow-up and hands
 * the owner on; ProjectileMove schedules its own removal, so on an object with both the shorter
 * life wins.
 */
#include "damage/Projectile.h"

#include "platform/core/World.h"

void Projectile::start() { timeTemp = static_cast<float>(world().time().time); }

void Projectile::update() {
  // Started at 12.5 s with Duration 3, it goes on the first frame at or after 15.5 s.
  if (world().time().time >= static_cast<double>(timeTemp) + Duration) OnDead();
}

void Projectile::OnDead() { world().destroy(gameObject()); }

// Only the ID is taken; OwnerTeam keeps its value.
void Projectile::PositionUpdate(engine::Vector3 position, engine::Quaternion rotation, const std::string& id) {
  OwnerID = id;
  transform().setPositionAndRotation(position, rotation);
}

void Projectile::onDestroy() {
  if (isQuitting || world().isQuitting() || world().isLoading() || !Spawn) return;
  engine::GameObject& next = world().instantiate(*Spawn, transform().position(), transform().rotation());
  if (auto* source = next.getComponent<DamageBase>()) {
    source->OwnerID = OwnerID;
    source->OwnerTeam = OwnerTeam;
  }
}

void Projectile::onApplicationQuit() { isQuitting = true; }

HALVIK_COMPONENT(Projectile) {
  type.inherits<DamageBase>();
  type.field("Duration", &Projectile::Duration);
  type.field("Spawn", &Projectile::Spawn);
  type.field("timeTemp", &Projectile::timeTemp);
  type.field("isQuitting", &Projectile::isQuitting);
  type.op("OnDead", &Projectile::OnDead);
}

void ProjectileMove::start() { world().destroy(gameObject(), kLifeSeconds); }

void ProjectileMove::fixedUpdate() {
  transform().setPosition(transform().position() + transform().forward() * Speed * world().time().fixedDeltaTime);
}

HALVIK_COMPONENT(ProjectileMove) { type.field("Speed", &ProjectileMove::Speed); }
