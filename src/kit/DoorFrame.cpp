/*
 * Swings a leaf between two poses and lets bodies through its colliders while it moves. AccessDoor
 * flips IsOpen, and update then reads that flag each frame, turns the leaf and opens the colliders
 * through setPassable, while someoneInside holds back their return to solid. awake has to run
 * first, since it records the closed rotation and the colliders the other methods work from.
 */
#include "kit/DoorFrame.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void DoorFrame::awake() {
  // Read before the open rotation is applied below, so a door that starts open still knows its
  // shut pose.
  closed_ = transform().localRotation();
  // A body of its own keeps the leaf out of the navigation bake and lets it move without the
  // simulation pushing it.
  engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
  if (!body) body = &gameObject().addComponent<engine::Rigidbody>();
  body->useGravity = false;
  body->setKinematic(true);
  // Colliders that are already triggers stay out of the list, so setPassable never turns them
  // solid.
  solid_.clear();
  for (engine::Collider* c : gameObject().getComponentsInChildren<engine::Collider>(true))
    if (!c->isTrigger) solid_.emplace_back(c);
  if (IsOpen) transform().setLocalRotation(closed_ * engine::Quaternion::euler(0, OpenAngle, 0));
}

void DoorFrame::AccessDoor(const std::string& key) {
  const double now = world().time().time;
  // A refused call does not restart the wait. With Cooldown 0.5 and a toggle at 10.0 s, a call at
  // 10.5 is refused and one at 10.6 goes through; the start value of -1e9 lets the first call
  // pass.
  if (key != DoorKey || now <= lastToggle_ + Cooldown) return;
  IsOpen = !IsOpen;
  lastToggle_ = now;
  if (IsOpen) engine::traceEvent(world(), "door", {{"door", gameObject().name()}});
  const engine::AudioClipPtr& sound = IsOpen ? SoundOpen : SoundClose;
  if (sound) world().system<engine::AudioSystem>().playClipAtPoint(sound, transform().position());
}

void DoorFrame::setPassable(bool on) {
  if (passable_ == on) return;
  passable_ = on;
  for (const engine::Ref<engine::Collider>& c : solid_)
    if (engine::Collider* col = c.get()) col->isTrigger = on;
}

namespace {

// Whether a standing body (a vertical capsule from `base` up `height`, `radius` wide) reaches
// into the box, in the box's own frame.
bool reaches(const engine::BoxCollider& box, engine::Vector3 base, float height, float radius) {
  const engine::Transform& t = box.transform();
  const engine::Vector3 half = engine::Vector3::scale(box.size, t.lossyScale()) * 0.5f;
  // Three sample heights stand in for the whole body: 0.18, 0.9 and 1.62 m for a height of 1.8 m.
  for (float f : {0.1f, 0.5f, 0.9f}) {
    const engine::Vector3 p = t.inverseTransformPoint(base + engine::Vector3(0, height * f, 0)) - box.center;
    // The inverse transform took the scale out, so it is put back here to compare with a radius in
    // world units. A box 1 wide at scale 2 has half.x 1, and a radius of 0.3 reaches it up to 1.3
    // from its centre.
    const engine::Vector3 local = engine::Vector3::scale(p, t.lossyScale());
    if (std::fabs(local.x) <= half.x + radius && std::fabs(local.y) <= half.y + radius &&
        std::fabs(local.z) <= half.z + radius)
      return true;
  }
  return false;
}

}  // namespace

bool DoorFrame::someoneInside() const {
  for (const engine::Ref<engine::Collider>& c : solid_) {
    const auto* box = dynamic_cast<const engine::BoxCollider*>(c.get());
    if (!box) continue;
    for (engine::CharacterController* cc : world().findObjectsOfType<engine::CharacterController>()) {
      // The controller's centre lies halfway up its body, so half the height comes off to reach
      // the feet; an agent's position is used as its base directly.
      const engine::Vector3 base = cc->transform().position() + cc->center - engine::Vector3(0, cc->height * 0.5f, 0);
      if (reaches(*box, base, cc->height, cc->radius)) return true;
    }
    for (engine::NavMeshAgent* a : world().findObjectsOfType<engine::NavMeshAgent>())
      if (reaches(*box, a->transform().position(), a->height, a->radius)) return true;
  }
  return false;
}

void DoorFrame::update() {
  if (engine::Animator* anim = gameObject().getComponent<engine::Animator>()) anim->setBool("IsOpen", IsOpen);
  const engine::Quaternion target = IsOpen ? closed_ * engine::Quaternion::euler(0, OpenAngle, 0) : closed_;
  const engine::Quaternion now = transform().localRotation();
  const float left = engine::Quaternion::angle(now, target);
  swinging_ = left > 0.01f;
  if (swinging_) {
    const float step = SwingSpeed * world().time().deltaTime;
    // The fraction step / left keeps the turning speed constant: 180 degrees per second over 0.02
    // s is 3.6 degrees, or 0.04 of the 90 left. A step that covers the rest lands exactly on the
    // target, so the leaf cannot overshoot.
    transform().setLocalRotation(step >= left ? target : engine::Quaternion::slerp(now, target, step / left));
    setPassable(true);
  } else if (passable_ && !someoneInside()) {
    // Reached only on a frame that finds the leaf at rest, and tried again each frame while
    // someone is inside. Testing passable_ first spares a solid door the search through the world.
    setPassable(false);
  }
}

HALVIK_COMPONENT(DoorFrame) {
  type.field("IsOpen", &DoorFrame::IsOpen);
  type.field("Cooldown", &DoorFrame::Cooldown);
  type.field("DoorKey", &DoorFrame::DoorKey);
  type.field("OpenAngle", &DoorFrame::OpenAngle);
  type.field("SwingSpeed", &DoorFrame::SwingSpeed);
  type.field("SoundOpen", &DoorFrame::SoundOpen);
  type.field("SoundClose", &DoorFrame::SoundClose);
  type.op("AccessDoor", &DoorFrame::AccessDoor);
}
