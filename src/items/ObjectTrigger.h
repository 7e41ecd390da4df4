#pragma once
// ObjectTrigger: an interaction point with a label (a door, a storage box). While the player
// looks at it, ActiveText is drawn next to it; "Pickup" records the character that used it,
// and the trigger lets go of that character once it is more than DistanceLimit away. Base of
// DoorOpener and of the kit's storage trigger ItemStocker.
//
// Engine moments: per-frame (UpdateFunction: the distance test), physics step (clears
// ShowInfo), interface pass (the label while ShowInfo is set).
// Messages: answers "GetInfo" (no argument) and "Pickup" (the character, a CharacterSystem).
// Routines: none.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class CharacterSystem;

class ObjectTrigger : public engine::Component {
 public:
  std::string ActiveText;                    // label text; default ""
  bool ShowInfo = false;                     // the label is drawn this frame
  float DistanceLimit = 2.0f;                // metres before the recorded character is let go
  engine::Vector3 Offset;                    // added to the character (distance) and to the trigger (label)
  engine::Ref<CharacterSystem> characterTemp;  // the character that last interacted

  virtual void OnStay() {}
  /// Forgets the character and hides the label.
  virtual void OnExit();
  virtual void GetInfo();
  /// Records the character.
  virtual void Pickup(CharacterSystem* character);

  void update() override;
  void fixedUpdate() override;
  void onGUI() override;

 protected:
  /// While a character is recorded: OnExit when it is farther than DistanceLimit (its position
  /// plus Offset against the trigger's), OnStay otherwise.
  void UpdateFunction();
};
