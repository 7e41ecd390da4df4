#pragma once
// followCam: a camera script with two modes. Following, it keeps the camera `distance` behind its
// target along world -Z, eases the camera's height toward `height` above the target and looks at
// the target (it never orbits). Free, the camera glides over the scene at the absolute height
// `height`, moved by the movement axes (left Shift, pressed, makes it 2.5 times faster until
// released). The scroll wheel changes `height` in both modes (faster the higher the camera is),
// always within 5..45 m, and Space switches between the modes.
//
// Reads directly: raw axis "Mouse ScrollWheel", axes "Horizontal" and "Vertical", Space pressed,
// left Shift pressed and released.
// Engine moments: start (keeps the normal speed; a free camera starts from where it is),
// lateUpdate (after every frame's updates, so the target has moved). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class followCam : public engine::Component {
 public:
  static constexpr float kMinHeight = 5.0f;      // metres
  static constexpr float kMaxHeight = 45.0f;     // metres
  static constexpr float kScrollFactor = 50.0f;
  static constexpr float kFastMoveFactor = 2.5f;

  bool followTarget = false;                 // true: follow mode; false: free mode
  engine::Ref<engine::GameObject> target;    // what follow mode follows; default none
  float distance = 10.0f;                    // metres behind the target along world -Z
  float height = 5.0f;                       // metres: above the target (follow) or absolute (free)
  float heightDamping = 2.0f;                // per second: how fast the height eases
  float rotationDamping = 3.0f;              // per second; the camera's movement does not use it
  float speed = 1.0f;                        // m/s per unit of input in free mode
  float tempSpeed = 0.0f;                    // the normal free-mode speed, kept at start
  engine::Vector3 movement;                  // free-mode anchor: X and Z of the next position

  void start() override;
  void lateUpdate() override;
};
