/*
 * Switches one linked object on and off as the local player's character enters and leaves the
 * trigger; anything else that crosses it is ignored, and an empty link makes both handlers do
 * nothing.
 */
#include "items/InteractIconScript.h"

#include "platform/physics/Collider.h"
#include "player/LocalPlayer.h"

void InteractIconScript::onTriggerEnter(engine::Collider& other) {
  if (engine::GameObject* icon = InteractIcon.get(); icon && player::isLocalPlayerCharacter(other.gameObject()))
    icon->setActive(true);
}

void InteractIconScript::onTriggerExit(engine::Collider& other) {
  if (engine::GameObject* icon = InteractIcon.get(); icon && player::isLocalPlayerCharacter(other.gameObject()))
    icon->setActive(false);
}

HALVIK_COMPONENT(InteractIconScript) { type.field("InteractIcon", &InteractIconScript::InteractIcon); }
