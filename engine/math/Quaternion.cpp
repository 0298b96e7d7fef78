// Rotations in the engine's left-handed, Y-up frame. The quaternion algebra is GLM's; only the
// meaning of the axes and the Euler order are the engine's.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/math/Mathf.h"

namespace Engine::Quat {

namespace {
constexpr float kDotEqual = 1.0f - 1e-6f;

float WrapDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  // Tiny negatives wrap to just under 360, which may round to 360 as a float.
  const float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f;
}

// Half-angle form (1 + cos, sin * axis), exact except when a and b are nearly opposite.
Quaternion FromToNotOpposite(const Vector3& a, const Vector3& b) {
  const Vector3 c = glm::cross(a, b);
  const Quaternion q(1.0f + glm::dot(a, b), c.x, c.y, c.z);
  const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

Vector3 AnyOrthogonal(const Vector3& v) {
  Vector3 axis = glm::cross(v, kVectorRight);
  if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(v, kVectorUp);
  return glm::normalize(axis);
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return Identity();
  return glm::angleAxis(degrees * Mathf::kDeg2Rad, axis / len);
}

Quaternion Euler(float x, float y, float z) {
  // Z first, then X, then Y: the rightmost factor acts first.
  return AngleAxis(y, kVectorUp) * AngleAxis(x, kVectorRight) * AngleAxis(z, kVectorForward);
}

Quaternion Euler(const Vector3& degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 ToEuler(const Quaternion& q) {
  // M = Ry * Rx * Rz (row, column): M[1][2] = -sin x, M[0][2] = sin y cos x, M[2][2] = cos y cos x.
  const Quaternion n = Normalize(q);
  const double w = n.w, x = n.x, y = n.y, z = n.z;
  const double m00 = 1 - 2 * (y * y + z * z);
  const double m01 = 2 * (x * y - w * z);
  const double m02 = 2 * (x * z + w * y);
  const double m12 = 2 * (y * z - w * x);
  const double m20 = 2 * (x * z - w * y);
  const double m21 = 2 * (y * z + w * x);
  const double m22 = 1 - 2 * (x * x + y * y);
  const double cosX = std::sqrt(m02 * m02 + m22 * m22);
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kRad2Deg = 180.0 / kPi;
  double ex, ey, ez;
  if (cosX < 1e-5) {
    // Looking straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
    ex = m12 < 0 ? kPi / 2 : -kPi / 2;
    ey = std::atan2(-m20, m00);
    ez = 0.0;
  } else {
    ey = std::atan2(m02, m22);
    // Undo the yaw: Ry^T * M = Rx * Rz, whose first row is (cos z, -sin z, 0) at any pitch. Taking
    // z and x from it keeps the three angles consistent near the poles, where y alone is imprecise.
    const double cy = std::cos(ey), sy = std::sin(ey);
    ez = std::atan2(-(cy * m01 - sy * m21), cy * m00 - sy * m20);
    ex = std::atan2(-m12, sy * m02 + cy * m22);
  }
  return Vector3(WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float flen = glm::length(forward);
  if (flen < 1e-6f) return Identity();
  const Vector3 f = forward / flen;
  Vector3 right = glm::cross(up, f);
  const float rlen = glm::length(right);
  if (rlen < 1e-6f) {
    // Up is parallel to forward (or zero): the smallest turn that brings forward there.
    return FromToRotation(kVectorForward, f);
  }
  right /= rlen;
  const Vector3 realUp = glm::cross(f, right);
  glm::mat3 m(right, realUp, f);  // columns: where X, Y and Z go
  return Normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-12f || lt < 1e-12f) return Identity();
  const Vector3 a = from / lf, b = to / lt;
  if (glm::dot(a, b) > -0.5f) return FromToNotOpposite(a, b);
  // Nearly opposite: half a turn onto -a, then the small remaining turn from -a to b.
  return FromToNotOpposite(-a, b) * glm::angleAxis(Mathf::kPI, AnyOrthogonal(a));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  if (cosTheta < 0.0f) {  // the short way round
    b = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > kDotEqual) return Normalize(a + (b - a) * t);
  const float theta = std::acos(std::min(cosTheta, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Normalize(a * wa + b * wb);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  const Quaternion b = Dot(a, bIn) < 0.0f ? -bIn : bIn;
  return Normalize(a * (1.0f - t) + b * t);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) {
  return glm::inverse(q);
}

float Dot(const Quaternion& a, const Quaternion& b) {
  return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  if (d > kDotEqual) return 0.0f;
  return std::acos(d) * 2.0f * Mathf::kRad2Deg;
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) {
  return q * v;
}

Quaternion Normalize(const Quaternion& q) {
  const float len = std::sqrt(Dot(q, q));
  if (len < 1e-12f || !std::isfinite(len)) return Identity();
  return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

void ToAngleAxis(const Quaternion& qIn, float& degrees, Vector3& axis) {
  Quaternion q = Normalize(qIn);
  if (q.w < 0.0f) q = -q;
  const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  degrees = 2.0f * std::acos(std::min(q.w, 1.0f)) * Mathf::kRad2Deg;
  axis = s < 1e-6f ? kVectorForward : Vector3(q.x, q.y, q.z) / s;
}

bool SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDegrees) {
  // atan2 of the relative rotation stays precise for tiny angles, where acos of a dot does not.
  const Quaternion r = glm::conjugate(Normalize(a)) * Normalize(b);
  const float vec = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const float degrees = 2.0f * std::atan2(vec, std::fabs(r.w)) * Mathf::kRad2Deg;
  return degrees <= toleranceDegrees;
}

}  // namespace Engine::Quat
