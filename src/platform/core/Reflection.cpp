/*
 * Answers lookups by name over the registered types. Searches for an operation, routine or field
 * start at the type itself and climb the `base` links, so a derived entry hides a base entry of
 * the same name. A miss gives nullptr.
 */
#include "platform/core/Reflection.h"

#include <algorithm>

namespace engine {

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->ops.find(n);
    if (it != t->ops.end()) return &it->second;
  }
  return nullptr;
}

const RoutineOpInfo* TypeInfo::findRoutine(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->routines.find(n);
    if (it != t->routines.end()) return &it->second;
  }
  return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view n, Component* c, void*& owner) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) {
        // The field's accessor casts `owner` to the class that declared it, so the pointer must
        // come from the level where the field was found. On a miss `owner` is left unwritten.
        owner = c ? t->exact(c) : nullptr;
        return &f;
      }
  return nullptr;
}

std::vector<std::pair<const FieldInfo*, const TypeInfo*>> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  // Collected as C, B, A for C derived from B derived from A; reversed to put A's fields first.
  std::reverse(chain.begin(), chain.end());
  std::vector<std::pair<const FieldInfo*, const TypeInfo*>> out;
  for (const TypeInfo* t : chain)
    for (const FieldInfo& f : t->fields) out.emplace_back(&f, t);
  return out;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::byName(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::registered() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t);
  // Hash map order is unspecified; sorting makes the list repeatable.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

void TypeRegistry::setName(TypeInfo& t, const std::string& name) {
  t.name = name;
  byName_[name] = &t;
}

}  // namespace engine
