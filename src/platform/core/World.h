#pragma once
// The World owns every scene object, template and engine subsystem, and runs the frame:
//
//  1. game time advances by dt;
//  2. zero or more fixed physics steps (accumulator): fixedUpdate hooks, the simulation, trigger
//     and collision reports, then routines waiting for the physics step;
//  3. input latches the frame's key, pointer and on-screen control state;
//  4. start hooks of components not started yet;
//  5. update hooks;
//  6. due timed routines and invocations;
//  7. navigation agents advance;
//  8. animation controllers evaluate;
//  9. lateUpdate hooks;
// 10. rendering and the interface pass (onGUI hooks; button clicks resolve here);
// 11. routines waiting for the end of the frame;
// 12. pending destructions, then a pending scene load; then settings are committed.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/System.h"

namespace engine {

class Input;
class Gui;
class SettingsStore;
class Application;
class Backend;

struct Time {
  double time = 0;               // game time in seconds since the World started
  float deltaTime = 0;           // this frame's dt (the fixed step inside physics steps)
  float fixedDeltaTime = 0.02f;  // physics step length, s
  double fixedTime = 0;          // game time of the last physics step
  int64_t frameCount = 0;        // number of the current frame (1 during the first step)
  int maxPhysicsStepsPerFrame = 8;
};

struct WorldOptions {
  std::filesystem::path dataDir;  // settings store folder; empty = in-memory store
  uint64_t seed = 1;              // random generator seed
  bool headless = true;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Runs one frame of `dt` seconds (see the order above).
  void step(float dt);
  /// Runs frames of `dt` until `seconds` of game time have passed or the application quits.
  void run(double seconds, float dt);

  // ---- objects ----
  GameObject& createObject(std::string name = "GameObject");
  /// Clones a hierarchy (scene object or template). The clone's root is named after the
  /// original followed by "(Clone)"; handles between objects of the hierarchy are redirected
  /// to their copies. It wakes before this call returns; it starts later.
  GameObject& instantiate(const GameObject& original);
  GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation);
  GameObject& instantiate(const GameObject& original, Transform* parent);
  /// Destroys at the end of this frame (or after `delay` seconds of game time).
  void destroy(GameObject& obj, float delay = 0);
  void destroy(Component& c);
  void dontDestroyOnLoad(GameObject& obj);

  /// A template (prototype) object, kept by name in the library; never woken, never found by
  /// scene searches; instantiate() clones it.
  GameObject& createTemplate(const std::string& name);
  GameObject* findTemplate(std::string_view name) const;
  void removeTemplate(std::string_view name);

  // ---- searches (active, not destroyed, not templates; creation order) ----
  GameObject* find(std::string_view name) const;
  std::vector<GameObject*> findWithTag(std::string_view tag) const;
  GameObject* findWithTagFirst(std::string_view tag) const;
  /// Every active scene object, in creation order.
  std::vector<GameObject*> activeObjects() const;
  /// Components of type T on active objects, in creation order of their objects.
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->isTemplate_ || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      for (auto& c : o->components_)
        if (!c->destroyPending_)
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* findObjectOfType() const {
    for (auto& o : objects_) {
      if (o->isTemplate_ || o->destroyPending_ || !o->activeInHierarchy_) continue;
      for (auto& c : o->components_)
        if (!c->destroyPending_)
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  // ---- services ----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  SceneManager& scenes() { return scenes_; }
  SettingsStore& settings() { return *settings_; }
  Input& input() { return *input_; }
  Gui& gui() { return *gui_; }
  Application& application() { return *app_; }
  Backend& backend() { return *backend_; }
  void setBackend(std::unique_ptr<Backend> b);
  const WorldOptions& options() const { return options_; }

  bool isLoading() const { return scenes_.isLoading(); }
  bool isQuitting() const;
  /// Runs the application-quit hooks once (the runner calls it before the World goes away).
  void quitNow();

  template <class S>
  S& system() {
    const std::size_t slot = systemSlot<S>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<S&>(*systemSlots_[slot]);
    auto s = std::make_unique<S>(*this);  // its constructor may ask for other systems
    S& ref = *s;
    if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = s.get();
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class S>
  S* findSystem() const {
    const std::size_t slot = systemSlot<S>();
    return slot < systemSlots_.size() ? static_cast<S*>(systemSlots_[slot]) : nullptr;
  }
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

  /// Objects and components created between beginBatch and endBatch wake together at
  /// endBatch, in creation order (scene loading and instantiation use this).
  void beginBatch();
  void endBatch();

  size_t objectCount() const { return objects_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend struct detail::RoutineTask;

  enum HookList { kListUpdate, kListFixed, kListLate, kListGui, kListCount };

  void registerComponent(Component& c);
  void unregisterComponent(Component& c);
  void setActiveAndEnabled(Component& c, bool on);
  void wakeComponent(Component& c);
  void wakeObject(GameObject& o);
  void runStarts();
  template <class F>
  void runList(HookList l, F&& call);
  void compactLists();
  void destroyNow(GameObject& obj);
  void freeDeadObjects();
  bool deadObjects_ = false;  // objects_ holds dead objects since the last freeDeadObjects()
  void destroyComponentNow(Component& c);
  void flushDestructions();
  void unloadScene();
  void notifySceneLoaded();
  GameObject& cloneHierarchy(const GameObject& src, Transform* parent,
                             std::vector<std::pair<const GameObject*, GameObject*>>& map);

  // routines and invocations
  RoutineHandle startTask(Component& owner, Routine r, std::string name);
  void resumeTasks(WaitKind kind);
  void resumeTask(const std::shared_ptr<detail::RoutineTask>& t);
  void stopTask(detail::RoutineTask& t);
  void stopTasksOf(Component& c, std::string_view name = {});
  void compactTasks();
  struct Invocation {
    Component* owner;
    Ref<Component> ref;
    std::string op;
    double due;
    float period;  // <= 0: once
    int64_t scheduledFrame;
    bool cancelled = false;
  };
  void runInvocations();

  WorldOptions options_;
  Time time_;
  double physicsAccumulator_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::map<std::string, GameObject*, std::less<>> templates_;
  uint64_t nextCreationIndex_ = 1;
  std::vector<Component*> lists_[kListCount];
  bool listsDirty_ = false;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  struct DelayedDestroy {
    Ref<GameObject> obj;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  int batchDepth_ = 0;
  std::vector<GameObject*> batchObjects_;

  std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
  int64_t physicsStepCount_ = 0;
  uint64_t nextTaskId_ = 1;
  std::vector<Invocation> invocations_;

  SceneManager scenes_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Gui> gui_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<Backend> backend_;
  std::vector<std::unique_ptr<System>> systems_;
  // Systems are asked for many times a frame (every query, many components): each kind has a
  // slot of its own, numbered once per process, instead of a lookup by type name.
  static std::size_t nextSystemSlot();
  template <class S>
  static std::size_t systemSlot() {
    static const std::size_t slot = nextSystemSlot();
    return slot;
  }
  std::vector<System*> systemSlots_;
  bool quitHooksRan_ = false;
};

}  // namespace engine
