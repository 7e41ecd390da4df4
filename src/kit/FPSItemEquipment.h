#pragma once
// FPSItemEquipment: the base of an item held in first person (a gun, a melee weapon, a tool).
// The touch controller calls the first five operations on the inventory's equipped item; the
// item itself calls ReloadComplete when its reload ends and OnAction for its own effect. Every
// operation does nothing here; the items override what they use.
//
// Engine moments: none of its own. Messages: none. Routines: none.
#include "platform/core/Component.h"

class FPSItemEquipment : public engine::Component {
 public:
  /// Primary use, every frame the use button is held.
  virtual void Trigger() {}
  /// Secondary use (aim, zoom), the frame its button is pressed.
  virtual void Trigger2() {}
  /// Every frame the primary button is not held.
  virtual void OnTriggerRelease() {}
  /// Every frame the secondary button was not pressed.
  virtual void OnTrigger2Release() {}
  virtual void Reload() {}
  virtual void ReloadComplete() {}
  virtual void OnAction() {}
};
