#pragma once
// FPSEquipment: what the character holds in the first-person view while an item is in use (an
// item's ItemFPS template carries one). The touch controller drives it: Trigger while "Shoot"
// is held, OnTriggerRelease otherwise, Trigger2 / OnTrigger2Release for "Zoom", Reload on R.
// The base does nothing; items with a first-person action derive from it.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class FPSEquipment : public engine::Component {
 public:
  virtual void Trigger() {}
  virtual void Trigger2() {}
  virtual void OnTriggerRelease() {}
  virtual void OnTrigger2Release() {}
  virtual void Reload() {}
  virtual void ReloadComplete() {}
  virtual void OnAction() {}
};
