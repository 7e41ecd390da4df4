#pragma once
// Rotations as unit quaternions. Euler angles are in degrees: pitch about X, yaw about Y,
// roll about Z, applied roll first, then pitch, then yaw (q = yaw * pitch * roll).
#include <ostream>

#include "platform/math/Vector.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion euler(float pitchDeg, float yawDeg, float rollDeg);
  static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
  static Quaternion angleAxis(float deg, Vector3 axis);
  /// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
  /// A zero `forward` gives the identity.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion fromToRotation(Vector3 from, Vector3 to);
  static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Angle in degrees between two rotations.
  static float angle(Quaternion a, Quaternion b);
  /// Spherical blend with t clamped to 0..1.
  static Quaternion slerp(Quaternion a, Quaternion b, float t);
  /// Normalised linear blend with t clamped to 0..1.
  static Quaternion lerp(Quaternion a, Quaternion b, float t);
  /// Turns `from` toward `to` by at most `maxDegrees`.
  static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const;
  /// Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;

  Quaternion operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
  /// Equal when the quaternions' dot product exceeds 0.999999 (as the engine compares them).
  bool operator==(Quaternion o) const { return dot(*this, o) > 0.999999f; }
  bool operator!=(Quaternion o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine
