/*
 * Ties a scene object to one agent in the navigation system's crowd, which does the planning and
 * steering. System pointer and agent id form the link: without both, crowd() gives null and the
 * queries fall back to neutral values. syncIn carries changed settings and outside moves of the
 * object into the crowd, and syncOut writes the simulated position and heading back. Both keep
 * lastSynced_, which tells the agent's own writes from moves made by others.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"

HALVIK_COMPONENT_AS(engine::NavMeshAgent, NavMeshAgent) {
  using A = engine::NavMeshAgent;
  type.field("speed", &A::speed);
  type.field("angularSpeed", &A::angularSpeed);
  type.field("acceleration", &A::acceleration);
  type.field("stoppingDistance", &A::stoppingDistance);
  type.field("radius", &A::radius);
  type.field("height", &A::height);
  type.field("updatePosition", &A::updatePosition);
  type.field("updateRotation", &A::updateRotation);
  type.field("autoBraking", &A::autoBraking);
  type.field("baseOffset", &A::baseOffset);
  type.field("avoidanceQuality", &A::avoidanceQuality);
  type.field("areaMask", &A::areaMask);
}

namespace engine {

// Leaves the agent id, system pointer and sync state at their defaults. They belong to the
// source's place in the crowd; sharing them would let two objects drive one agent.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o),
      speed(o.speed),
      angularSpeed(o.angularSpeed),
      acceleration(o.acceleration),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      updatePosition(o.updatePosition),
      updateRotation(o.updateRotation),
      autoBraking(o.autoBraking),
      baseOffset(o.baseOffset),
      avoidanceQuality(o.avoidanceQuality),
      areaMask(o.areaMask),
      stopped_(o.stopped_) {}

NavAgentParams NavMeshAgent::params() const {
  NavAgentParams p;
  p.speed = speed;
  p.angularSpeed = angularSpeed;
  p.acceleration = acceleration;
  p.stoppingDistance = stoppingDistance;
  p.radius = radius;
  p.height = height;
  p.autoBraking = autoBraking;
  p.avoidanceQuality = avoidanceQuality;
  p.areaMask = areaMask;
  return p;
}

NavCrowd* NavMeshAgent::crowd() const { return system_ && id_ != kNoNavAgent ? &system_->crowd_ : nullptr; }

void NavMeshAgent::onEnable() { world().system<NavigationSystem>().addAgent(*this); }

void NavMeshAgent::onDisable() {
  if (system_) system_->removeAgent(*this);
}

void NavMeshAgent::syncIn() {
  NavCrowd* c = crowd();
  if (!c) return;
  const NavAgentParams p = params();
  if (p != pushed_) {
    c->setParams(id_, p);
    pushed_ = p;
  }
  if (!updatePosition) return;
  const Vector3 obj = transform().position();
  // The limit is a squared length: 1e-10 is a move of 0.01 mm. Anything smaller counts as
  // rounding, not as a move by other code.
  if (synced_ && (obj - lastSynced_).sqrMagnitude() <= 1e-10f) return;
  const Vector3 feet = obj - Vector3(0, baseOffset, 0);
  // An agent off the mesh has no place to move from, so it is warped. lastSynced_ is updated even
  // if that fails, so the next try waits until the object moves again.
  if (c->isOnNavMesh(id_))
    c->moveAgent(id_, feet);
  else
    c->warp(id_, feet);
  lastSynced_ = obj;
  synced_ = true;
}

void NavMeshAgent::syncOut(float dt) {
  NavCrowd* c = crowd();
  if (!c || !c->isOnNavMesh(id_)) return;
  Transform& t = transform();
  if (updatePosition) {
    const Vector3 p = c->position(id_) + Vector3(0, baseOffset, 0);
    if ((p - t.position()).sqrMagnitude() > 1e-12f) t.setPosition(p);
    // Read back from the transform instead of using `p`, so that rounding in setPosition, or a
    // skipped tiny write, does not look like an outside move to the next syncIn.
    lastSynced_ = t.position();
    synced_ = true;
  }
  if (updateRotation) {
    Vector3 heading = c->desiredVelocity(id_);
    heading.y = 0;
    // Without a wanted direction, as while braking to a halt, the object faces its actual motion.
    // Below 1 mm/s in both it keeps its rotation.
    if (heading.sqrMagnitude() < 1e-6f) {
      heading = c->velocity(id_);
      heading.y = 0;
    }
    if (heading.sqrMagnitude() >= 1e-6f) {
      const Quaternion want = Quaternion::lookRotation(heading.normalized());
      // At 120 degrees/s and a step of 0.02 s the object turns by at most 2.4 degrees.
      t.setRotation(Quaternion::rotateTowards(t.rotation(), want, angularSpeed * dt));
    }
  }
}

bool NavMeshAgent::setDestination(Vector3 point) {
  if (!system_) return false;
  system_->ensureBaked();
  NavCrowd* c = crowd();
  if (!c) return false;
  // Brings in an object move made since the last step, so the path starts where the object is now.
  syncIn();
  return c->setDestination(id_, point);
}

Vector3 NavMeshAgent::destination() const {
  const NavCrowd* c = crowd();
  return c ? c->destination(id_) : transform().position();
}

float NavMeshAgent::remainingDistance() const {
  const NavCrowd* c = crowd();
  return c ? c->remainingDistance(id_) : 0.0f;
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const NavCrowd* c = crowd();
  return c ? c->desiredVelocity(id_) : Vector3::zero();
}

Vector3 NavMeshAgent::velocity() const {
  const NavCrowd* c = crowd();
  return c ? c->velocity(id_) : Vector3::zero();
}

bool NavMeshAgent::isStopped() const { return stopped_; }

void NavMeshAgent::setStopped(bool stopped) {
  // Kept here as well, so the flag can be set and read without a crowd.
  stopped_ = stopped;
  if (NavCrowd* c = crowd()) c->setStopped(id_, stopped);
}

bool NavMeshAgent::hasPath() const {
  const NavCrowd* c = crowd();
  return c && c->hasPath(id_);
}

NavPathStatus NavMeshAgent::pathStatus() const {
  const NavCrowd* c = crowd();
  return c ? c->pathStatus(id_) : NavPathStatus::Invalid;
}

bool NavMeshAgent::calculatePath(Vector3 point, NavPath& path) const {
  path.clear();
  if (!system_) return false;
  system_->ensureBaked();
  NavCrowd* c = crowd();
  if (!c) return false;
  // The plan must start from the object's present position, so this const call can still move the
  // agent in the crowd.
  const_cast<NavMeshAgent*>(this)->syncIn();
  return c->calculatePath(id_, point, path);
}

bool NavMeshAgent::warp(Vector3 point) {
  if (!system_) return false;
  system_->ensureBaked();
  NavCrowd* c = crowd();
  if (!c || !c->warp(id_, point)) return false;
  if (updatePosition) {
    // Uses the crowd's position, since the agent lands on the mesh and not exactly at `point`.
    // With updatePosition off only the agent moves.
    transform().setPosition(c->position(id_) + Vector3(0, baseOffset, 0));
    lastSynced_ = transform().position();
    synced_ = true;
  }
  return true;
}

void NavMeshAgent::resetPath() {
  if (NavCrowd* c = crowd()) c->resetPath(id_);
}

Vector3 NavMeshAgent::nextPosition() const {
  const NavCrowd* c = crowd();
  return c && c->isOnNavMesh(id_) ? c->position(id_) + Vector3(0, baseOffset, 0) : transform().position();
}

bool NavMeshAgent::isOnNavMesh() const {
  const NavCrowd* c = crowd();
  return c && c->isOnNavMesh(id_);
}

std::vector<Vector3> NavMeshAgent::pathCorners() const {
  const NavCrowd* c = crowd();
  return c ? c->pathCorners(id_) : std::vector<Vector3>{};
}

}  // namespace engine
