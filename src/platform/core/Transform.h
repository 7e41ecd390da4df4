#pragma once
// Position, rotation and scale of a scene object, relative to its parent. World values are
// derived from the parent chain and cached; any change bumps changeStamp() of the transform and
// of everything under it, which is how physics knows which colliders to move. Setting a value
// a transform already has changes nothing and bumps nothing. A new parent also bumps
// hierarchyStamp() of the transform and everything under it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPos_; }
  Quaternion localRotation() const { return localRot_; }
  Vector3 localScale() const { return localScale_; }
  void setLocalPosition(Vector3 p);
  void setLocalRotation(Quaternion q);
  void setLocalScale(Vector3 s);
  void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg)); }
  Vector3 localEulerAngles() const { return localRot_.eulerAngles(); }

  Vector3 position() const;
  Quaternion rotation() const;
  /// World scale, ignoring shear from rotated non-uniform parents.
  Vector3 lossyScale() const;
  void setPosition(Vector3 p);
  void setRotation(Quaternion q);
  void setPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }
  /// Turns the forward axis toward a world point.
  void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
  void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
  /// Rotates by Euler degrees about the object's own axes.
  void rotate(Vector3 eulerDeg) {
    // Turning by nothing leaves the rotation exactly as it is (no renormalising drift).
    if (eulerDeg.x != 0.0f || eulerDeg.y != 0.0f || eulerDeg.z != 0.0f)
      setLocalRotation(localRot_ * Quaternion::euler(eulerDeg));
  }

  Transform* parent() const { return parent_; }
  Transform& root();
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void setParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  /// Finds a descendant by a slash-separated path of names ("Body/Head").
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& other) const;
  int siblingIndex() const;

  uint64_t changeStamp() const { return stamp_; }
  uint64_t hierarchyStamp() const { return hierarchyStamp_; }

 private:
  friend class GameObject;
  friend class World;
  void markDirty();
  void markReparented();
  void refresh() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPos_;
  Quaternion localRot_;
  Vector3 localScale_ = Vector3::one();
  mutable Vector3 worldPos_;
  mutable Quaternion worldRot_;
  mutable Vector3 worldScale_ = Vector3::one();
  mutable bool dirty_ = false;
  uint64_t stamp_ = 0;
  uint64_t hierarchyStamp_ = 0;
};

}  // namespace engine
