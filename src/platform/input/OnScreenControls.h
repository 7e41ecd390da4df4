#pragma once
// The on-screen control kit: joysticks, a look pad and buttons drawn over the game and operated
// by touches and by the pointer (left button). Each registers its names with Input's virtual axes
// and buttons while it is enabled on an active object, so the game reads them by name exactly as
// it reads keys and pads; which names, where and how large is scene content.
//
//   OnScreenStick   two axes (-1..1 each, up positive): the finger's offset from the area's
//                   centre divided by `radius`, cut to length 1; 0 when let go.
//   OnScreenLookPad two axes: the finger's motion this frame in pixels x `scale` (up
//                   positive), the same units as a pointer's look; 0 while the finger rests.
//   OnScreenButton  one button: held while a finger (or the pointer) that went down on it stays
//                   down, wherever it moves.
//
// Placement: `rect` (pixels, origin top left, x right, y down) is offset from the point
// `anchor` x screen size, so (1, 1) with a negative rect position keeps a button at the bottom
// right on every screen. A finger belongs to the control it went down on until it lifts.
//
// Timing: a control reads the frame's latched touches and pointer in its update hook and sets
// its values, which Input takes at the next frame's latch (one frame later, like any source fed
// between two latches).
//
// Engine moments: onEnable / onDisable (register / unregister the names it registered), update
// (touches and pointer), onGUI (draws itself). Messages: none. Routines: none.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"

namespace engine {

class Input;

class OnScreenControl : public Component {
 public:
  Rect rect{0, 0, 200, 200};   // pixels, relative to the anchor point
  Vector2 anchor{0, 0};        // 0..1 of the screen: (0, 0) top left, (1, 1) bottom right
  bool acceptsPointer = true;  // the pointer's left button operates it too
  std::string label;           // drawn in the control; "" = none
  float opacity = 0.35f;       // 0..1 of the drawn box and label; 0 = not drawn (it still acts).
                               // Light by default, so the controls do not hide the room.
  float labelOpacity = -1;     // 0..1 of the label alone, so a faint box keeps a readable
                               // label; below 0 = the box's opacity

  /// The control's area on the current screen.
  Rect screenRect() const;
  /// True while a finger or the pointer operates it.
  bool isPressed() const { return finger_ != kNoFinger; }

  void update() override;
  void onGUI() override;

 protected:
  static constexpr int kNoFinger = -1000;
  static constexpr int kPointer = -1001;
  virtual void press(Vector2 /*at*/) {}
  virtual void drag(Vector2 /*at*/) {}
  virtual void release() {}
  virtual void idle() {}  // every frame nothing operates it
  virtual void draw(const Rect& area);
  /// Registers or unregisters names, remembering which ones this control brought in.
  bool registerAxis(const std::string& name);
  bool registerButton(const std::string& name);
  void unregisterAxis(const std::string& name, bool& owned);
  void unregisterButton(const std::string& name, bool& owned);
  Input& input() const;

 private:
  int finger_ = kNoFinger;
};

class OnScreenStick : public OnScreenControl {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 80.0f;  // pixels from the centre for a full deflection

  Vector2 value() const { return value_; }
  void onEnable() override;
  void onDisable() override;

 protected:
  void press(Vector2 at) override { drag(at); }
  void drag(Vector2 at) override;
  void release() override;
  void draw(const Rect& area) override;

 private:
  void send();
  Vector2 value_;
  bool ownsH_ = false, ownsV_ = false;
};

class OnScreenLookPad : public OnScreenControl {
 public:
  OnScreenLookPad() { opacity = 0; }  // a look pad is the open screen area: nothing drawn by default
  std::string horizontalAxis = "Mouse X touch";
  std::string verticalAxis = "Mouse Y touch";
  float scale = 0.1f;  // axis units per pixel of finger motion (a pointer's look gives 0.1)

  void onEnable() override;
  void onDisable() override;

 protected:
  void press(Vector2 at) override { last_ = at; }
  void drag(Vector2 at) override;
  void release() override { idle(); }
  void idle() override;

 private:
  Vector2 last_;
  bool ownsH_ = false, ownsV_ = false;
};

class OnScreenButton : public OnScreenControl {
 public:
  std::string buttonName;  // required: the named button it holds

  void onEnable() override;
  void onDisable() override;

 protected:
  void press(Vector2 at) override;
  void release() override;

 private:
  bool owns_ = false;
};

}  // namespace engine
