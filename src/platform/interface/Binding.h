#pragma once
// Calling the operations that interface controls are bound to in scene files (a button's
// `onClick`, a slider's `onValueChanged`, an input field's `onEndEdit`, an event trigger's
// pointer lists). Each binding names a target object, a registered component type it carries,
// an operation of that type and an optional text argument (platform/scene/OperationBinding.h).
//
// The argument: an operation without one is called without. For an operation that takes one,
// the binding's own "arg" text is used when given (as an int, a float, a bool "true"/"false" or
// the text itself, whichever the operation accepts); otherwise the control's own value is
// passed (a slider its value, an input field its text or itself), the first of the control's
// values that the operation accepts.
//
// A binding that cannot be called (target destroyed or never set, no such component on the
// target, no such operation, no argument it accepts) is skipped with one warning line naming
// the control's object, the list and the binding; the other bindings of the list still run.
// Engine moments: none of its own (called from the controls). Messages: none. Routines: none.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"
#include "platform/scene/OperationBinding.h"

namespace engine {

/// Calls one binding; `controlValues` are the control's own values, in the order tried.
/// False (after a warning) when it could not be called.
bool callBinding(const OperationBinding& binding, const std::vector<Value>& controlValues, const Component& control,
                 std::string_view listName);

/// Calls every binding of a list in order.
void callBindings(const std::vector<OperationBinding>& list, const std::vector<Value>& controlValues,
                  const Component& control, std::string_view listName);

}  // namespace engine
