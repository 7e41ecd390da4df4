#pragma once
// Draws the 3D frame the RenderSystem records (RenderFrame) with OpenGL 3.3 core, into the
// current context. Needs a current GL 3.3 context for every call after construction.
//
// What it draws:
//  - the main camera's view (field of view, near/far, clear colour; the drawable's aspect);
//    without a main camera only the clear colour of the default background;
//  - mesh renderers and skinned-mesh renderers. Skinned meshes are drawn RIGID, in their bind
//    pose at the renderer's transform (there is no skinning on this backend yet);
//  - materials: colour, main texture (decoded from the texture's file through stb on first
//    use, kept per texture) and transparency. Meshes carry no texture coordinates, so a
//    texture is projected along the surface's main axis in object space, scaled with the object
//    (one repeat per metre, so a cube scaled into a wall repeats rather than stretches);
//  - the content's shader names, mapped to three built-in programs: "lit" (per-pixel diffuse
//    with ambient, up to 1.4 times as much on faces turned down: light off the floor), "unlit"
//    (colour x texture, names starting "Unlit/", "UI/", "Sprites/", "Skybox/" or "Particles/",
//    and "Mobile/Unlit ...") and "transparent" (lit, blended, drawn after the opaque ones, far
//    to near: names with "Transparent", "Alpha Blended" or "Additive", and any material whose
//    colour alpha is below 1). Any other name draws lit and
//    logs one warning naming it, once per name;
//  - lights: every enabled directional light, then the point and spot lights whose range
//    reaches the renderer's bounds, nearest first, at most kMaxLightsPerDraw per draw. A scene
//    with no light at all gets a soft light from above so that it is not black;
//  - line renderers as camera-facing ribbons `width` metres wide; debug lines and overlay lines
//    as one-pixel lines;
//  - only renderers whose world bounds touch the camera's view (frustum culling).
// Submission: the frame's per-draw data (matrices, colour, chosen lights) and its lights go to
// the GL once per frame in two texture buffers; a draw then costs one integer uniform, a vertex
// array bind and the draw call (texture and program changes only where the sorted order changes
// them). A frame draws at most as many meshes as the draw buffer holds (GL_MAX_TEXTURE_BUFFER_SIZE
// / 10, at least 6,553); the rest count as culled. The frame's lists (draw items, sort order,
// packed data, line vertices) live in members that keep their capacity, so a steady frame
// allocates nothing in the draw path.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/RenderSystem.h"

namespace engine {

/// A coloured line for overlays (world space).
struct OverlayLine {
  Vector3 from, to;
  Color color = Color::white();
};

/// Built-in programs the content's shader names map to.
enum class BuiltinProgram : std::uint8_t { Lit, Unlit, Transparent };
/// The program a shader name maps to; `known` is false for a name the table does not know
/// (it then draws lit).
BuiltinProgram builtinProgramFor(const std::string& shaderName, bool& known);

struct RenderStats {
  int drawn = 0;        // mesh draws issued
  int culled = 0;       // mesh draws outside the view
  int lines = 0;        // line renderers drawn
  int programSwitches = 0;
  int textureSwitches = 0;
};

class GlRenderer : public RenderDevice {
 public:
  static constexpr int kMaxLightsPerDraw = 8;

  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// False with `error` when the built-in programs do not compile (a broken driver).
  bool init(std::string& error);

  /// The drawable's size in pixels; set before each frame.
  void setViewport(int width, int height);
  /// Colour used when a frame has no main camera, and by beginFrame.
  void clear(Color color);

  void drawFrame(const RenderFrame& frame) override;
  /// Lines drawn over the last frame's view (debug overlay), with depth test off.
  void drawOverlayLines(const std::vector<OverlayLine>& lines);

  const RenderStats& stats() const { return stats_; }

  /// Issues the GL draw calls of the last frame's meshes again in a plain loop, in the same GL
  /// state (one program, the frame's draw data), per draw only the draw index and the vertex
  /// array: the benchmark's baseline for the submission cost of drawFrame.
  void replayPlainDraws();

  /// Waits until the GL has carried out every call so far (benchmarks).
  void finish();

  /// The view-projection of the last frame (for overlays and labels).
  bool lastViewProjection(float out[16]) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace engine
