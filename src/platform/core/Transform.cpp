/*
 * World poses are computed lazily. Setters write local values and mark the subtree dirty, and the
 * world getters call refresh(), which brings the parent chain up to date before combining it with
 * the local values. World setters work the other way, turning a world value into one relative to
 * the parent. Both kinds of stamp are drawn from one counter shared by every transform, so a later
 * change has the larger stamp.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"

namespace engine {

namespace {
uint64_t g_stampCounter = 0;

// Bit for bit: a value that only compares equal (-0 and 0) is still a change.
template <class T>
bool same(const T& a, const T& b) {
  // Identical NaN bits also count as the same value, where == would report a change on each set.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// Walks the whole subtree even where it is already dirty, because each change needs a fresh stamp.
void Transform::markDirty() {
  dirty_ = true;
  stamp_ = ++g_stampCounter;
  for (Transform* c : children_) c->markDirty();
}

void Transform::markReparented() {
  hierarchyStamp_ = ++g_stampCounter;
  for (Transform* c : children_) c->markReparented();
}

// A parent at (10,0,0) with scale 2 and no rotation puts a child at local (1,0,0) at world
// (12,0,0).
void Transform::refresh() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->refresh();
    worldRot_ = parent_->worldRot_ * localRot_;
    worldScale_ = Vector3::scale(parent_->worldScale_, localScale_);
    worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Vector3::scale(parent_->worldScale_, localPos_);
  } else {
    worldRot_ = localRot_;
    worldScale_ = localScale_;
    worldPos_ = localPos_;
  }
  dirty_ = false;
}

void Transform::setLocalPosition(Vector3 p) {
  if (same(p, localPos_)) return;
  localPos_ = p;
  markDirty();
}
void Transform::setLocalRotation(Quaternion q) {
  // The stored rotation is normalised, so the comparison has to use the normalised input.
  q = q.normalized();
  if (same(q, localRot_)) return;
  localRot_ = q;
  markDirty();
}
void Transform::setLocalScale(Vector3 s) {
  if (same(s, localScale_)) return;
  localScale_ = s;
  markDirty();
}

Vector3 Transform::position() const {
  refresh();
  return worldPos_;
}
Quaternion Transform::rotation() const {
  refresh();
  return worldRot_;
}
Vector3 Transform::lossyScale() const {
  refresh();
  return worldScale_;
}

// An axis with zero scale gives 0 instead of an infinity or NaN that would spread to the children.
static Vector3 divideScale(Vector3 v, Vector3 s) {
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Transform::setPosition(Vector3 p) {
  if (parent_) p = divideScale(parent_->rotation().inverse() * (p - parent_->position()), parent_->lossyScale());
  setLocalPosition(p);
}

void Transform::setRotation(Quaternion q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

Vector3 Transform::transformPoint(Vector3 local) const {
  refresh();
  return worldPos_ + worldRot_ * Vector3::scale(worldScale_, local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
  refresh();
  return divideScale(worldRot_.inverse() * (world - worldPos_), worldScale_);
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 d = worldPoint - position();
  // Closer than 1e-6 units there is no usable direction, so the rotation stays.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::lookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Refuse cycles: a transform cannot go under its own descendant.
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;
  // The world pose must be read before the links change; afterwards it would be derived from the
  // new parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localRot_ = (parent_->rotation().inverse() * wr).normalized();
      localScale_ = divideScale(ws, parent_->lossyScale());
      localPos_ = divideScale(parent_->rotation().inverse() * (wp - parent_->position()), parent_->lossyScale());
    } else {
      localPos_ = wp;
      localRot_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local values stay the same, since the world pose now comes from another
  // parent.
  markDirty();
  markReparented();
  owner_->onParentChanged();
}

// An empty path returns this transform. At each level the first child with the name is taken,
// without trying a later namesake if the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace engine
