/*
 * Rewrites the hit receiver's damage multiplier every frame, replacing whatever value was set
 * there before.
 */
#include "items/WoodFind.h"

#include "platform/core/World.h"

void WoodFind::start() { hitmark = gameObject().getComponent<HitMark>(); }

void WoodFind::update() {
  HitMark* mark = hitmark.get();
  if (!mark) return;
  bool guarded = false;
  // One name found settles it; an empty list gives the multiplier 1.
  for (const std::string& name : itemsToFind)
    if (world().find(name)) {
      guarded = true;
      break;
    }
  mark->DamageMult = guarded ? 0.0f : 1.0f;
}

HALVIK_COMPONENT(WoodFind) {
  type.field("hitmark", &WoodFind::hitmark);
  type.field("itemsToFind", &WoodFind::itemsToFind);
}
