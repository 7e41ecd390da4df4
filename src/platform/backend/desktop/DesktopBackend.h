#pragma once
// The desktop backend: the game in a real window. An SDL2 window with an OpenGL 3.3 core
// context; the 3D frame drawn by GlRenderer, both interfaces by InterfaceRenderer (Dear ImGui
// draw lists over a DejaVu Sans font with Latin and Cyrillic), sound by the AudioMixer on an
// SDL2 audio device, and the keyboard, mouse, wheel, touches and game controllers turned into
// Input's raw setters. Only the .cpp files of this folder include SDL, GL or ImGui.
//
// Engine moments (see Backend.h): pumpEvents (events -> Input; false when the window closed, so
// the World quits through its ordinary path), beginFrame (clear), the RenderDevice /
// InterfaceDevice / AudioDevice hooks of the subsystems during frame step 10, drawGui (each
// immediate-mode pass), present (interface on top, debug overlay, screenshot read-back, swap,
// pacing).
//
// Keys of its own: F11 and Alt+Enter toggle fullscreen; F3 toggles the debug overlay. They are
// still passed on to the game as ordinary keys.
//
// Pointer lock: while the `pointerLocked` hook answers true and the window has focus, the mouse
// is in relative mode (hidden, motion only, fed through Input::addMouseDelta); otherwise the
// pointer is free and its position is fed through Input::setMousePosition. Positions are in
// drawable pixels (high-DPI displays included), top-left origin, like the interface's.
//
// Text input: a press of pointer button 0 on an immediate-mode text field (or an interactable
// retained InputField) gives it the keyboard; the system's text events type into it
// (Gui::typeAt / InputField::setText), Backspace removes one character, Return ends editing
// (InputField::endEdit), Escape leaves it. While a field has the keyboard, keys do not reach
// the game.
//
// Frame pacing: frameDelta() is the measured time since the previous frame, clamped to
// kMaxFrameDelta so a stall (a dragged window, a breakpoint, a slow load) becomes one long
// frame of 0.1 s instead of a jump that throws bodies through walls; with a fixed frame time
// (recording, --frame-time) the game advances by exactly that. present() waits out the rest of
// the frame's period after the swap: 1 / targetFrameRate (the application's setting; <= 0 =
// unlimited), or the fixed frame time when that is longer, so a recording keeps to the wall
// clock; vsync (adaptive where offered) is asked for too.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

namespace engine {

class World;
class RenderDevice;
class InterfaceDevice;
class AudioDevice;

struct DesktopOptions {
  int width = 1280, height = 720;     // window size in screen units (--window WxH)
  bool fullscreen = false;
  bool vsync = true;
  bool hiddenWindow = false;          // benchmarks: a context without showing a window
  std::string screenshotPath;         // --screenshot FILE.png: written by writeScreenshot()
  bool debugOverlay = false;          // --debug-overlay: the overlay starts switched on
  std::string recordPath;             // --record FILE: the input timeline written while playing
  float fixedFrameTime = 0;           // > 0: every frame advances the game by exactly this
  std::string title = "Halvik";
  /// The game's pointer-lock flag, read every frame (the engine knows no game names; the
  /// application hands it in). Null = never locked.
  std::function<bool()> pointerLocked;
};

class DesktopBackend : public Backend {
 public:
  /// A stall never becomes a longer frame than this (seconds).
  static constexpr float kMaxFrameDelta = 0.1f;

  /// Opens the window and the GL 3.3 context. Null with `error` saying why (no display, no GL
  /// 3.3 core context, the window could not be made); nothing is left open then.
  static std::unique_ptr<DesktopBackend> create(const DesktopOptions& options, std::string& error);
  ~DesktopBackend() override;

  /// Connects the render, interface and audio devices to the World's subsystems and reads the
  /// target frame rate from its application. Call once, before the first step.
  void attach(World& world);

  /// An assets folder whose pictures the interface may name without a path (drawTexture).
  void addAssetFolder(const std::filesystem::path& folder);

  bool pumpEvents(Input& input) override;
  void beginFrame() override;
  void drawGui(const std::vector<GuiRecord>& records) override;
  void present() override;
  bool isHeadless() const override { return false; }
  Vector2 screenSize() const override;

  /// Seconds the next frame should advance the game by (see the header comment).
  float frameDelta();
  /// Writes the last presented frame to the --screenshot file. False with `error` when there is
  /// no frame yet or the file cannot be written.
  bool writeScreenshot(std::string& error);
  /// Finishes the --record file (also done by the destructor).
  void finishRecording();

  bool debugOverlayOn() const;
  void setDebugOverlay(bool on);
  bool fullscreen() const;
  void setFullscreen(bool on);

  RenderDevice& renderDevice();
  InterfaceDevice& interfaceDevice();
  /// The audio device; a silent one when no sound device could be opened (one warning).
  AudioDevice& audioDevice();

  /// RGBA pixels of the last presented frame, top row first (empty before the first one, or
  /// when no screenshot was asked for).
  const std::vector<std::uint8_t>& lastFramePixels() const;
  int lastFrameWidth() const;
  int lastFrameHeight() const;

  // ---- synthetic platform events (tests, demos): queued in SDL's event queue as if the system
  // had sent them, so they take the same path as a person's input at the next pumpEvents ----
  void queueKey(KeyCode key, bool down);
  /// Pointer motion by `rel` drawable pixels (a locked pointer's look motion).
  void queuePointerMotion(Vector2 rel);
  /// Pointer button (0 left, 1 right, 2 middle) at a point in drawable pixels.
  void queuePointerButton(int button, bool down, Vector2 at);
  /// Typed text (UTF-8), as the system's text input sends it.
  void queueText(const std::string& utf8);
  /// The window's close button.
  void queueClose();
  /// Wheel notches (positive = away from the user).
  void queueWheel(float notches);
  /// A finger going down, moving or lifting at a point in drawable pixels.
  enum class FingerAction { Down, Move, Up };
  void queueTouch(long long finger, FingerAction action, Vector2 at);
  /// Plugs in a virtual game controller (SDL's own), which then arrives like a real one; its
  /// sticks and buttons are set with setVirtualPad*. False with `error` when SDL refuses.
  bool attachVirtualPad(std::string& error);
  void setVirtualPadAxis(PadAxis axis, float value);
  void setVirtualPadButton(PadButton button, bool held);

  struct Impl;

 private:
  explicit DesktopBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// Parses "WxH" (e.g. "1280x720"). False unless both are whole numbers in 64..16384.
bool parseWindowSize(const std::string& text, int& width, int& height);

}  // namespace engine
