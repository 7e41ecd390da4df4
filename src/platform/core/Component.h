#pragma once
// The base of every component. The engine calls a hook only on components whose type overrides
// it (it keeps one list per hook), so a component without a per-frame hook costs nothing per frame.
//
// When each hook runs (see ARCHITECTURE.md "One frame"):
//   awake        when the object joins an active hierarchy (scene load, instantiation, AddComponent,
//                first activation) — immediately, once.
//   onEnable     after awake, and whenever the component becomes enabled and active again.
//   start        once, at the start step of the first frame that begins after (or the frame in
//                which, if created during the physics step) it was created, before its first update.
//   fixedUpdate  every physics step, before the simulation.
//   update       every frame (step 5); lateUpdate after navigation and animation (step 9).
//   onGUI        in every interface pass (step 10).
//   onTrigger*/onCollisionEnter  after the physics step that produced them.
//   onDisable    when disabled or deactivated, and before onDestroy.
//   onDestroy    at the end of the frame of the destruction (World::isLoading()/isQuitting() tell why).
//   onSceneLoaded after a new scene's objects woke, before they start.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

enum HookBits : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookUpdate = 1u << 3,
  kHookFixedUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookOnGUI = 1u << 6,
  kHookTriggerEnter = 1u << 7,
  kHookTriggerStay = 1u << 8,
  kHookTriggerExit = 1u << 9,
  kHookCollisionEnter = 1u << 10,
  kHookOnDisable = 1u << 11,
  kHookOnDestroy = 1u << 12,
  kHookAppQuit = 1u << 13,
  kHookSceneLoaded = 1u << 14,
};

class Component : public Object {
 public:
  Component() = default;
  /// Copies are made by template instantiation: fields copy, engine bookkeeping starts fresh.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo& typeInfo() const { return *type_; }
  /// The registered type name ("" for unregistered helper components).
  const std::string& typeName() const { return type_->name; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  bool hasStarted() const { return started_; }
  /// Destroyed this frame: it goes at the end of the frame, and getComponent no longer finds it.
  bool isDestroyPending() const { return destroyPending_; }

  // ---- hooks (called by the engine; override what the component needs) ----
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onGUI() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}
  virtual void onSceneLoaded() {}

  // ---- routines and invocations ----
  /// Starts a routine; it runs synchronously up to its first wait.
  RoutineHandle startRoutine(Routine r);
  /// Starts a routine registered by name; logs an error and returns an empty handle when the
  /// type has no such routine.
  RoutineHandle startRoutine(std::string_view name, const Value& arg = {});
  void stopRoutine(RoutineHandle& h);
  /// Stops every routine registered by that name and started by name on this component.
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  /// Calls the named operation after `delay` seconds of game time.
  void invoke(std::string_view op, float delay);
  /// Calls the named operation after `delay`, then every `period` seconds until cancelled.
  void invokeRepeating(std::string_view op, float delay, float period);
  void cancelInvoke();
  void cancelInvoke(std::string_view op);
  bool isInvoking(std::string_view op) const;

  /// Calls a named operation of this component directly; false when it has none.
  bool callOperation(std::string_view op, const Value& arg = {});

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool activeAndEnabled_ = false;
  bool destroyPending_ = false;
  bool ticking_ = false;  // started and active-and-enabled: what the per-frame lists test
  bool startQueued_ = false;
  int slots_[4] = {-1, -1, -1, -1};
};

namespace detail {
template <class C>
constexpr uint32_t hooksOf() {
  uint32_t m = 0;
#define HALVIK_HOOK_BIT(fn, bit) \
  if constexpr (!std::is_same_v<decltype(&C::fn), decltype(&Component::fn)>) m |= bit;
  HALVIK_HOOK_BIT(awake, kHookAwake)
  HALVIK_HOOK_BIT(onEnable, kHookOnEnable)
  HALVIK_HOOK_BIT(start, kHookStart)
  HALVIK_HOOK_BIT(update, kHookUpdate)
  HALVIK_HOOK_BIT(fixedUpdate, kHookFixedUpdate)
  HALVIK_HOOK_BIT(lateUpdate, kHookLateUpdate)
  HALVIK_HOOK_BIT(onGUI, kHookOnGUI)
  HALVIK_HOOK_BIT(onTriggerEnter, kHookTriggerEnter)
  HALVIK_HOOK_BIT(onTriggerStay, kHookTriggerStay)
  HALVIK_HOOK_BIT(onTriggerExit, kHookTriggerExit)
  HALVIK_HOOK_BIT(onCollisionEnter, kHookCollisionEnter)
  HALVIK_HOOK_BIT(onDisable, kHookOnDisable)
  HALVIK_HOOK_BIT(onDestroy, kHookOnDestroy)
  HALVIK_HOOK_BIT(onApplicationQuit, kHookAppQuit)
  HALVIK_HOOK_BIT(onSceneLoaded, kHookSceneLoaded)
#undef HALVIK_HOOK_BIT
  return m;
}
}  // namespace detail

template <class C>
TypeInfo& TypeRegistry::of() {
  static_assert(std::is_base_of_v<Component, C>, "only components are registered");
  auto& slot = byType_[std::type_index(typeid(C))];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->type = std::type_index(typeid(C));
    slot->hooks = detail::hooksOf<C>();
    if constexpr (std::is_default_constructible_v<C>) slot->create = []() -> Component* { return new C(); };
    if constexpr (std::is_copy_constructible_v<C>)
      slot->clone = [](const Component& c) -> Component* { return new C(static_cast<const C&>(c)); };
    slot->exact = [](Component* c) -> void* { return static_cast<void*>(static_cast<C*>(c)); };
  }
  return *slot;
}

template <class C>
template <class B>
TypeBuilder<C>& TypeBuilder<C>::inherits() {
  static_assert(std::is_base_of_v<B, C>);
  t_.base = &TypeRegistry::instance().of<B>();
  return *this;
}

}  // namespace engine

/// Registers a component type under its class name (a plain identifier) with a table of fields,
/// operations and routines: HALVIK_COMPONENT(Door) { type.field("speed", &Door::speed); }
#define HALVIK_COMPONENT(C) HALVIK_COMPONENT_AS(C, C)
/// The same for a qualified class: HALVIK_COMPONENT_AS(engine::BoxCollider, BoxCollider).
#define HALVIK_COMPONENT_AS(C, Name)                                               \
  static void halvikDeclare_##Name(engine::TypeBuilder<C>& type);                  \
  [[maybe_unused]] static const bool halvikRegistered_##Name = [] {                \
    auto& info = engine::TypeRegistry::instance().of<C>();                         \
    engine::TypeRegistry::instance().setName(info, #Name);                         \
    engine::TypeBuilder<C> builder(info);                                          \
    halvikDeclare_##Name(builder);                                                 \
    return true;                                                                   \
  }();                                                                             \
  static void halvikDeclare_##Name([[maybe_unused]] engine::TypeBuilder<C>& type)
