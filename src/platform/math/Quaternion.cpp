/*
 * Builds unit rotations from angles, axes or directions, applies them to vectors, and blends or
 * limits turns between them. Builders normalise their input and give the identity when it has no
 * direction. The blends compare two quaternions by dot product, whose sign tells whether both lie
 * on the same side, since q and -q are one rotation. Stepwise turning measures the angle first,
 * then hands a fraction of it to the spherical blend.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Quaternion::euler(float pitchDeg, float yawDeg, float rollDeg) {
  // yaw * pitch * roll; a turn of 0 is the identity, so a character's yaw alone costs one turn.
  Quaternion q = angleAxis(yawDeg, Vector3::up());
  if (pitchDeg != 0.0f) q = q * angleAxis(pitchDeg, Vector3::right());
  if (rollDeg != 0.0f) q = q * angleAxis(rollDeg, Vector3::forward());
  return q;
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // Quaternions store half the turn: 90 degrees about Y gives (0, 0.707, 0, 0.707).
  float half = deg * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(dot(*this, *this));
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  // Holds only for a unit quaternion; any other length distorts the vector.
  Vector3 t = Vector3::cross(q, v) * 2.0f;
  return v + t * w + Vector3::cross(q, t);
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Looking straight along `up`: pick any perpendicular right vector.
    r = Vector3::cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::right(), f);
  }
  // The cross product is shorter than 1 unless up is a unit vector perpendicular to f; u needs no
  // such step.
  r = r.normalized();
  Vector3 u = Vector3::cross(f, r);
  // Rotation matrix with columns r, u, f to quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be large, so s stays away from zero.
  // Facing (0, 0, -1) gives trace -1 and m11 = 1, so the third branch has s = 4 and yields (0, 1,
  // 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite vectors make both the cross product and 1 + d vanish, so take a half turn about any
  // perpendicular; the second try serves vectors along X.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::cross(a, b);
  // This is the half-angle quaternion times 2cos(half), so normalising replaces trigonometry: X to
  // Y gives (0, 0, 1, 1) before scaling.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  // Differences under about 0.16 degrees read as 0, which makes rotateTowards finish on its
  // target.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
  t = mathf::clamp01(t);
  float d = dot(a, b);
  // Negating b keeps its rotation but takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Close rotations would divide by a sine near zero.
  if (d > 0.9995f) return lerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
  t = mathf::clamp01(t);
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float a = angle(from, to);
  // Also avoids dividing by zero below.
  if (a == 0.0f) return to;
  return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of q = yaw(Y) * pitch(X) * roll(Z).
  float sinPitch = 2.0f * (w * x - y * z);
  float pitch, yaw, roll;
  // At a pitch of 90 degrees up or down, yaw and roll turn about the same axis, so yaw takes the
  // whole turn.
  if (std::fabs(sinPitch) > 0.99999f) {
    pitch = std::copysign(kPi / 2.0f, sinPitch);
    yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    roll = 0.0f;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  }
  // Negative angles wrap: a pitch of -30 comes back as 330.
  return {mathf::repeatDegrees(pitch * kRad2Deg), mathf::repeatDegrees(yaw * kRad2Deg),
          mathf::repeatDegrees(roll * kRad2Deg)};
}

Vector3 Vector3::rotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitudeDelta) {
  float curMag = current.magnitude(), tgtMag = target.magnitude();
  float newMag = mathf::moveTowards(curMag, tgtMag, maxMagnitudeDelta);
  // Too short to have a direction, so move in a straight line instead.
  if (curMag < 1e-6f || tgtMag < 1e-6f) return moveTowards(current, target, maxMagnitudeDelta);
  Vector3 a = current / curMag, b = target / tgtMag;
  float ang = std::acos(mathf::clamp(dot(a, b), -1.0f, 1.0f));
  // The direction is reached, but the length may still be on its way.
  if (ang <= maxRadians) return b * newMag;
  Vector3 axis = cross(a, b);
  // Opposite directions have no cross product; any perpendicular axis will do.
  if (axis.sqrMagnitude() < 1e-12f) axis = cross(a, std::fabs(a.y) < 0.99f ? up() : right());
  Quaternion q = Quaternion::angleAxis(maxRadians * kRad2Deg, axis);
  return (q * a).normalized() * newMag;
}

}  // namespace engine
