#pragma once
// DoorFrame: the kit's door. AccessDoor with the door's key toggles it open or closed (at most
// once per Cooldown), with its sound; every frame the door hands IsOpen to its animation
// controller ("IsOpen") when it has one, and swings its leaf about the hinge (this object's
// local up axis) towards OpenAngle or back to where it started.
//
// A door never traps anyone in its swing: while the leaf moves its colliders let bodies
// through (they turn into trigger volumes), and they turn solid again only once no character
// and no navigation agent stands inside them. The leaf carries a kinematic rigid body, so the
// navigation bake never takes a door for a wall: doorways stay walkable for the neighbour,
// open or shut (it breaks the doors in its way).
//
// Engine moments: wake (remembers the closed pose, makes the leaf's body kinematic), per-frame
// (the swing and the solid-again check).
// Messages: none. Routines: none.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"

namespace engine {
class Collider;
}

class DoorFrame : public engine::Component {
 public:
  bool IsOpen = false;                       // the door is (swinging) open
  float Cooldown = 0.5f;                     // seconds between two toggles
  std::string DoorKey;                       // AccessDoor's key must equal it; default ""
  float OpenAngle = 90.0f;                   // degrees about the hinge's up axis when open
  float SwingSpeed = 180.0f;                 // degrees per second
  engine::AudioClipPtr SoundOpen;            // played at the door when it opens; default none
  engine::AudioClipPtr SoundClose;           // played at the door when it closes; default none

  /// Toggles the door when key equals DoorKey and more than Cooldown seconds have passed since
  /// the last toggle; otherwise nothing.
  void AccessDoor(const std::string& key);
  /// True while the leaf is between its closed and open poses.
  bool swinging() const { return swinging_; }
  /// True while the leaf's colliders let bodies through.
  bool passable() const { return passable_; }

  void awake() override;
  void update() override;

 private:
  void setPassable(bool on);
  bool someoneInside() const;

  engine::Quaternion closed_;
  double lastToggle_ = -1e9;
  bool swinging_ = false;
  bool passable_ = false;
  std::vector<engine::Ref<engine::Collider>> solid_;  // the leaf's own solid colliders
};
