#pragma once
// The list of components of one kind that an engine subsystem drives (renderers, lights,
// animators, audio sources, interface controls). A component joins when it wakes and leaves
// when it is destroyed (System::componentDestroyed); inactive or disabled members stay listed
// and are skipped by the subsystem, so enabling one again costs nothing. Order is the order
// of waking, which is creation order for scene loads and instantiation.
// Engine moments: none of its own. Messages: none. Routines: none.
#include <unordered_set>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

template <class T>
class ComponentRoster {
 public:
  void add(T& c) {
    if (index_.insert(static_cast<const Component*>(&c)).second) items_.push_back(&c);
  }
  /// False when `c` was not listed.
  bool remove(const Component& c) {
    if (!index_.erase(&c)) return false;
    for (size_t i = 0; i < items_.size(); ++i)
      if (static_cast<const Component*>(items_[i]) == &c) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    return true;
  }
  bool contains(const Component& c) const { return index_.count(&c) != 0; }
  const std::vector<T*>& items() const { return items_; }
  /// Calls f(T&) for every listed member that is active and enabled. Members that join during
  /// the walk (an object instantiated by a callback) wait for the next walk.
  template <class F>
  void forEachActive(F&& f) {
    const size_t n = items_.size();
    for (size_t i = 0; i < n && i < items_.size(); ++i)
      if (items_[i]->isActiveAndEnabled()) f(*items_[i]);
  }

 private:
  std::vector<T*> items_;
  std::unordered_set<const Component*> index_;
};

}  // namespace engine
