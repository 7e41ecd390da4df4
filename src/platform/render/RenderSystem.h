#pragma once
// Draws the frame. At frame step 10, before the interface pass, render() walks the renderers and
// lights (in the order they woke) and builds a RenderFrame: every renderer that is enabled on an
// active object and has something to draw (a mesh, or a line of at least two points), with its
// material colour, shader, texture and world matrix; the enabled lights; the main camera; and
// the debug lines still due. The frame is kept as lastFrame() for tests and handed to the
// RenderDevice when a backend has set one (the desktop backend draws it; headless draws nothing).
//
// Engine moments: System::render (step 10), System::componentDestroyed (members leave).
// Messages: none. Routines: none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/render/Camera.h"
#include "platform/render/ComponentRoster.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace engine {

enum class DrawKind { Mesh, SkinnedMesh, Line };

struct DrawRecord {
  DrawKind kind = DrawKind::Mesh;
  Ref<Renderer> renderer;
  std::string object;            // the renderer's object name
  std::string mesh;              // mesh name; "" for lines
  MeshPtr meshData;              // the mesh itself; null for lines
  std::string material;          // material name of slot 0; "" when it has none
  Color color = Color::white();  // material colour of slot 0 (lines: times the line colour)
  std::string shader;            // shader name of slot 0
  std::string texture;           // main texture name of slot 0; "" for none
  Matrix4x4 world;               // object to world
  std::vector<Vector3> points;   // lines: world-space points
  float width = 0;               // lines: metres
};

struct LightRecord {
  Ref<Light> light;
  std::string object;
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1, range = 10, spotAngle = 30;
  Vector3 position, direction;   // world space; direction = the object's forward
};

struct CameraRecord {
  Ref<Camera> camera;            // absent when the scene has no main camera
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60, nearClipPlane = 0.3f, farClipPlane = 1000, aspect = 16.0f / 9.0f;
};

struct DebugLine {
  Vector3 from, to;
  Color color = Color::white();
  double until = 0;              // game time after which it is gone (once drawn at least once)
  bool drawn = false;
};

struct RenderFrame {
  int64_t frame = 0;             // World frame count when it was drawn
  double time = 0;               // game time
  CameraRecord camera;
  std::vector<DrawRecord> draws;
  std::vector<LightRecord> lights;
  std::vector<DebugLine> debugLines;

  /// The first draw of the object of that name, or null.
  const DrawRecord* find(std::string_view objectName) const;
  size_t count(DrawKind kind) const;
};

/// What a backend implements to draw frames.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  virtual void drawFrame(const RenderFrame& frame) = 0;
};

class RenderSystem : public System {
 public:
  explicit RenderSystem(World& world) : world_(world) {}

  void render() override;
  void componentDestroyed(Component& c) override;

  void add(Renderer& r) { renderers_.add(r); }
  void add(Light& l) { lights_.add(l); }
  void add(Camera& c) { cameras_.add(c); }

  /// The frame built by the last render step.
  const RenderFrame& lastFrame() const { return frame_; }
  int64_t framesRendered() const { return framesRendered_; }

  /// Not owned; null (the default) draws nothing.
  void setDevice(RenderDevice* device) { device_ = device; }

  /// A development aid: a line drawn for `duration` seconds of game time (0 = this frame only).
  void drawDebugLine(Vector3 from, Vector3 to, Color color = Color::white(), float duration = 0);

  const std::vector<Renderer*>& renderers() const { return renderers_.items(); }
  const std::vector<Light*>& lights() const { return lights_.items(); }
  const std::vector<Camera*>& cameras() const { return cameras_.items(); }

 private:
  World& world_;
  ComponentRoster<Renderer> renderers_;
  ComponentRoster<Light> lights_;
  ComponentRoster<Camera> cameras_;
  std::vector<DebugLine> debugLines_;
  RenderFrame frame_;
  int64_t framesRendered_ = 0;
  RenderDevice* device_ = nullptr;
};

}  // namespace engine
