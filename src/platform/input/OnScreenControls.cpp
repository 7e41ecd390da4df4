/*
 * Turns the touches and pointer state that Input latched for the frame into virtual axis and
 * button values, and draws the controls. The base update decides which finger or pointer owns a
 * control and calls press, drag, release or idle; the stick, look pad and button override those
 * hooks to write to Input. Names are registered on enable and must still be registered when a
 * value is set, so disabling writes the resting values first and unregisters afterwards. The end
 * of the file ties field names to members.
 */
#include "platform/input/OnScreenControls.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"

namespace engine {

// ---- OnScreenControl -----------------------------------------------------------------------

Input& OnScreenControl::input() const { return world().input(); }

Rect OnScreenControl::screenRect() const {
  const Gui& gui = world().gui();
  return {anchor.x * static_cast<float>(gui.screenWidth()) + rect.x,
          anchor.y * static_cast<float>(gui.screenHeight()) + rect.y, rect.width, rect.height};
}

// Calls at most one hook per frame. An owned control follows its owner only and looks for a new
// touch or click once it is free again, so a second finger landing on it changes nothing.
void OnScreenControl::update() {
  Input& in = input();
  const Rect area = screenRect();
  if (finger_ == kPointer) {
    if (in.getMouseButton(0)) {
      drag(in.mousePosition());
    } else {
      finger_ = kNoFinger;
      release();
    }
    return;
  }
  // The area is not tested here, so a drag may leave the control. A finger that ended, was
  // cancelled or is missing from the list falls through to the release below.
  if (finger_ != kNoFinger) {
    for (const Touch& t : in.touches()) {
      if (t.fingerId != finger_) continue;
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) break;
      drag(t.position);
      return;
    }
    finger_ = kNoFinger;
    release();
    return;
  }
  // Only a touch that began this frame can take the control; a finger sliding in from elsewhere is
  // ignored. Touches are tried before the pointer.
  for (const Touch& t : in.touches()) {
    if (t.phase == TouchPhase::Began && area.contains(t.position)) {
      finger_ = t.fingerId;
      press(t.position);
      return;
    }
  }
  if (acceptsPointer && in.getMouseButtonDown(0) && area.contains(in.mousePosition())) {
    finger_ = kPointer;
    press(in.mousePosition());
    return;
  }
  idle();
}

void OnScreenControl::onGUI() {
  if (opacity <= 0) return;
  Gui& gui = world().gui();
  const Color before = gui.color, beforeBack = gui.backgroundColor, beforeContent = gui.contentColor;
  // The interface tint fades both; the background and content tints take the box and the label
  // apart when their opacities differ.
  const float box = std::min(opacity, 1.0f);
  const float text = labelOpacity < 0 ? box : std::min(labelOpacity, 1.0f);
  // The larger opacity goes into the common tint and the ratios bring each part back to its own.
  // With opacity 0.35 and labelOpacity 0.7, both is 0.7, the box ratio 0.5 and the label ratio 1.
  // The early return on opacity keeps the divisor above 0.
  const float both = std::max(box, text);
  gui.color = Color(before.r, before.g, before.b, before.a * both);
  gui.backgroundColor.a = beforeBack.a * box / both;
  gui.contentColor.a = beforeContent.a * text / both;
  draw(screenRect());
  gui.color = before;
  gui.backgroundColor = beforeBack;
  gui.contentColor = beforeContent;
}

void OnScreenControl::draw(const Rect& area) { world().gui().box(area, GuiContent(label)); }

// True only when this call added the name. A name some other control registered gives false, so
// this control will not remove it later.
bool OnScreenControl::registerAxis(const std::string& name) {
  return !name.empty() && input().registerVirtualAxis(name);
}

bool OnScreenControl::registerButton(const std::string& name) {
  return !name.empty() && input().registerVirtualButton(name);
}

// Clearing the flag makes a repeated call do nothing.
void OnScreenControl::unregisterAxis(const std::string& name, bool& owned) {
  if (owned) input().unregisterVirtualAxis(name);
  owned = false;
}

void OnScreenControl::unregisterButton(const std::string& name, bool& owned) {
  if (owned) input().unregisterVirtualButton(name);
  owned = false;
}

// ---- OnScreenStick ---------------------------------------------------------------------------

void OnScreenStick::onEnable() {
  ownsH_ = registerAxis(horizontalAxis);
  ownsV_ = registerAxis(verticalAxis);
}

void OnScreenStick::onDisable() {
  // The zero must go out before unregistering, since Input ignores values for unregistered names.
  // It also resets an axis this control does not own, which stays registered.
  value_ = {};
  send();
  unregisterAxis(horizontalAxis, ownsH_);
  unregisterAxis(verticalAxis, ownsV_);
}

void OnScreenStick::drag(Vector2 at) {
  const Vector2 c = screenRect().center();
  // Screen y grows downwards, so it is flipped to make up positive. With centre (100, 100) and
  // radius 80, a finger at (180, 40) gives (1, 0.75), of length 1.25, which is cut to (0.8, 0.6).
  // A radius below 1 counts as 1.
  Vector2 v = Vector2(at.x - c.x, c.y - at.y) / std::max(radius, 1.0f);
  const float m = v.magnitude();
  if (m > 1.0f) v = v / m;
  value_ = v;
  send();
}

void OnScreenStick::release() {
  value_ = {};
  send();
}

void OnScreenStick::send() {
  input().setVirtualAxis(horizontalAxis, value_.x);
  input().setVirtualAxis(verticalAxis, value_.y);
}

void OnScreenStick::draw(const Rect& area) {
  Gui& gui = world().gui();
  gui.box(area, GuiContent(label));
  const float knob = std::min(area.width, area.height) * 0.35f;
  // Flips y back to screen direction. The knob follows the cut value, so its centre stays within
  // radius of the area's centre even when the finger is farther out.
  const Vector2 c = area.center() + Vector2(value_.x, -value_.y) * radius;
  gui.box(Rect(c.x - knob / 2, c.y - knob / 2, knob, knob), GuiContent());
}

// ---- OnScreenLookPad -------------------------------------------------------------------------

void OnScreenLookPad::onEnable() {
  ownsH_ = registerAxis(horizontalAxis);
  ownsV_ = registerAxis(verticalAxis);
}

void OnScreenLookPad::onDisable() {
  idle();
  unregisterAxis(horizontalAxis, ownsH_);
  unregisterAxis(verticalAxis, ownsV_);
}

void OnScreenLookPad::drag(Vector2 at) {
  // Motion is measured from the previous call, and press stores the starting point, so touching
  // down causes no jump. At scale 0.1, moving 12 pixels right and 5 up sends 1.2 and 0.5; a
  // resting finger sends 0.
  const Vector2 d = at - last_;
  last_ = at;
  input().setVirtualAxis(horizontalAxis, d.x * scale);
  input().setVirtualAxis(verticalAxis, -d.y * scale);
}

void OnScreenLookPad::idle() {
  input().setVirtualAxis(horizontalAxis, 0.0f);
  input().setVirtualAxis(verticalAxis, 0.0f);
}

// ---- OnScreenButton --------------------------------------------------------------------------

void OnScreenButton::onEnable() { owns_ = registerButton(buttonName); }

void OnScreenButton::onDisable() {
  // Lets go only if this control is being pressed, and before the name is unregistered, because
  // Input refuses changes to an unregistered button.
  if (isPressed()) release();
  unregisterButton(buttonName, owns_);
}

void OnScreenButton::press(Vector2) { input().setVirtualButtonDown(buttonName); }
void OnScreenButton::release() { input().setVirtualButtonUp(buttonName); }

}  // namespace engine

HALVIK_COMPONENT_AS(engine::OnScreenControl, OnScreenControl) {
  type.field("rect", &engine::OnScreenControl::rect);
  type.field("anchor", &engine::OnScreenControl::anchor);
  type.field("acceptsPointer", &engine::OnScreenControl::acceptsPointer);
  type.field("label", &engine::OnScreenControl::label);
  type.field("opacity", &engine::OnScreenControl::opacity);
  type.field("labelOpacity", &engine::OnScreenControl::labelOpacity);
}

HALVIK_COMPONENT_AS(engine::OnScreenStick, OnScreenStick) {
  type.inherits<engine::OnScreenControl>();
  type.field("horizontalAxis", &engine::OnScreenStick::horizontalAxis);
  type.field("verticalAxis", &engine::OnScreenStick::verticalAxis);
  type.field("radius", &engine::OnScreenStick::radius);
}

HALVIK_COMPONENT_AS(engine::OnScreenLookPad, OnScreenLookPad) {
  type.inherits<engine::OnScreenControl>();
  type.field("horizontalAxis", &engine::OnScreenLookPad::horizontalAxis);
  type.field("verticalAxis", &engine::OnScreenLookPad::verticalAxis);
  type.field("scale", &engine::OnScreenLookPad::scale);
}

HALVIK_COMPONENT_AS(engine::OnScreenButton, OnScreenButton) {
  type.inherits<engine::OnScreenControl>();
  type.field("buttonName", &engine::OnScreenButton::buttonName);
}
