#pragma once
// The per-type registry: for every component type, its factory, its editable fields (what scene
// files may set) and its named operations (what messages, invocations, routines started by name
// and interface buttons call). A component is registered once, next to its class:
//
//   HALVIK_COMPONENT(Door) {
//     type.field("openAngle", &Door::openAngle);
//     type.op("Open", &Door::Open);
//     type.routine("TimeClose", &Door::TimeClose);
//   }
//
// Field types: bool, int, uint8_t (0..255), float, std::string, Vector2, Vector3, Quaternion, Color, Rect,
// LayerMask, enums declared with HALVIK_ENUM, option groups declared with HALVIK_STRUCT,
// std::vector of any of these, Ref<GameObject> (an object of the scene or a template) and
// Ref<SomeComponent>, plus asset types that specialise FieldTraits (see platform/render).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"
#include "platform/math/Color.h"
#include "platform/math/LayerMask.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"

namespace engine {

class Component;
class GameObject;
class TypeInfo;

enum class FieldKind {
  Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, Rect, LayerMask,
  Enum, Struct, List, ObjectRef, ComponentRef, Custom,
  Byte  // uint8_t: an integer 0..255
};

struct FieldInfo;

/// Describes how a value of some type is stored, so the scene loader can write it.
struct TypeDesc {
  FieldKind kind = FieldKind::Int;
  std::string name;  // for error lines: "float", "AIType", "list of Vector3"
  // Enum
  std::vector<std::pair<std::string, int64_t>> enumValues;
  void (*setEnum)(void* field, int64_t value) = nullptr;
  int64_t (*getEnum)(const void* field) = nullptr;
  // Struct
  std::vector<FieldInfo>* structFields = nullptr;
  // List
  const TypeDesc* element = nullptr;
  size_t (*listSize)(const void* list) = nullptr;
  void (*listResize)(void* list, size_t n) = nullptr;
  void* (*listAt)(void* list, size_t i) = nullptr;
  // ComponentRef: stores `c` when it is of the wanted type; false otherwise.
  bool (*assignComponent)(void* field, Component* c) = nullptr;
  Component* (*readComponent)(const void* field) = nullptr;
  const std::type_info* componentType = nullptr;
  // Custom (assets): parse a string written in a scene file. `error` says why it failed.
  std::function<bool(void* field, const std::string& text, std::string& error)> parseText;
  std::string customKind;  // "AudioClip", "Texture", "Mesh", ...
  // Custom (assets): store an asset that is already in memory (an asset bundle's mesh, say);
  // `asset` must be of the field's customKind. Null for custom types that are not assets.
  std::function<void(void* field, std::shared_ptr<const void> asset)> assignAsset;
};

/// One editable field of a component or option group.
struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  void* (*address)(void* owner, const void* memberPtr) = nullptr;
  std::shared_ptr<const void> memberPtr;  // the pointer-to-member, type-erased
  void* addressIn(void* owner) const { return address(owner, memberPtr.get()); }
};

template <class T, class Enable = void>
struct FieldTraits;  // specialised below and by asset types

template <class T>
const TypeDesc& typeDescOf() {
  return FieldTraits<T>::desc();
}

template <class C, class M>
FieldInfo makeField(std::string name, M C::*mp) {
  FieldInfo f;
  f.name = std::move(name);
  f.type = &typeDescOf<M>();
  f.memberPtr = std::make_shared<M C::*>(mp);
  f.address = [](void* owner, const void* p) -> void* {
    auto member = *static_cast<M C::* const*>(p);
    return &(static_cast<C*>(owner)->*member);
  };
  return f;
}

/// Registers fields of a plain option group (HALVIK_STRUCT).
template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(std::vector<FieldInfo>& fields) : fields_(fields) {}
  template <class M>
  StructBuilder& field(std::string name, M S::*mp) {
    fields_.push_back(makeField<S>(std::move(name), mp));
    return *this;
  }

 private:
  std::vector<FieldInfo>& fields_;
};

// ---- basic field traits -------------------------------------------------------------------
#define HALVIK_BASIC_FIELD(T, K, N)                 \
  template <>                                       \
  struct FieldTraits<T> {                           \
    static const TypeDesc& desc() {                 \
      static const TypeDesc d = [] {                \
        TypeDesc t;                                 \
        t.kind = FieldKind::K;                      \
        t.name = N;                                 \
        return t;                                   \
      }();                                          \
      return d;                                     \
    }                                               \
  };
HALVIK_BASIC_FIELD(bool, Bool, "bool")
HALVIK_BASIC_FIELD(int, Int, "int")
HALVIK_BASIC_FIELD(uint8_t, Byte, "byte")
HALVIK_BASIC_FIELD(float, Float, "float")
HALVIK_BASIC_FIELD(std::string, String, "string")
HALVIK_BASIC_FIELD(Vector2, Vector2, "Vector2")
HALVIK_BASIC_FIELD(Vector3, Vector3, "Vector3")
HALVIK_BASIC_FIELD(Quaternion, Quaternion, "Quaternion")
HALVIK_BASIC_FIELD(Color, Color, "Color")
HALVIK_BASIC_FIELD(Rect, Rect, "Rect")
HALVIK_BASIC_FIELD(LayerMask, LayerMask, "LayerMask")
HALVIK_BASIC_FIELD(Ref<GameObject>, ObjectRef, "object")
#undef HALVIK_BASIC_FIELD

template <class T>
struct FieldTraits<std::vector<T>> {
  static const TypeDesc& desc() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = FieldKind::List;
      t.element = &typeDescOf<T>();
      t.name = "list of " + t.element->name;
      t.listSize = [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); };
      t.listResize = [](void* l, size_t n) { static_cast<std::vector<T>*>(l)->resize(n); };
      t.listAt = [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(l))[i]; };
      return t;
    }();
    return d;
  }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const TypeDesc& desc() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = FieldKind::ComponentRef;
      t.name = "component reference";
      t.componentType = &typeid(T);
      t.assignComponent = [](void* f, Component* c) {
        T* typed = c ? dynamic_cast<T*>(c) : nullptr;
        if (c && !typed) return false;
        *static_cast<Ref<T>*>(f) = Ref<T>(typed);
        return true;
      };
      t.readComponent = [](const void* f) -> Component* { return static_cast<const Ref<T>*>(f)->get(); };
      return t;
    }();
    return d;
  }
};

/// Declares the names of an enum's values for scene files: HALVIK_ENUM(AIType, {{"wander", AIType::wander}}).
template <class E>
struct EnumNames;

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc& desc() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = FieldKind::Enum;
      t.name = EnumNames<E>::typeName();
      for (auto& [n, v] : EnumNames<E>::values()) t.enumValues.emplace_back(n, static_cast<int64_t>(v));
      t.setEnum = [](void* f, int64_t v) { *static_cast<E*>(f) = static_cast<E>(v); };
      t.getEnum = [](const void* f) { return static_cast<int64_t>(*static_cast<const E*>(f)); };
      return t;
    }();
    return d;
  }
};

#define HALVIK_ENUM(E, ...)                                                          \
  template <>                                                                        \
  struct engine::EnumNames<E> {                                                      \
    static const char* typeName() { return #E; }                                     \
    static const std::vector<std::pair<std::string, E>>& values() {                  \
      static const std::vector<std::pair<std::string, E>> v = __VA_ARGS__;           \
      return v;                                                                      \
    }                                                                                \
  };

/// Declares an option group's fields: HALVIK_STRUCT(AISettings) { s.field("speed", &AISettings::speed); }
template <class S>
struct StructFields {
  static constexpr bool declared = false;
};

template <class S>
struct FieldTraits<S, std::enable_if_t<std::is_class_v<S> && StructFields<S>::declared>> {
  static const TypeDesc& desc() {
    static const TypeDesc d = [] {
      TypeDesc t;
      t.kind = FieldKind::Struct;
      t.name = StructFields<S>::typeName();
      static std::vector<FieldInfo> fields;
      StructBuilder<S> b(fields);
      StructFields<S>::declare(b);
      t.structFields = &fields;
      return t;
    }();
    return d;
  }
};

#define HALVIK_STRUCT(S)                                \
  template <>                                           \
  struct engine::StructFields<S> {                      \
    static constexpr bool declared = true;              \
    static const char* typeName() { return #S; }        \
    static void declare(engine::StructBuilder<S>& s);   \
  };                                                    \
  inline void engine::StructFields<S>::declare([[maybe_unused]] engine::StructBuilder<S>& s)

// ---- operations ---------------------------------------------------------------------------

/// A named operation: callable with no argument or with one Value.
struct OpInfo {
  std::string name;
  int arity = 0;  // 0 or 1
  // Returns false (and fills `error`) when the argument cannot be converted.
  std::function<bool(Component&, const Value&, std::string& error)> call;
};

struct RoutineOpInfo {
  std::string name;
  std::function<bool(Component&, const Value&, Routine& out, std::string& error)> make;
};

namespace detail {
template <class A>
struct ArgConvert {
  using T = std::remove_cvref_t<A>;
  static bool get(const Value& v, T& out) {
    if constexpr (std::is_same_v<T, float>) {
      if (auto f = v.getIf<float>()) return out = *f, true;
      if (auto i = v.getIf<int>()) return out = static_cast<float>(*i), true;
      return false;
    } else if constexpr (std::is_same_v<T, int>) {
      if (auto i = v.getIf<int>()) return out = *i, true;
      if (auto f = v.getIf<float>()) return out = static_cast<int>(*f), true;
      return false;
    } else if constexpr (std::is_same_v<T, bool>) {
      if (auto b = v.getIf<bool>()) return out = *b, true;
      return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (auto s = v.getIf<std::string>()) return out = *s, true;
      return false;
    } else if constexpr (std::is_same_v<T, Ref<GameObject>>) {
      if (auto o = v.getIf<Ref<GameObject>>()) return out = *o, true;
      return false;
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
      if (auto c = v.getIf<Ref<Component>>()) {
        out = dynamic_cast<T>(c->get());
        return out != nullptr;
      }
      return false;
    } else if constexpr (std::is_same_v<T, GameObject*>) {
      if (auto o = v.getIf<Ref<GameObject>>()) return out = o->get(), out != nullptr;
      return false;
    } else {
      if (auto r = v.recordIf<T>()) return out = *r, true;
      return false;
    }
  }
};
}  // namespace detail

/// Hash for maps keyed by std::string that are searched with std::string_view.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

class TypeInfo {
 public:
  std::string name;  // registered name ("" for unregistered helper components)
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;  // registered base class, whose fields and ops are inherited
  Component* (*create)() = nullptr;
  Component* (*clone)(const Component&) = nullptr;
  void* (*exact)(Component*) = nullptr;  // the component as a pointer to its registered class
  uint32_t hooks = 0;                    // HookBits overridden by the type
  std::vector<FieldInfo> fields;
  StringMap<OpInfo> ops;
  StringMap<RoutineOpInfo> routines;

  /// Finds an operation here or in a registered base.
  const OpInfo* findOp(std::string_view n) const;
  const RoutineOpInfo* findRoutine(std::string_view n) const;
  /// Finds a field here or in a registered base; `owner` receives the pointer to pass to it.
  const FieldInfo* findField(std::string_view n, Component* c, void*& owner) const;
  /// All fields, base classes first.
  std::vector<std::pair<const FieldInfo*, const TypeInfo*>> allFields() const;
};

/// Builder handed to a HALVIK_COMPONENT body.
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  template <class M>
  TypeBuilder& field(std::string n, M C::*mp) {
    t_.fields.push_back(makeField<C>(std::move(n), mp));
    return *this;
  }
  template <class B>
  TypeBuilder& inherits();

  TypeBuilder& op(const std::string& n, void (C::*fn)()) {
    t_.ops[n] = OpInfo{n, 0, [fn](Component& c, const Value&, std::string&) {
                         (static_cast<C&>(c).*fn)();
                         return true;
                       }};
    return *this;
  }
  template <class A>
  TypeBuilder& op(const std::string& n, void (C::*fn)(A)) {
    t_.ops[n] = OpInfo{n, 1, [fn, n](Component& c, const Value& v, std::string& err) {
                         std::remove_cvref_t<A> a{};
                         if (!detail::ArgConvert<A>::get(v, a)) {
                           err = "operation " + n + " cannot take an argument of kind " + v.kindName();
                           return false;
                         }
                         (static_cast<C&>(c).*fn)(a);
                         return true;
                       }};
    return *this;
  }
  TypeBuilder& routine(const std::string& n, Routine (C::*fn)()) {
    t_.routines[n] = RoutineOpInfo{n, [fn](Component& c, const Value&, Routine& out, std::string&) {
                                     out = (static_cast<C&>(c).*fn)();
                                     return true;
                                   }};
    return *this;
  }
  template <class A>
  TypeBuilder& routine(const std::string& n, Routine (C::*fn)(A)) {
    t_.routines[n] = RoutineOpInfo{n, [fn, n](Component& c, const Value& v, Routine& out, std::string& err) {
                                     std::remove_cvref_t<A> a{};
                                     if (!detail::ArgConvert<A>::get(v, a)) {
                                       err = "routine " + n + " cannot take an argument of kind " + v.kindName();
                                       return false;
                                     }
                                     out = (static_cast<C&>(c).*fn)(a);
                                     return true;
                                   }};
    return *this;
  }

 private:
  TypeInfo& t_;
};

/// Every component type known to the engine, by C++ type and by registered name.
class TypeRegistry {
 public:
  static TypeRegistry& instance();
  /// The TypeInfo of C, created on first use (hooks, factory and clone filled in).
  template <class C>
  TypeInfo& of();
  const TypeInfo* byName(std::string_view name) const;
  std::vector<const TypeInfo*> registered() const;
  void setName(TypeInfo& t, const std::string& name);

 private:
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
  StringMap<TypeInfo*> byName_;
};

}  // namespace engine
