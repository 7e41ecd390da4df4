#pragma once
// The single optional argument of a named message, an invocation or a routine started by name:
// nothing, a number, a string, a handle, or any game record (a damage package, say).
#include <any>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/Ref.h"

namespace engine {

class GameObject;
class Component;

class Value {
 public:
  Value() = default;
  Value(bool v) : v_(v) {}
  Value(int v) : v_(v) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(static_cast<float>(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(Ref<GameObject> v) : v_(std::move(v)) {}
  Value(GameObject* v);
  Value(GameObject& v);
  Value(Ref<Component> v) : v_(std::move(v)) {}
  Value(Component* v);
  Value(Component& v);
  /// Any other game record, carried by value.
  template <class R>
  static Value record(R r) {
    Value v;
    v.v_ = std::any(std::move(r));
    return v;
  }

  bool empty() const { return std::holds_alternative<std::monostate>(v_); }
  template <class T>
  bool holds() const {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&v_);
  }
  /// The carried record of type R, or nullptr.
  template <class R>
  const R* recordIf() const {
    const std::any* a = std::get_if<std::any>(&v_);
    return a ? std::any_cast<R>(a) : nullptr;
  }
  /// A short description for error lines ("float", "string", ...).
  const char* kindName() const;

 private:
  std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Ref<Component>, std::any> v_;
};

inline const char* Value::kindName() const {
  switch (v_.index()) {
    case 0: return "nothing";
    case 1: return "bool";
    case 2: return "int";
    case 3: return "float";
    case 4: return "string";
    case 5: return "object";
    case 6: return "component";
    default: return "record";
  }
}

}  // namespace engine
