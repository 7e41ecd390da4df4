#pragma once
// Draws both interfaces from their records with Dear ImGui draw lists (ImGui is used only as a
// batcher: its font atlas, draw lists and OpenGL 3 renderer; no ImGui widgets), over the 3D
// frame. Needs the current GL 3.3 context.
//
// Layers, bottom to top: the retained interface (InterfaceFrame; canvases by sortingOrder,
// within a canvas in record order), then the immediate-mode passes (GuiRecord; higher depth
// first, so lower depth ends on top, stable within equal depth), then overlay labels.
//
// Text: DejaVu Sans (Latin and Cyrillic) baked at 16, 32 and 64 px; each text uses the nearest
// baked size at or above its size, scaled. Without the font file one warning is logged and
// ImGui's built-in font is used (it has no Cyrillic). Rich-text colour runs are drawn in their
// colours; text areas wrap in one colour. Alignment follows the style. Pictures (interface
// textures, sprites, raw images) are decoded from their files on first use; a name without a
// file draws nothing.
//
// Engine moments: none of its own; the DesktopBackend calls beginFrame, the draws, render.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/interface/InterfaceSystem.h"
#include "platform/math/Color.h"
#include "platform/ui/Gui.h"

namespace engine {

class InterfaceRenderer : public InterfaceDevice {
 public:
  InterfaceRenderer();
  ~InterfaceRenderer() override;
  InterfaceRenderer(const InterfaceRenderer&) = delete;
  InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

  /// Sets up ImGui's GL renderer and the fonts. False with `error` when the GL side fails.
  bool init(std::string& error);
  /// Adds a folder where interface textures named without a path are looked up (every picture
  /// file under it, by its name without extension; the first folder added wins a name).
  void addAssetFolder(const std::filesystem::path& folder);

  void beginFrame(int width, int height, float dt);
  void drawInterface(const InterfaceFrame& frame) override;
  void drawGui(const std::vector<GuiRecord>& records);
  /// A label with a dark backing, centred on `point` (pixels, top-left origin).
  void drawLabel(Vector2 point, const std::string& text, Color color, int size = 14);
  /// Sends everything drawn since beginFrame to GL.
  void render();

  /// The text field with keyboard focus, drawn with a caret (empty rect = none).
  void setFocusRect(const Rect& r) { focus_ = r; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Rect focus_;
};

}  // namespace engine
