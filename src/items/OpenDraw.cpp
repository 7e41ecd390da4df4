/*
 * Holds two components driven by "Pickup": one toggles a drawer, the other counts uses until it
 * switches a collider on. In OpenDraw, update advances a clock that Pick sets back to 0. Pickup
 * tests that clock first, while a direct call to Pick toggles at once and restarts the wait all
 * the same.
 */
#include "items/OpenDraw.h"

#include "kit/CharacterSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

void OpenDraw::start() {
  col = gameObject().getComponent<engine::Collider>();
  anim = gameObject().getComponent<engine::Animator>();
  clips_ = gameObject().getComponent<engine::Animation>();
  Drawernone = !Drawer;
}

void OpenDraw::update() { sec += world().time().deltaTime; }

void OpenDraw::Pickup(CharacterSystem* /*character*/) {
  if (sec > maxsec) Pick();
}

void OpenDraw::Pick() {
  // Read before isOpen changes, because the animation and the collider both depend on the old
  // state: from isOpen 1, Close is played, isOpen becomes 0 and the collider is switched on.
  const bool closing = isOpen != 0;
  if (engine::Animator* a = anim.get()) a->play(closing ? Close : Open);
  if (engine::Animation* c = clips_.get()) c->play(closing ? Close : Open);
  isOpen = closing ? 0 : 1;
  sec = 0;
  if (SoundPickup) world().system<engine::AudioSystem>().playClipAtPoint(SoundPickup, transform().position());
  if (!Drawernone)
    if (engine::Collider* d = Drawer.get()) d->setEnabled(closing);
}

void krat::start() {
  if (engine::Collider* z = zone.get()) z->setEnabled(false);
}

void krat::Pickup(CharacterSystem* /*character*/) { ++num; }

void krat::update() {
  // With maxnum 2 the third pickup makes num 3, and the next update switches the zone on; it is
  // switched on again every frame after that.
  if (num > maxnum)
    if (engine::Collider* z = zone.get()) z->setEnabled(true);
}

HALVIK_COMPONENT(OpenDraw) {
  type.field("anim", &OpenDraw::anim);
  type.field("isOpen", &OpenDraw::isOpen);
  type.field("Open", &OpenDraw::Open);
  type.field("Close", &OpenDraw::Close);
  type.field("Drawer", &OpenDraw::Drawer);
  type.field("Drawernone", &OpenDraw::Drawernone);
  type.field("col", &OpenDraw::col);
  type.field("SoundPickup", &OpenDraw::SoundPickup);
  type.field("sec", &OpenDraw::sec);
  type.field("maxsec", &OpenDraw::maxsec);
  type.op("Pickup", &OpenDraw::Pickup);
  type.op("Pick", &OpenDraw::Pick);
}

HALVIK_COMPONENT(krat) {
  type.field("num", &krat::num);
  type.field("maxnum", &krat::maxnum);
  type.field("zone", &krat::zone);
  type.op("Pickup", &krat::Pickup);
}
