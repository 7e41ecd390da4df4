#pragma once
// Input state of one frame: keys, pointer buttons and position, touches, named axes and buttons,
// and the on-screen control kit (named virtual axes and buttons that on-screen sticks and
// buttons register and drive).
//
// Engine moment: the World calls `latch(dt)` once per frame at the input step (after the physics
// steps, before start and per-frame hooks). Everything set between two latches -- by a backend
// pumping platform events, by the scripted input timeline, by a test, or by on-screen controls
// during the previous frame -- takes effect at the next latch; from one latch to the next every
// query answers the same, so all components of a frame see one consistent picture.
//
// Nothing is lost between frames: a key pressed and released between two latches reads "down"
// (and held) in the first frame after them and "up" in the next, instead of vanishing. The same
// holds for pointer buttons, named-button overrides, virtual buttons and touches.
//
// Coordinates: `mousePosition()` and touch positions are pixels from the TOP-LEFT corner of the
// screen, x to the right, y downwards -- the same space as the immediate-mode interface
// (platform/ui/Gui.h), so a pointer position can be handed to `Gui::pressAt` unchanged.
//
// The one mapping: every source -- keyboard, mouse, game pad, on-screen controls, a scripted
// timeline -- reaches the game through these names (docs/controls.md lists them for players).
//
// Default named axes (device part; a registered virtual axis of the same name -- an on-screen
// stick -- is the fallback, see `getAxis`):
//   | name                | keys / pointer                           | game pad         |
//   |---------------------|------------------------------------------|------------------|
//   | "Horizontal"        | A / LeftArrow = -1, D / RightArrow = +1  | left stick X     |
//   | "Vertical"          | S / DownArrow = -1, W / UpArrow = +1     | left stick Y     |
//   | "Mouse X"           | pointer motion since the last latch      |                  |
//   | "Mouse Y"           | pointer motion, UP is positive           |                  |
//   | "Mouse X touch"     | locked-pointer motion (addMouseDelta)    | right stick X    |
//   | "Mouse Y touch"     | locked-pointer motion, UP is positive    | right stick Y    |
//   | "Mouse ScrollWheel" | wheel notches since the last latch       |                  |
// Keyboard axes move toward their raw value at 3 units/s (sensitivity) and fall back to 0 at
// 3 units/s (gravity); pressing the opposite direction first snaps to 0. With dt = 0 the smoothed
// value equals the raw value. Pointer axes give pixels x 0.1 (wheel: notches x 0.1). A pad stick
// counts when the keys (or pointer) of the same axis give 0: a movement stick gives its position
// (-1..1, dead zone 0.15), a look stick 90 units per second at full tilt, so turning speed does
// not depend on the frame rate. The look axes take only a locked pointer's motion: a free pointer
// dragging an on-screen stick must not also turn the view.
//
// Default named buttons (any listed key or pad button counts):
//   | "Fire1"     | LeftControl, Mouse0 |              | "Submit" | Return      | pad Start  |
//   | "Fire2"     | LeftAlt, Mouse1     |              | "Cancel" | Escape      | pad Back   |
//   | "Fire3"     | E, F, Mouse2        | pad West     | "Jump"   | Space       | pad South  |
//   | "Shoot"     | Mouse0              | pad RightTrigger, RightShoulder            |
//   | "Zoom"      | Mouse1              | pad LeftTrigger, LeftShoulder              |
//   | "Inventory" | I, Tab              | pad North    | "Boost"  | LeftShift   | pad LeftStick |
//   | "Reload"    | R                   | pad East     |
// "Fire3" is E or F rather than a Shift key because Shift is read directly as the run boost; one
// key must not both run and interact. "Boost" and "Reload" carry the keys the game reads directly
// (left Shift, R) plus the pad buttons that stand in for them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace engine {

// Single list of key codes: the enum and the name table are generated from it so they cannot
// drift apart. Names are the enumerator names ("A", "Alpha0", "LeftShift", "Mouse0").
#define HALVIK_KEY_CODES(X)                                                                          \
  X(None) X(Backspace) X(Tab) X(Return) X(Escape) X(Space) X(Delete) X(Insert) X(Home) X(End)        \
  X(PageUp) X(PageDown) X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                           \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9) \
  X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S)      \
  X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                                 \
  X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7)           \
  X(Keypad8) X(Keypad9) X(KeypadEnter) X(KeypadPlus) X(KeypadMinus)                                  \
  X(Minus) X(Equals) X(Comma) X(Period) X(Slash) X(Backslash) X(Semicolon) X(Quote) X(BackQuote)     \
  X(LeftBracket) X(RightBracket) X(CapsLock)                                                         \
  X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt)                   \
  X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                         \
  X(Mouse0) X(Mouse1) X(Mouse2) X(Mouse3) X(Mouse4)

enum class KeyCode : std::uint8_t {
#define HALVIK_KEY_ENUMERATOR(name) name,
  HALVIK_KEY_CODES(HALVIK_KEY_ENUMERATOR)
#undef HALVIK_KEY_ENUMERATOR
};

/// Number of key codes (None included).
inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Mouse4) + 1;
/// Pointer buttons 0..4 are the key codes Mouse0..Mouse4.
inline constexpr int kMouseButtonCount = 5;

/// Enumerator name of a key ("LeftShift"). Always round-trips through keyCodeFromName.
std::string_view keyCodeName(KeyCode key);
/// Key by name: the enumerator names, ignoring case and spaces ("LeftShift", "left shift"), plus
/// the short forms "up", "down", "left", "right", "enter", "esc", "ctrl" forms ("left ctrl") and
/// the digits "0".."9" (top row). Empty when the name is unknown.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on a touch screen, as latched for this frame.
struct Touch {
  int fingerId = -1;                   // stable while the finger stays down; -1 = no such touch
  Vector2 position;                    // pixels from the top-left corner
  Vector2 deltaPosition;               // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Canceled;
};

/// Axes of the one game pad (a single-player game reads one pad). Sticks give -1..1 with UP
/// positive (the backend flips a device's downward Y); triggers give 0..1.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr std::size_t kPadAxisCount = 6;
/// Buttons of the game pad, named by position (South is the lower face button). The triggers
/// also read as buttons, held while pulled past half way.
enum class PadButton : std::uint8_t {
  South, East, West, North, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger,
  LeftStick, RightStick, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight
};
inline constexpr std::size_t kPadButtonCount = 16;
/// Stick positions closer to the centre than this read 0 (worn sticks rest slightly off centre).
inline constexpr float kPadDeadZone = 0.15f;

/// Where a named axis reads its device value from.
enum class AxisSource : std::uint8_t { Keys, MouseX, MouseY, ScrollWheel, LockedMouseX, LockedMouseY };

/// A named axis of the device part (see the table at the top of this header).
struct AxisMapping {
  std::string name;
  AxisSource source = AxisSource::Keys;
  std::vector<KeyCode> positive;       // Keys: any held key pushes toward +1
  std::vector<KeyCode> negative;       // Keys: any held key pushes toward -1
  float sensitivity = 3.0f;            // Keys: units per second toward the raw value
  float gravity = 3.0f;                // Keys: units per second back to 0 when no key is held
  bool snap = true;                    // Keys: reversing direction starts from 0
  float scale = 0.1f;                  // pointer/wheel sources: axis units per pixel or notch
  std::optional<PadAxis> pad;          // the pad axis that stands in when the source gives 0
  float padPerSecond = 0.0f;           // 0: the stick's position; > 0: units per second at full tilt
};

/// Held / pressed-this-frame / released-this-frame state with a queue of changes waiting for the
/// next latch. At most one change is taken per latch, so a press and release between two frames
/// reads as two frames (down, then up) instead of nothing.
class LatchedButton {
 public:
  void set(bool held);
  /// Down at the next latch, up at the one after.
  void press();
  /// Only a button with a change waiting, or an edge to clear, has work to do: latching every
  /// button every frame must cost next to nothing for the idle ones.
  void latch() {
    if (!pending_.empty() || down_ || up_) latchChange();
  }
  bool held() const { return held_; }
  bool down() const { return down_; }
  bool up() const { return up_; }
  /// A change is waiting, or this frame's edge has to be cleared at the next latch.
  bool busy() const { return !pending_.empty() || down_ || up_; }

 private:
  // A source that changes faster than frames are latched would grow the queue without end;
  // beyond this many waiting changes only the newest state is kept.
  static constexpr std::size_t kMaxPending = 64;
  void latchChange();
  std::vector<bool> pending_;
  bool held_ = false, down_ = false, up_ = false;
};

class Input {
 public:
  /// Starts with the default axes and buttons of the tables above.
  Input();

  // ---- frame -----------------------------------------------------------------------------
  /// Takes in everything set since the previous latch. `dt` (seconds, >= 0) is the frame's
  /// duration, used to smooth keyboard axes; 0 snaps them to their raw values.
  void latch(float dt = 0.0f);
  /// Number of latches so far.
  std::int64_t frame() const { return frame_; }

  // ---- keys and pointer buttons (this frame's latched state) -----------------------------
  bool getKey(KeyCode key) const;           // held
  bool getKeyDown(KeyCode key) const;       // went down at this frame's latch
  bool getKeyUp(KeyCode key) const;         // went up at this frame's latch
  bool anyKey() const { return anyKey_; }   // any key or pointer button held
  bool anyKeyDown() const { return anyKeyDown_; }  // any key or pointer button went down
  /// Pointer buttons: 0 left, 1 right, 2 middle, 3..4 extra. Other numbers read false.
  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  /// Pixels from the top-left corner (see the header comment).
  Vector2 mousePosition() const { return mousePosition_; }
  /// Pointer motion in pixels between the last two latches (y downwards).
  Vector2 mouseDelta() const { return mouseDelta_; }
  /// Wheel notches turned between the last two latches; positive = away from the user.
  float mouseScrollDelta() const { return scrollDelta_; }

  // ---- touches ---------------------------------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// Touch number `index` (0 .. touchCount()-1, in the order the fingers went down); an index
  /// out of range gives a Touch with fingerId -1.
  Touch getTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  // ---- named axes and buttons ------------------------------------------------------------
  /// Value of a named axis: an override set with setAxis wins; otherwise the device value, and
  /// when that is 0, the registered virtual axis of the same name. Unknown names read 0.
  float getAxis(std::string_view name) const;
  /// As getAxis without keyboard smoothing (-1, 0 or 1 for key axes).
  float getAxisRaw(std::string_view name) const;
  /// Named buttons combine their mapped keys, an override (setButton / pressButton) and the
  /// virtual button of the same name: held if any is held, down/up if any went down/up this
  /// frame. Unknown names read false.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  /// True when the name is a device axis, an override or a registered virtual axis.
  bool isAxisKnown(std::string_view name) const;

  /// Adds or replaces a device axis (for example a backend's extra keyboard mapping).
  void defineAxis(AxisMapping mapping);
  /// Adds or replaces a named button mapped from keys (and pad buttons).
  void defineButton(std::string name, std::vector<KeyCode> keys, std::vector<PadButton> padButtons = {});
  /// Every name the default mapping, a definition or a registration made known, sorted; an
  /// input timeline naming anything else is refused with this list.
  std::vector<std::string> knownAxisNames() const;
  std::vector<std::string> knownButtonNames() const;

  // ---- game pad (raw, as the backend feeds it; latched like keys) -------------------------
  float padAxis(PadAxis axis) const;  // latched position, dead zone not applied
  bool getPadButton(PadButton b) const;
  bool getPadButtonDown(PadButton b) const;
  bool getPadButtonUp(PadButton b) const;

  // ---- on-screen control kit -------------------------------------------------------------
  /// Registration takes effect at once (a control appearing or going away); values latch.
  /// Registering a name twice is harmless and answers false.
  bool registerVirtualAxis(const std::string& name);
  bool unregisterVirtualAxis(std::string_view name);
  bool isVirtualAxisRegistered(std::string_view name) const;
  /// Latched value of a virtual axis; 0 for unregistered names.
  float virtualAxis(std::string_view name) const;
  /// Sets the value taken at the next latch. False (and no effect) for an unregistered name.
  bool setVirtualAxis(std::string_view name, float value);

  bool registerVirtualButton(const std::string& name);
  bool unregisterVirtualButton(std::string_view name);
  bool isVirtualButtonRegistered(std::string_view name) const;
  /// Finger down / up on an on-screen button; false for an unregistered name.
  bool setVirtualButtonDown(std::string_view name);
  bool setVirtualButtonUp(std::string_view name);
  /// Down at the next latch, up at the one after; false for an unregistered name.
  bool pressVirtualButton(std::string_view name);
  bool virtualButton(std::string_view name) const;
  bool virtualButtonDown(std::string_view name) const;
  bool virtualButtonUp(std::string_view name) const;

  // ---- setters for backends, the scripted input timeline and tests (take effect at latch) ---
  void setKey(KeyCode key, bool held);
  /// Down at the next latch, released at the one after.
  void pressKey(KeyCode key);
  /// Pointer buttons 0..4; other numbers are ignored.
  void setMouseButton(int button, bool held);
  void pressMouseButton(int button);
  /// Absolute pointer position; the motion since the previous position feeds "Mouse X/Y".
  void setMousePosition(Vector2 pixels);
  /// Relative pointer motion without moving the pointer (a locked pointer).
  void addMouseDelta(Vector2 pixels);
  /// Wheel notches; positive = away from the user.
  void addScroll(float notches);
  /// Overrides a named axis (any name, known or not) until clearAxis.
  void setAxis(std::string_view name, float value);
  void clearAxis(std::string_view name);
  /// Overrides a named button (any name) as held or released.
  void setButton(std::string_view name, bool held);
  /// The named button is down at the next latch and up at the one after.
  void pressButton(std::string_view name);
  /// Touch events by finger id. A move or end for a finger that is not down is ignored; a begin
  /// for a finger that is already down is treated as a move.
  /// Game pad: a stick or trigger position (clamped to -1..1, triggers 0..1; a trigger past 0.5
  /// also holds its PadButton), and a button held or released. A pad going away is every axis
  /// at 0 and every button released (`resetPad`).
  void setPadAxis(PadAxis axis, float value);
  void setPadButton(PadButton button, bool held);
  void pressPadButton(PadButton button);
  void resetPad();
  void beginTouch(int fingerId, Vector2 pixels);
  void moveTouch(int fingerId, Vector2 pixels);
  void endTouch(int fingerId);
  void cancelTouch(int fingerId);

 private:
  struct AxisState {
    AxisMapping mapping;
    float value = 0.0f;  // smoothed
    float raw = 0.0f;
    bool fromPad = false;  // this frame's value is the pad stick's, not the keys'
  };
  struct VirtualAxis {
    float pending = 0.0f;
    float value = 0.0f;
  };
  struct TouchEvent {
    TouchPhase phase;  // Began, Moved, Ended or Canceled
    Vector2 position;
  };
  struct PendingFinger {
    int fingerId;
    std::vector<TouchEvent> events;
  };
  template <class T>
  using NameMap = std::map<std::string, T, std::less<>>;

  const LatchedButton& key(KeyCode k) const { return keys_[static_cast<std::size_t>(k)]; }
  LatchedButton& key(KeyCode k) { return keys_[static_cast<std::size_t>(k)]; }
  /// The key (in range) about to be changed: it is latched until its changes and edges are done.
  LatchedButton& changingKey(KeyCode k);
  const AxisState* deviceAxis(std::string_view name) const;
  template <class Query>
  bool anyButtonSource(std::string_view name, Query query) const;
  void latchAxes(float dt);
  void latchTouches();
  PendingFinger& pendingFinger(int fingerId);
  bool fingerDown(int fingerId) const;  // as it will be after the waiting events

  LatchedButton keys_[kKeyCodeCount];
  // Only keys with a change waiting or an edge to clear are latched: most frames touch none.
  std::vector<std::uint8_t> busyKeys_;
  bool keyListed_[kKeyCodeCount] = {};
  int heldKeys_ = 0;
  bool anyKey_ = false, anyKeyDown_ = false;
  std::int64_t frame_ = 0;

  Vector2 pendingMousePosition_, mousePosition_;
  bool hasMousePosition_ = false;  // the first position ever set is a placement, not a motion
  Vector2 pendingMouseDelta_, mouseDelta_;
  Vector2 pendingLockedDelta_, lockedDelta_;  // addMouseDelta only: the look axes' pointer part
  float pendingPadAxes_[kPadAxisCount] = {}, padAxes_[kPadAxisCount] = {};
  LatchedButton padButtons_[kPadButtonCount];
  bool padButtonsBusy_ = false;  // one of them has a change waiting or an edge to clear
  NameMap<std::vector<PadButton>> buttonPads_;
  bool padTriggerHeld_[2] = {false, false};  // as last queued, so repeats queue nothing
  float pendingScroll_ = 0.0f, scrollDelta_ = 0.0f;

  NameMap<AxisState> axes_;
  bool axesAtRest_ = false;  // every axis 0 after the last latch, none of it from a pad stick
  NameMap<std::vector<KeyCode>> buttonKeys_;
  NameMap<std::optional<float>> pendingAxisOverrides_;  // nullopt = clear at the next latch
  NameMap<float> axisOverrides_;
  NameMap<LatchedButton> buttonOverrides_;
  NameMap<VirtualAxis> virtualAxes_;
  NameMap<LatchedButton> virtualButtons_;

  std::vector<Touch> touches_;
  std::vector<PendingFinger> pendingTouches_;
};

}  // namespace engine
