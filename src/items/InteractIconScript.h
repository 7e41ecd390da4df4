#pragma once
// InteractIconScript: shows an icon (a hand over a door) while the local player's character
// stands in its trigger volume.
//
// Engine moments: trigger enter and exit. Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class InteractIconScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> InteractIcon;  // shown while the player is near; default none

  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
};
