/*
 * Runs the operations that a control's bindings name on components of other objects. For each
 * binding it finds the target's component by type name, looks up the operation and offers it
 * argument values until one is accepted. A binding that cannot run is logged as a warning and
 * answers false.
 */
#include "platform/interface/Binding.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/services/Log.h"

namespace engine {
namespace {

// Walks up the base chain, so a binding that names a base type also matches components derived
// from it.
bool isA(const TypeInfo& t, std::string_view name) {
  for (const TypeInfo* p = &t; p; p = p->base)
    if (p->name == name) return true;
  return false;
}

// The ways a binding's text argument can be read, most specific first.
std::vector<Value> textCandidates(const std::string& arg) {
  std::vector<Value> out;
  int i = 0;
  auto [ip, iec] = std::from_chars(arg.data(), arg.data() + arg.size(), i);
  // The whole text must parse: "12" yields the integer, the float and the text, while "1.5" stops
  // at the point and yields only float and text. A number too large for int is likewise left to
  // the float.
  if (iec == std::errc() && ip == arg.data() + arg.size() && !arg.empty()) out.emplace_back(i);
  char* end = nullptr;
  float f = std::strtof(arg.c_str(), &end);
  if (!arg.empty() && end == arg.c_str() + arg.size()) out.emplace_back(f);
  if (arg == "true") out.emplace_back(true);
  if (arg == "false") out.emplace_back(false);
  out.emplace_back(arg);
  return out;
}

}  // namespace

bool callBinding(const OperationBinding& b, const std::vector<Value>& controlValues, const Component& control,
                 std::string_view listName) {
  auto warn = [&](const std::string& why) {
    Log::warning(control.typeName() + " on " + Log::quoted(control.gameObject().name()) + ": " + std::string(listName) +
                 " binding " + b.component + "." + b.op + " skipped: " + why);
    return false;
  };
  if (!b.target) return warn("its target object is gone or was never set");
  Component* receiver = nullptr;
  // The first live match in component order is taken; later ones are not tried, even if it lacks
  // the operation.
  for (const auto& c : b.target->components())
    if (c->alive() && isA(c->typeInfo(), b.component)) {
      receiver = c.get();
      break;
    }
  if (!receiver) return warn(Log::quoted(b.target->name()) + " has no " + b.component + " component");
  const OpInfo* op = receiver->typeInfo().findOp(b.op);
  if (!op) return warn(b.component + " has no operation " + Log::quoted(b.op));
  std::string error;
  // An operation without parameters ignores both the binding's text and the control's values.
  if (op->arity == 0) return op->call(*receiver, Value(), error) || warn(error);
  std::vector<Value> candidates = b.arg.empty() ? controlValues : textCandidates(b.arg);
  // Tried after the control's own values, and it leaves at least one candidate when the control
  // supplies none.
  if (b.arg.empty()) candidates.emplace_back(std::string());
  // The first accepted value ends the search, so order decides between readings.
  for (const Value& v : candidates)
    if (op->call(*receiver, v, error)) return true;
  return warn(error);
}

void callBindings(const std::vector<OperationBinding>& list, const std::vector<Value>& controlValues,
                  const Component& control, std::string_view listName) {
  // A copy: an operation may change the list it was called from (a menu rebinding its buttons).
  std::vector<OperationBinding> snapshot = list;
  // The result is dropped, so a skipped binding does not stop those after it.
  for (const OperationBinding& b : snapshot) callBinding(b, controlValues, control, listName);
}

}  // namespace engine
