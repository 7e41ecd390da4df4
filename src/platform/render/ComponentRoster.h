#pragma once
// The list of components of one kind that an engine subsystem drives (renderers, lights,
// animators, audio sources, interface controls). A component joins when it wakes and leaves
// when it is destroyed (System::componentDestroyed); inactive or disabled members stay listed
// and are skipped by the subsystem, so enabling one again costs nothing. Order is the order
// of waking, which is creation order for scene loads and instantiation.
// Engine moments: none of its own. Messages: none. Routines: none.
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

template <class T>
class ComponentRoster {
 public:
  void add(T& c) {
    if (index_.emplace(static_cast<const Component*>(&c), items_.size()).second) items_.push_back(&c);
  }
  /// False when `c` was not listed. Constant time: the slot is emptied and the list closes up
  /// later, so unloading a scene of thousands of members stays linear.
  bool remove(const Component& c) {
    auto it = index_.find(&c);
    if (it == index_.end()) return false;
    items_[it->second] = nullptr;
    index_.erase(it);
    ++holes_;
    return true;
  }
  bool contains(const Component& c) const { return index_.count(&c) != 0; }
  /// The members in the order they joined.
  const std::vector<T*>& items() const {
    compact();
    return items_;
  }
  /// Calls f(T&) for every listed member that is active and enabled. Members that join during
  /// the walk (an object instantiated by a callback) wait for the next walk.
  template <class F>
  void forEachActive(F&& f) {
    compact();
    const size_t n = items_.size();
    for (size_t i = 0; i < n && i < items_.size(); ++i)
      if (items_[i] && items_[i]->isActiveAndEnabled()) f(*items_[i]);
  }

 private:
  void compact() const {
    if (!holes_) return;
    size_t out = 0;
    for (T* p : items_)
      if (p) {
        index_[static_cast<const Component*>(p)] = out;
        items_[out++] = p;
      }
    items_.resize(out);
    holes_ = 0;
  }
  mutable std::vector<T*> items_;
  mutable std::unordered_map<const Component*, size_t> index_;
  mutable size_t holes_ = 0;
};

}  // namespace engine
