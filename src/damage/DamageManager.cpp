/*
 * Splits the care of an object's health in two: hits change HP and store their direction and
 * attacker, while the per-frame DamageUpdate clamps HP and decides on death. Death leads to
 * OnDead, which destroys the object or leaves it as a physical body. Destruction in turn reaches
 * onDestroy, where the stored direction pushes the rigid bodies of the replacement.
 */
#include "damage/DamageManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"

namespace {

// Hit points stay in int32 however many hits land: a huge hit or a long stream of them
// saturates instead of wrapping around into full health.
int subtractSaturated(int hp, int damage) {
  // The subtraction needs 64 bits because an int could overflow before the clamp: -2147483000
  // minus 1000 gives -2147484000, which is then held at -2147483648.
  const int64_t v = static_cast<int64_t>(hp) - static_cast<int64_t>(damage);
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Only a hit from the same named team is dropped: "A" on "A" does not count, but "" on "" does.
bool DamageManager::hitCounts(const std::string& team) const { return Team != team || team.empty(); }

void DamageManager::ApplyDamage(int damage, engine::Vector3 direction, const std::string& attackerID,
                                const std::string& team) {
  // Direction, attacker and pain sound also apply to a friendly hit; only the loss of HP depends
  // on the team.
  directionHit = direction;
  LastHitByID = attackerID;
  if (hitCounts(team)) {
    HP = subtractSaturated(HP, damage);
    applyDamage(damage, direction, attackerID, team);
  }
  playPainSound();
}

void DamageManager::applyDamage(int damage, engine::Vector3 direction, const std::string& attackerID,
                                const std::string& team) {
  directionHit = direction;
  LastHitByID = attackerID;
  if (hitCounts(team)) HP = subtractSaturated(HP, damage);
}

void DamageManager::DirectDamage(DamagePackage pack) {
  ApplyDamage(damageFromFloat(static_cast<float>(pack.Damage)), pack.Direction, pack.ID, pack.Team);
}

void DamageManager::playPainSound() {
  engine::AudioSource* source = Audiosource.get();
  // An empty list must return here, since the draw below would have no valid index.
  if (!source || SoundPain.empty()) return;
  const int pick = engine::Random::range(0, static_cast<int>(SoundPain.size()));
  source->playOneShot(SoundPain[static_cast<size_t>(pick)]);
}

void DamageManager::DamageUpdate() {
  if (isAlive) {
    // Healing may lift HP above the ceiling between updates; 130 of 100 comes down to 100 here.
    if (HP > HPmax) HP = HPmax;
    if (Armor > Armormax) Armor = Armormax;
    if (HP <= 0) {
      // Cleared before OnDead, so a receiver of its message that calls DamageUpdate again cannot
      // start a second death.
      isAlive = false;
      OnDead();
    }
  }
  GameManager* gm = Halvik::gameManager.get();
  IsMine = gm && gm->PlayerID == ID;
}

void DamageManager::OnDead() {
  // The message goes out first, while the object is still whole and its components can react.
  gameObject().sendMessage("OnThisThingDead");
  if (!PhysicsDie) {
    world().destroy(gameObject());
    return;
  }
  // A body already present is kept with its settings. The object itself stays, so its dead
  // replacement appears only if it is destroyed later.
  if (!gameObject().getComponent<engine::Rigidbody>()) gameObject().addComponent<engine::Rigidbody>();
  gameObject().setLayer(kDeadBodyLayer);
}

void DamageManager::CopyTransformsRecurse(const engine::Transform& src, engine::GameObject& dst) {
  // The parent is posed before its children, because moving it afterwards would carry them out of
  // place.
  dst.transform().setPositionAndRotation(src.position(), src.rotation());
  if (engine::Rigidbody* body = dst.getComponent<engine::Rigidbody>())
    body->addForce(directionHit, engine::ForceMode::VelocityChange);
  // Children are matched by name one level at a time; a child without a namesake keeps the pose
  // the template gave it, and so does everything under it.
  for (engine::Transform* child : dst.transform().children())
    for (engine::Transform* candidate : src.children())
      if (candidate->gameObject().name() == child->gameObject().name()) {
        // The first namesake wins, so two children of the same name both take its pose.
        CopyTransformsRecurse(*candidate, child->gameObject());
        break;
      }
}

// Passing the current HP leaves it unchanged; the call just logs and sets the initialized flag.
void DamageManager::InitializeData() { initializeData(HP); }

void DamageManager::initializeData(int hp) {
  engine::Log::info("initialize character: " + gameObject().name() + " hp:" + std::to_string(hp));
  initialized = true;
  HP = hp;
}

void DamageManager::UpdateData() {}

void DamageManager::updateData(const std::string& id, const std::string& team, int hp) {
  // HP is taken as given; while the object is alive, the next DamageUpdate clamps it or starts the
  // death.
  HP = hp;
  Team = team;
  ID = id;
}

void DamageManager::start() {
  Audiosource = gameObject().getComponent<engine::AudioSource>();
  // Only an initializeData call that runs after start leaves this flag set.
  initialized = false;
}

void DamageManager::update() { DamageUpdate(); }

void DamageManager::onDestroy() {
  // No remains while the application quits or a level is being replaced: those objects are not
  // dying, the world around them is going away.
  if (isQuitting || world().isQuitting() || world().isLoading()) return;
  engine::GameObject* original = DeadReplacement.get();
  if (!original) return;
  engine::GameObject& remains =
      world().instantiate(*original, transform().position(), engine::Quaternion::identity());
  // The identity rotation used above is temporary; this call gives the remains the object's real
  // pose.
  CopyTransformsRecurse(transform(), remains);
  // Without the time flag the remains get no timed removal.
  if (time) world().destroy(remains, DeadReplaceLifeTime);
}

void DamageManager::onApplicationQuit() { isQuitting = true; }

HALVIK_COMPONENT(DamageManager) {
  type.field("HP", &DamageManager::HP);
  type.field("HPmax", &DamageManager::HPmax);
  type.field("Armor", &DamageManager::Armor);
  type.field("Armormax", &DamageManager::Armormax);
  type.field("DeadReplacement", &DamageManager::DeadReplacement);
  type.field("DeadReplaceLifeTime", &DamageManager::DeadReplaceLifeTime);
  type.field("isAlive", &DamageManager::isAlive);
  type.field("SoundPain", &DamageManager::SoundPain);
  type.field("Audiosource", &DamageManager::Audiosource);
  type.field("dieByLifeTime", &DamageManager::dieByLifeTime);
  type.field("spectreThis", &DamageManager::spectreThis);
  type.field("Team", &DamageManager::Team);
  type.field("ID", &DamageManager::ID);
  type.field("UserID", &DamageManager::UserID);
  type.field("UserName", &DamageManager::UserName);
  type.field("LastHitByID", &DamageManager::LastHitByID);
  type.field("IsMine", &DamageManager::IsMine);
  type.field("initialized", &DamageManager::initialized);
  type.field("directionHit", &DamageManager::directionHit);
  type.field("ShowTextWhenDead", &DamageManager::ShowTextWhenDead);
  type.field("time", &DamageManager::time);
  type.field("PhysicsDie", &DamageManager::PhysicsDie);
  type.field("isQuitting", &DamageManager::isQuitting);
  // ApplyDamage is not registered here, so a hit delivered by name comes as a DirectDamage
  // package.
  type.op("DirectDamage", &DamageManager::DirectDamage);
  type.op("DamageUpdate", &DamageManager::DamageUpdate);
  type.op("OnDead", &DamageManager::OnDead);
  type.op("InitializeData", &DamageManager::InitializeData);
  type.op("initializeData", &DamageManager::initializeData);
  type.op("UpdateData", &DamageManager::UpdateData);
}
