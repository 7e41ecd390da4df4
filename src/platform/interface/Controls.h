#pragma once
// The retained interface's controls: buttons (menus, skip, resume), sliders (sensitivity) and
// text input fields (server address, port). Each calls the operations bound to it in the scene
// file (see Binding.h for how arguments are passed) and any callbacks added in code.
//
// A control acts only while it is interactable and enabled on an active object: click() on a
// disabled button, or a value typed into a disabled field, does nothing and answers false.
// Setting a slider's value or a field's text from code notifies like a user's change does
// (setValueWithoutNotify / setTextWithoutNotify do not); a change to the same value notifies
// nobody.
//
// Engine moments: awake (joins the InterfaceSystem, which resolves pointer presses on buttons
// at frame step 10). Messages: none. Routines: none.
// Named operations: Button "Press" (click), Slider "SetValue" (float), InputField "SetText"
// (string) and "EndEdit" (), so one control can drive another from a scene file.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/OperationBinding.h"

namespace engine {

class Button : public Component {
 public:
  Button() = default;
  Button(const Button& o);  // bindings copy; callbacks added in code do not
  Button& operator=(const Button&) = delete;

  void awake() override;

  bool interactable = true;
  std::vector<OperationBinding> onClick;  // called in order on every click

  /// Calls every binding and then every added callback; false when the button cannot act.
  bool click();
  void Press() { click(); }
  void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void removeAllListeners() { listeners_.clear(); }
  /// Acts: interactable, enabled, on an active object.
  bool canAct() const { return interactable && isActiveAndEnabled(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

class Slider : public Component {
 public:
  Slider() = default;
  Slider(const Slider& o);
  Slider& operator=(const Slider&) = delete;

  void awake() override;

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;              // values are rounded to whole numbers
  bool interactable = true;
  std::vector<OperationBinding> onValueChanged;  // get the new value (float) when not given "arg"

  /// The value, always within min..max (rounded when wholeNumbers).
  float value() const { return constrain(value_); }
  /// Sets the value (clamped, rounded); notifies when it changed.
  void setValue(float v);
  void SetValue(float v) { setValue(v); }
  void setValueWithoutNotify(float v) { value_ = constrain(v); }
  /// The value as 0..1 between min and max.
  float normalizedValue() const;
  void addListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }
  /// A user drag: like setValue, but only while interactable and enabled on an active object.
  bool drag(float v);

  static void declareFields(TypeBuilder<Slider>& type);

 private:
  float constrain(float v) const;
  float value_ = 0.0f;  // "value": as written; read through value()
  std::vector<std::function<void(float)>> listeners_;
};

class InputField : public Component {
 public:
  InputField() = default;
  InputField(const InputField& o);
  InputField& operator=(const InputField&) = delete;

  void awake() override;

  std::string text;                               // UTF-8; "" by default
  int characterLimit = 0;                         // code points; 0 = no limit
  bool interactable = true;
  std::vector<OperationBinding> onValueChanged;   // after every change of the text
  std::vector<OperationBinding> onEndEdit;        // when editing ends (submit, focus lost)

  /// Sets the text (cut to the limit); notifies onValueChanged when it changed.
  void setText(const std::string& t);
  void SetText(std::string t) { setText(t); }
  void setTextWithoutNotify(const std::string& t);
  /// Ends editing: onEndEdit with the current text.
  void endEdit();
  void EndEdit() { endEdit(); }
  /// A user typing `t` and pressing Return: setText, then endEdit; false when the field cannot act.
  bool submit(const std::string& t);
  void addEndEditListener(std::function<void(const std::string&)> f) { endEditListeners_.push_back(std::move(f)); }
  bool canAct() const { return interactable && isActiveAndEnabled(); }

 private:
  std::string limited(const std::string& t) const;
  std::vector<std::function<void(const std::string&)>> endEditListeners_;
};

}  // namespace engine
