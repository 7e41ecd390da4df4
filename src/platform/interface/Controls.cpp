/*
 * Turns clicks, drags and typed text into calls of scene bindings, followed by any callbacks added
 * in code. drag and submit first check that the control can act and then use the same setters as
 * code does, which skip that check. New values are limited before they are compared with the old
 * ones, so only a real change raises onValueChanged.
 */
#include "platform/interface/Controls.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/interface/Binding.h"
#include "platform/interface/InterfaceSystem.h"

namespace engine {

// ---- Button ---------------------------------------------------------------------------------

Button::Button(const Button& o) : Component(o), interactable(o.interactable), onClick(o.onClick) {}

void Button::awake() { world().system<InterfaceSystem>().add(*this); }

bool Button::click() {
  if (!canAct()) return false;
  // Bindings run before the callback list is copied: a callback added by a binding still runs in
  // this click, one added by a callback waits for the next.
  callBindings(onClick, {}, *this, "onClick");
  auto listeners = listeners_;  // a callback may add or remove callbacks
  for (auto& f : listeners) f();
  return true;
}

// ---- Slider ---------------------------------------------------------------------------------

Slider::Slider(const Slider& o)
    : Component(o),
      minValue(o.minValue),
      maxValue(o.maxValue),
      wholeNumbers(o.wholeNumbers),
      interactable(o.interactable),
      onValueChanged(o.onValueChanged),
      value_(o.value_) {}

void Slider::awake() {
  world().system<InterfaceSystem>().add(*this);
  value_ = constrain(value_);  // a scene value outside the range comes in clamped, silently
}

float Slider::constrain(float v) const {
  // Either end may be the larger one; the range is between them.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // std::clamp would let NaN through, and NaN never equals itself, so setValue would notify on
  // every call.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  // Compares with the value under the present limits, not the raw one: with 8 stored and maxValue
  // lowered to 5, setValue(7) stores 5 and notifies nobody.
  float before = value();
  value_ = constrain(v);
  if (value_ == before) return;
  // Kept apart from value_, which a binding may change by setting this slider again; the callbacks
  // still get this call's value.
  const float now = value_;
  callBindings(onValueChanged, {Value(now)}, *this, "onValueChanged");
  auto listeners = listeners_;
  for (auto& f : listeners) f(now);
}

bool Slider::drag(float v) {
  if (!interactable || !isActiveAndEnabled()) return false;
  setValue(v);
  return true;
}

// Also works with swapped ends: minValue 10, maxValue 0 and value 4 give -6 / -10 = 0.6. Equal
// ends give 0 instead of dividing by zero.
float Slider::normalizedValue() const {
  return maxValue == minValue ? 0.0f : (value() - minValue) / (maxValue - minValue);
}

void Slider::declareFields(TypeBuilder<Slider>& type) {
  type.field("minValue", &Slider::minValue);
  type.field("maxValue", &Slider::maxValue);
  type.field("wholeNumbers", &Slider::wholeNumbers);
  // Bound to the raw member, so a loaded number skips constrain until awake or value() applies it.
  type.field("value", &Slider::value_);
  type.field("interactable", &Slider::interactable);
  type.field("onValueChanged", &Slider::onValueChanged);
  type.op("SetValue", &Slider::SetValue);
}

// ---- InputField -----------------------------------------------------------------------------

InputField::InputField(const InputField& o)
    : Component(o),
      text(o.text),
      characterLimit(o.characterLimit),
      interactable(o.interactable),
      onValueChanged(o.onValueChanged),
      onEndEdit(o.onEndEdit) {}

void InputField::awake() { world().system<InterfaceSystem>().add(*this); }

std::string InputField::limited(const std::string& t) const {
  if (characterLimit <= 0) return t;
  // Count UTF-8 code points: continuation bytes (10xxxxxx) do not start a character.
  int chars = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) {
      // Cuts only where a new character starts, so no UTF-8 sequence is split: limit 2 on "aéb"
      // stops at byte 3 and keeps "aé".
      if (chars == characterLimit) return t.substr(0, i);
      ++chars;
    }
  }
  return t;
}

void InputField::setTextWithoutNotify(const std::string& t) { text = limited(t); }

void InputField::setText(const std::string& t) {
  std::string next = limited(t);
  if (next == text) return;
  text = next;
  callBindings(onValueChanged, {Value(text), Value(static_cast<Component*>(this))}, *this, "onValueChanged");
}

void InputField::endEdit() {
  // The copy keeps the text the same for all callbacks even if a binding edits the field.
  const std::string now = text;
  callBindings(onEndEdit, {Value(now), Value(static_cast<Component*>(this))}, *this, "onEndEdit");
  auto listeners = endEditListeners_;
  for (auto& f : listeners) f(now);
}

bool InputField::submit(const std::string& t) {
  if (!canAct()) return false;
  setText(t);
  endEdit();
  return true;
}

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Button, Button) {
  type.field("interactable", &engine::Button::interactable);
  type.field("onClick", &engine::Button::onClick);
  type.op("Press", &engine::Button::Press);
}

HALVIK_COMPONENT_AS(engine::Slider, Slider) { engine::Slider::declareFields(type); }

HALVIK_COMPONENT_AS(engine::InputField, InputField) {
  type.field("text", &engine::InputField::text);
  type.field("characterLimit", &engine::InputField::characterLimit);
  type.field("interactable", &engine::InputField::interactable);
  type.field("onValueChanged", &engine::InputField::onValueChanged);
  type.field("onEndEdit", &engine::InputField::onEndEdit);
  // Both operations also work on a field that is not interactable; only submit checks canAct.
  type.op("SetText", &engine::InputField::SetText);
  type.op("EndEdit", &engine::InputField::EndEdit);
}
