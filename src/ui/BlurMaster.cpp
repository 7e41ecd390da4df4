/*
 * Polls the scene by object name each frame and drives the blur and the counter object from one
 * flag, so no panel has to report that it opened.
 */
#include "ui/BlurMaster.h"

#include "platform/core/World.h"

void BlurMaster::update() {
  if (!Camera) Camera = world().findObjectOfType<engine::BlurSource>();
  if (inventory) return;
  engine::BlurSource* blur = Camera.get();
  // Without a blur source the counter keeps its state too.
  if (!blur) return;
  const bool panelOpen = world().find("Inventory") != nullptr || world().find("Settings") != nullptr;
  blur->setEnabled(panelOpen);
  if (engine::GameObject* counter = fps.get()) counter->setActive(!panelOpen);
}

HALVIK_COMPONENT(BlurMaster) {
  type.field("Camera", &BlurMaster::Camera);
  type.field("inventory", &BlurMaster::inventory);
  type.field("fps", &BlurMaster::fps);
}
