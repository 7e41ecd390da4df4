#pragma once
// A perspective camera. The main camera is the first enabled camera on an active object tagged
// "MainCamera"; the game projects world points with it (labels over items and door triggers)
// and casts rays through the pointer (clicks on the floor).
//
// Screen coordinates, in pixels of the interface's screen (Gui::screenWidth/Height, headless
// 1920 x 1080 unless set):
//  - worldToScreenPoint answers x from the LEFT edge and y from the BOTTOM edge, with z the
//    distance in metres in front of the camera (negative behind it). To place an interface
//    rectangle there, use y' = screen height - y, or worldToGuiPoint, which does that.
//  - screenPointToRay takes a point from the TOP-LEFT corner, x right, y down: the convention of
//    Input::mousePosition, touches and the immediate-mode interface, so a pointer position is
//    passed unchanged. The ray starts on the near plane and its direction has unit length.
// So screenPointToRay(worldToGuiPoint(p)) passes through p.
//
// Engine moments: awake (joins the RenderSystem). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Matrix4x4.h"

namespace engine {

class World;

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  Camera() = default;
  Camera(const Camera&) = default;

  void awake() override;

  float fieldOfView = 60.0f;      // degrees, vertical, 1..179
  float nearClipPlane = 0.3f;     // metres, > 0
  float farClipPlane = 1000.0f;   // metres, > near
  float depth = 0.0f;             // draw order among cameras: lower first
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};

  /// The first enabled camera on an active object tagged "MainCamera" (search order), or null.
  static Camera* main(World& world);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  /// x, y in pixels from the bottom-left corner; z metres in front of the camera.
  Vector3 worldToScreenPoint(Vector3 worldPoint) const;
  /// The same in 0..1 across the view (bottom-left origin); z metres in front.
  Vector3 worldToViewportPoint(Vector3 worldPoint) const;
  /// Pixels from the top-left corner (the interface's convention).
  Vector2 worldToGuiPoint(Vector3 worldPoint) const;
  /// The ray from the near plane through a point given in pixels from the top-left corner.
  Ray screenPointToRay(Vector2 topLeftPixels) const;

  /// Camera space to clip space, OpenGL conventions (camera looks along -z in clip terms).
  Matrix4x4 projectionMatrix() const;
  /// World to camera space (x right, y up, z forward = distance in front).
  Matrix4x4 worldToCameraMatrix() const;
};

}  // namespace engine
