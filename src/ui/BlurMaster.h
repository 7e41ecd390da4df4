#pragma once
// BlurMaster: turns the background blur on while the inventory or the settings panel is open
// (an active object named "Inventory" or "Settings"), and hides another object (the frame
// counter) meanwhile; with both panels closed the blur goes off and the object shows again.
//
// Engine moments: per-frame. Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/interface/BlurSource.h"

class BlurMaster : public engine::Component {
 public:
  engine::Ref<engine::BlurSource> Camera;     // default: the first blur source in the scene
  engine::Ref<engine::GameObject> inventory;  // default none; when set, the switch does nothing
  engine::Ref<engine::GameObject> fps;        // default none: hidden while a panel is open

  void update() override;
};
