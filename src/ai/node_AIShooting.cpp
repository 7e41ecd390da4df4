/*
 * Each frame, update turns the brain's attackOk into a repeating Shoot, and a Shoot whose line
 * meets the player's layer first shows the beam, plays the clip and sends the damage. The
 * attacking flag mirrors whether that repetition runs, so a grant or its withdrawal is acted on
 * once. The beam's enabled state links the rest: ShotEffects sets it, laserKill clears it, and
 * update moves the ends only while it is set.
 */
#include "ai/node_AIShooting.h"

#include "ai/node_AIMovement.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using engine::Vector3;

namespace {
// The line of fire aims at this height above the player's origin, whatever the beam shows.
constexpr float kAimHeight = 0.65f;
// How long the beam stays visible after a hit.
constexpr float kBeamSeconds = 0.2f;
}  // namespace

void node_AIShooting::awake() {
  if (engine::GameObject* p = world().findWithTagFirst("Player")) player = p;
  if (laserShotLine) laserShotLine->setEnabled(false);
  aiM = gameObject().getComponent<node_AIMovement>();
  if (auto* a = gameObject().getComponent<engine::Animator>()) myAnim = a;
}

void node_AIShooting::update() {
  if (player) {
    // Zero makes the first frame without a player search at once; after a miss at 10.0 s the next
    // search waits until 10.5 s.
    nextPlayerSearch_ = 0;
  } else if (world().time().time >= nextPlayerSearch_) {
    nextPlayerSearch_ = world().time().time + node_AIMovement::kTargetSearchInterval;
    if (engine::GameObject* p = world().findWithTagFirst("Player")) player = p;
  }
  if (!aiM) return;
  if (!attacking && aiM->attackOk) {
    // With the default fireRate of 0.75, a grant at 10.0 s gives shots at about 10.75 s and 11.5
    // s.
    invokeRepeating("Shoot", fireRate, fireRate);
    attacking = true;
    if (myAnim) myAnim->setBool("Fire", true);
  }
  if (attacking && !aiM->attackOk) {
    // This also drops the shot still pending, so a new grant waits a full fireRate again.
    cancelInvoke();
    attacking = false;
    if (myAnim) myAnim->setBool("Fire", false);
  }
  if (laserShotLine && laserShotLine->enabled()) {
    if (laserShotLine->positionCount() < 2) laserShotLine->setPositionCount(2);
    laserShotLine->setPosition(0, laserShotLine->transform().position());
    if (player) laserShotLine->setPosition(1, player->transform().position() + Vector3(0, playerHeightOffSet, 0));
  }
}

void node_AIShooting::Shoot() {
  if (!player) return;
  engine::RaycastHit shot;
  const Vector3 aim = player->transform().position() + Vector3(0, kAimHeight, 0);
  if (!engine::Physics::linecast(world(), transform().position(), aim, shot, interactLayers)) return;
  // Layers are compared, not objects, so a collider on a child of the player counts too; a wall in
  // between ends the shot without beam, sound or damage.
  if (!shot.collider || shot.collider->gameObject().layer() != player->layer()) return;
  ShotEffects();
  shot.collider->gameObject().sendMessageUpwards("Damage", baseDamage, false);
}

void node_AIShooting::ShotEffects() {
  if (laserShotLine) laserShotLine->setEnabled(true);
  startRoutine("laserKill", kBeamSeconds);
  world().system<engine::AudioSystem>().playClipAtPoint(shotClip, transform().position());
}

engine::Routine node_AIShooting::laserKill(float chillTime) {
  co_await engine::wait::seconds(chillTime);
  if (laserShotLine) laserShotLine->setEnabled(false);
}

HALVIK_COMPONENT(node_AIShooting) {
  type.field("interactLayers", &node_AIShooting::interactLayers);
  type.field("baseDamage", &node_AIShooting::baseDamage);
  type.field("shotClip", &node_AIShooting::shotClip);
  type.field("laserShotLine", &node_AIShooting::laserShotLine);
  type.field("fireRate", &node_AIShooting::fireRate);
  type.field("playerHeightOffSet", &node_AIShooting::playerHeightOffSet);
  type.field("player", &node_AIShooting::player);
  type.field("aiM", &node_AIShooting::aiM);
  type.field("attacking", &node_AIShooting::attacking);
  type.field("myAnim", &node_AIShooting::myAnim);
  type.op("Shoot", &node_AIShooting::Shoot);
  type.op("ShotEffects", &node_AIShooting::ShotEffects);
  type.routine("laserKill", &node_AIShooting::laserKill);
}
