#pragma once
// Small scene scripts that dress the house:
//   CooldownEnter         the collider on its object is off until `maxsec` seconds of physics
//                         steps have passed, then on for good (a trap that arms itself).
//   LightDistanceControl  the light on its object is on only while the local player's character
//                         is within `maxDistance`; unchanged while there is no character.
//   Rotation              spins its object about its own axes by `Axis` degrees per second.
//   spawnHeightOffset     moves its object `offset` metres up (down by default) when it starts.
//   quickDisable          hides the renderer on its object half a second after it starts.
//   selfDestruct          removes its object `destroyTime` seconds after it starts.
//   Objectiv              every 2 seconds puts an instance of `block` at its position for one
//                         frame and logs "ASD"; Repeat starts one more such pulse.
//
// Engine moments: start (all but LightDistanceControl and Rotation), fixedUpdate
// (CooldownEnter), update (LightDistanceControl, Rotation).
// Messages: none. Routines: "disable" (quickDisable), "destroyMe" (selfDestruct, its delay in
// seconds as argument), the pulse of Objectiv.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"

class CooldownEnter : public engine::Component {
 public:
  float maxsec = 0;                    // s until the collider arms
  float sec = 0;                       // s counted so far
  engine::Ref<engine::Collider> col;  // found on this object at start

  void start() override;
  void fixedUpdate() override;
};

class LightDistanceControl : public engine::Component {
 public:
  engine::Ref<engine::Light> lightSource;  // the light on this object, taken every frame
  engine::Ref<engine::GameObject> player;  // the local character found in the latest frame
  float maxDistance = 10;                  // m; at exactly this distance the light is on

  void update() override;
};

class Rotation : public engine::Component {
 public:
  engine::Vector3 Axis{0, 1, 0};  // degrees per second about the local x, y and z axes

  void update() override;
};

class spawnHeightOffset : public engine::Component {
 public:
  float offset = -1;  // m added to the world height at start

  void start() override;
};

class quickDisable : public engine::Component {
 public:
  void start() override;
  engine::Routine disable();
};

class selfDestruct : public engine::Component {
 public:
  float destroyTime = 5;  // s after start

  void start() override;
  engine::Routine destroyMe(float delay);
};

class Objectiv : public engine::Component {
 public:
  engine::Ref<engine::GameObject> block;  // template shown for one frame by each pulse

  /// Starts one more pulse, independent of the running ones.
  void Repeat();

  void start() override;

 private:
  engine::Routine pulse();
};
