#pragma once
// OpenDraw: a drawer or cupboard door. "Pickup" (at most once per maxsec) plays its opening or
// closing animation state, whichever is next, with its sound; the drawer's collider blocks the
// inside while it is shut and lets the player reach in while it is open. The neighbour's house
// logic toggles some of them directly (Pick: the television).
//
// The opening and closing states are played on the object's animation controller and, when the
// object has one, on its legacy clip player too: a piece built of separate parts (the
// television's screen) moves by that player's clips of the same names.
//
// Engine moments: start (finds its animation controller, clip player and collider), per-frame
// (counts the seconds since the last toggle).
// Messages: answers "Pickup" (the character). Routines: none.
#include <string>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

class CharacterSystem;

class OpenDraw : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;     // found at start
  int isOpen = 0;                         // 0 shut, 1 open
  std::string Open;                       // state that opens; default ""
  std::string Close;                      // state that shuts; default ""
  engine::Ref<engine::Collider> Drawer;   // blocks the inside while shut; may be empty
  bool Drawernone = false;                // set at start when Drawer is empty
  engine::Ref<engine::Collider> col;      // this object's collider, found at start; not used further
  engine::AudioClipPtr SoundPickup;       // played at the object on each toggle; default none
  float sec = 0.0f;                       // seconds since the last toggle
  float maxsec = 0.0f;                    // seconds between two toggles at least

  /// Pick, when more than maxsec seconds passed since the last toggle.
  virtual void Pickup(CharacterSystem* character);
  /// The toggle itself.
  void Pick();

  void start() override;
  void update() override;

 private:
  engine::Ref<engine::Animation> clips_;  // the legacy clip player, found at start; may be empty
};

class krat : public engine::Component {
 public:
  int num = 0;                           // interactions so far
  int maxnum = 0;                        // interactions before the zone comes on
  engine::Ref<engine::Collider> zone;    // switched on after maxnum + 1 interactions

  virtual void Pickup(CharacterSystem* character);

  void start() override;
  void update() override;
};
