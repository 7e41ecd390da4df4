#pragma once
// The seam between the engine and a platform. The World owns one Backend and drives it once
// per frame; game code never sees it, so the same game runs headless (tests, CI, --headless),
// on a desktop window, or on a phone with other backends.
//
// Engine moments, in the order the World calls them each frame:
//   1. pumpEvents(input)  -- before the frame's input step: turn the platform's pending events
//                            into Input setters (setKey, setMousePosition, beginTouch, ...);
//                            they take effect at the Input::latch of the same frame.
//                            Returns false when the window was closed: the World quits.
//   2. beginFrame()       -- before rendering (frame step 10).
//   3. drawGui(records)   -- after each interface pass, with Gui::lastPass(). Records are in call
//                            order; draw lower depth on top (stable within equal depth).
//   4. present()          -- end of the frame's drawing: swap buffers, pace to the target rate.
// The World copies screenSize() into Gui::setScreenSize before the interface passes, and on a
// frame where pointer button 0 (or a touch) went down it hands the position to Gui::pressAt so
// immediate-mode buttons answer real clicks the same way they answer scripted ones.
//
// The desktop backend (src/platform/backend/desktop/DesktopBackend.h: SDL2 window and events,
// OpenGL 3.3, Dear ImGui drawing the recorded interface, SDL2 audio) derives from Backend and is
// picked by the runner when a window is wanted; nothing else changes. Only its .cpp files
// include SDL/GL/ImGui.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Vector.h"
#include "platform/ui/Gui.h"

namespace engine {

class Backend {
 public:
  virtual ~Backend() = default;

  /// Feeds the platform's pending events into `input`. False = the window was closed.
  virtual bool pumpEvents(Input& input) = 0;
  virtual void beginFrame() = 0;
  /// Draws one interface pass.
  virtual void drawGui(const std::vector<GuiRecord>& records) = 0;
  virtual void present() = 0;
  virtual bool isHeadless() const = 0;
  /// Drawable size in pixels.
  virtual Vector2 screenSize() const = 0;

  // Rendering, the retained interface and sound reach a platform through the subsystems' own
  // device hooks (RenderSystem::setDevice, InterfaceSystem::setDevice, AudioSystem::setDevice);
  // the desktop backend sets them in DesktopBackend::attach. Game code reaches them only through
  // the engine's components, never through the backend.
};

/// No window, draws nothing; counts frames. Input comes from the scripted input timeline,
/// a test, or the optional per-frame script below.
class HeadlessBackend : public Backend {
 public:
  /// Called from pumpEvents with the number of the frame about to run (0 first), so a driver
  /// can feed input at fixed frames.
  using InputScript = std::function<void(Input&, std::int64_t frame)>;

  explicit HeadlessBackend(Vector2 screenSize = {1920.0f, 1080.0f}) : screenSize_(screenSize) {}

  bool pumpEvents(Input& input) override;
  void beginFrame() override { ++framesBegun_; }
  void drawGui(const std::vector<GuiRecord>& records) override;
  void present() override { ++framesPresented_; }
  bool isHeadless() const override { return true; }
  Vector2 screenSize() const override { return screenSize_; }

  void setScreenSize(Vector2 pixels) { screenSize_ = pixels; }
  void setInputScript(InputScript script) { script_ = std::move(script); }
  /// The next pumpEvents answers false, as if the window had been closed.
  void requestClose() { closeRequested_ = true; }

  std::int64_t framesPumped() const { return framesPumped_; }
  std::int64_t framesBegun() const { return framesBegun_; }
  std::int64_t framesPresented() const { return framesPresented_; }
  std::int64_t guiPassesDrawn() const { return guiPassesDrawn_; }
  std::int64_t guiRecordsDrawn() const { return guiRecordsDrawn_; }

 private:
  Vector2 screenSize_;
  InputScript script_;
  bool closeRequested_ = false;
  std::int64_t framesPumped_ = 0, framesBegun_ = 0, framesPresented_ = 0;
  std::int64_t guiPassesDrawn_ = 0, guiRecordsDrawn_ = 0;
};

}  // namespace engine
