/*
 * Shows a label while it keeps being asked for, and watches how far the last user has gone.
 * GetInfo raises ShowInfo and the physics step lowers it again, so the message has to be repeated
 * for the label to stay. Pickup stores a character; from then on each frame leads to OnStay or,
 * beyond the limit, to OnExit, which ends the watch.
 */
#include "items/ObjectTrigger.h"

#include "items/WorldLabel.h"
#include "kit/CharacterSystem.h"
#include "platform/core/World.h"

void ObjectTrigger::OnExit() {
  characterTemp.reset();
  ShowInfo = false;
}

void ObjectTrigger::GetInfo() { ShowInfo = true; }

void ObjectTrigger::Pickup(CharacterSystem* character) { characterTemp = character; }

void ObjectTrigger::UpdateFunction() {
  CharacterSystem* c = characterTemp.get();
  if (!c) return;
  const float d = engine::Vector3::distance(transform().position(), c->transform().position() + Offset);
  // A distance equal to the limit still counts as staying: with the default, 2.0 leads to OnStay.
  if (d > DistanceLimit)
    OnExit();
  else
    OnStay();
}

void ObjectTrigger::update() { UpdateFunction(); }

void ObjectTrigger::fixedUpdate() { ShowInfo = false; }

void ObjectTrigger::onGUI() {
  if (ShowInfo) items::drawWorldLabel(world(), transform().position() + Offset, ActiveText);
}

HALVIK_COMPONENT(ObjectTrigger) {
  type.field("ActiveText", &ObjectTrigger::ActiveText);
  type.field("ShowInfo", &ObjectTrigger::ShowInfo);
  type.field("DistanceLimit", &ObjectTrigger::DistanceLimit);
  type.field("Offset", &ObjectTrigger::Offset);
  type.field("characterTemp", &ObjectTrigger::characterTemp);
  type.op("GetInfo", &ObjectTrigger::GetInfo);
  type.op("Pickup", &ObjectTrigger::Pickup);
  type.op("OnExit", &ObjectTrigger::OnExit);
  type.op("OnStay", &ObjectTrigger::OnStay);
}
