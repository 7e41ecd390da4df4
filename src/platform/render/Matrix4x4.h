#pragma once
// A 4x4 transform matrix (column vectors, stored column-major as OpenGL wants it), used for the
// world matrices of the draw list and camera projections.
// Engine moments: none (plain math). Messages: none. Routines: none.
#include <array>

#include "platform/math/Quaternion.h"

namespace engine {

struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

  static Matrix4x4 identity() { return {}; }
  /// Translation, then rotation, then scale, applied to a point as T * R * S.
  static Matrix4x4 trs(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r;
    const Vector3 axes[3] = {rotation * Vector3::right() * scale.x, rotation * Vector3::up() * scale.y,
                             rotation * Vector3::forward() * scale.z};
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) r.at(row, c) = axes[c][row];
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
  }
  Matrix4x4 operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
      for (int c = 0; c < 4; ++c) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  Vector3 multiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
  }
  Vector3 multiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
  }
  Vector3 translation() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
};

}  // namespace engine
