#pragma once
// A node of the scene: name, tag, layer, active flag, transform and components.
// Objects are made by World::createObject / World::instantiate and removed by World::destroy
// (which takes effect at the end of the frame); nothing is freed by hand.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  /// "Untagged" unless set.
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation wakes and enables the hierarchy's components; deactivation disables them and
  /// stops their routines.
  void setActive(bool a);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  /// A template (prototype) object: never woken, never found by scene searches.
  bool isTemplate() const { return isTemplate_; }
  /// True from World::destroy until the object is gone at the end of the frame.
  bool isDestroyPending() const { return destroyPending_; }

  /// Adds a component; on an active object it wakes (and is enabled) at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), TypeRegistry::instance().of<T>());
    return ref;
  }
  /// Adds a component of a registered type by its type info (the scene loader's way).
  Component& addComponent(const TypeInfo& type);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyPending_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyPending_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First match on this object or a descendant (depth first); inactive descendants are skipped
  /// unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (auto* t = getComponent<T>()) return t;
    for (Transform* ch : transform_.children()) {
      GameObject& g = ch->gameObject();
      if (!includeInactive && !g.activeInHierarchy()) continue;
      if (auto* t = g.getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the named operation on every component of this object. With requireReceiver, a
  /// message nobody answers logs an error naming the message and the object. Inactive objects
  /// receive nothing. Returns whether some component answered.
  bool sendMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = false);
  /// The same for this object and each of its ancestors.
  bool sendMessageUpwards(std::string_view name, const Value& arg = {}, bool requireReceiver = false);
  /// The same for this object and all its descendants.
  bool broadcastMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = false);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& w, std::string name);

  Component& attach(std::unique_ptr<Component> c, const TypeInfo& type);
  bool deliver(std::string_view name, const Value& arg);
  void onParentChanged();
  void refreshActive(bool wakeAllowed);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) {
    for (auto* c : getComponents<T>()) out.push_back(c);
    for (Transform* ch : transform_.children()) {
      GameObject& g = ch->gameObject();
      if (includeInactive || g.activeInHierarchy()) g.collectInChildren<T>(out, includeInactive);
    }
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool destroyPending_ = false;
  bool survivesLoad_ = false;
  bool awoken_ = false;
  uint64_t creationIndex_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
