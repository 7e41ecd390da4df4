#pragma once
// One interface-button binding as scene files write it: which object, which of its component
// types, which named operation, and an optional text argument:
//
//   {"target": {"ref": "menu"}, "component": "GameMenu", "op": "Resume", "arg": "..."}
//
// A component keeps a std::vector<OperationBinding> field (a button's `onClick`); the scene
// loader checks each entry when the file loads: the target resolves, `component` is a
// registered type the target carries, that type has the operation `op`, and `arg` is given
// exactly when the operation takes an argument. Calling it is the owner's business.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace engine {

struct OperationBinding {
  Ref<GameObject> target;  // the object whose component is called (required in files)
  std::string component;   // registered component type name, e.g. "GameMenu"
  std::string op;          // registered operation name, e.g. "Resume"
  std::string arg;         // the argument for one-argument operations; "" when none
};

template <>
struct StructFields<OperationBinding> {
  static constexpr bool declared = true;
  static const char* typeName() { return "OperationBinding"; }
  static void declare(StructBuilder<OperationBinding>& s) {
    s.field("target", &OperationBinding::target);
    s.field("component", &OperationBinding::component);
    s.field("op", &OperationBinding::op);
    s.field("arg", &OperationBinding::arg);
  }
};

}  // namespace engine
