#pragma once
// Handles to scene objects and components that never dangle.
//
// Every GameObject and Component carries a shared "life" token. A Ref<T> keeps the token and a
// raw pointer; once the target is destroyed (at the end of the frame of its destruction) the
// token is marked dead and the Ref reads as absent. Holding a Ref to a destroyed object is
// normal and safe; dereferencing an absent Ref is a programming error (asserted).
#include <cassert>
#include <cstddef>
#include <memory>

namespace engine {

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

/// Base of everything a Ref can point to: owns the life token.
class Object {
 public:
  Object() : life_(std::make_shared<detail::Life>()) {}
  // Copies (template instantiation) get a fresh identity.
  Object(const Object&) : life_(std::make_shared<detail::Life>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }

  bool alive() const { return life_->alive; }
  const std::shared_ptr<detail::Life>& lifeToken() const { return life_; }

 protected:
  void markDead() { life_->alive = false; }

 private:
  std::shared_ptr<detail::Life> life_;
  friend class World;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {  // NOLINT(google-explicit-constructor): a raw pointer reads as a handle
    if (p) life_ = static_cast<const Object*>(p)->lifeToken();
  }
  Ref(T& r) : Ref(&r) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.rawPointer()), life_(o.lifeToken()) {}

  /// True while the target exists.
  bool valid() const { return life_ && life_->alive; }
  explicit operator bool() const { return valid(); }
  /// The target, or nullptr once destroyed.
  T* get() const { return valid() ? ptr_ : nullptr; }
  T* operator->() const {
    assert(valid() && "dereferencing an absent handle");
    return ptr_;
  }
  T& operator*() const {
    assert(valid() && "dereferencing an absent handle");
    return *ptr_;
  }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  /// Two handles are equal when both are absent or both name the same live target.
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const { return !valid(); }
  bool operator==(const T* p) const { return get() == p; }

  // For conversions between handle types; game code uses get().
  T* rawPointer() const { return ptr_; }
  const std::shared_ptr<detail::Life>& lifeToken() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

/// Handle of a derived type from a handle of a base type, absent when the target is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
