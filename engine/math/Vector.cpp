/*
 * Implements the vector helpers for two and three components. Where both sizes need the same
 * longer steps, one template does the work and the public overloads forward to it; the rest are
 * short expressions or GLM calls. Nothing is stored here between calls, so a spring's velocity
 * lives with the caller of SmoothDamp.
 */
#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace Engine::Vec {

namespace {
template <typename V>
V NormalizeT(const V& v) {
  const float len = glm::length(v);
  // A NaN length fails this comparison too, so it also gives zero.
  return len > kNormalizeEpsilon ? v / len : V(0.0f);
}

template <typename V>
V MoveTowardsT(const V& current, const V& target, float maxDelta) {
  const V to = target - current;
  const float sq = glm::dot(to, to);
  // The zero test keeps the division below from being 0 / 0. The sign test is needed because
  // squaring hides a negative step, which moves away from the target: from 0 to 3 with -5 gives
  // -5, not a snap to 3.
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + to / std::sqrt(sq) * maxDelta;
}

template <typename V>
float AngleT(const V& from, const V& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return NaN.
  const float d = Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * Mathf::kRad2Deg;
}

template <typename V>
V ClampMagnitudeT(const V& v, float maxLength) {
  const float sq = glm::dot(v, v);
  // Comparing squares saves the root for vectors already short enough, and a zero vector never
  // reaches the division. (3, 4) limited to 2.5 has 25 > 6.25 and becomes (1.5, 2).
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

template <typename V>
V SmoothDampT(const V& current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  // The floor keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of e^-x: at x = 1 it gives 1 / 2.715 = 0.3683 against 0.3679.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  const V originalTo = target;
  // The speed bound applies to the whole vector, not per component.
  const float maxChange = maxSpeed * smoothTime;
  const float sq = glm::dot(change, change);
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  // With change shortened, the spring aims at a nearer point; originalTo keeps the real target for
  // the overshoot test.
  target = current - change;
  const V temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  V output = target + (change + temp) * exp;
  // Positive when output lies beyond the target as seen from current: from 0 to 10, an output of
  // 11 gives 10 * 1. Clearing the velocity stops the next call from carrying on past it.
  if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {  // overshot
    output = originalTo;
    velocity = V(0.0f);
  }
  return output;
}
}  // namespace

float Magnitude(const Vector3& v) {
  return glm::length(v);
}
float SqrMagnitude(const Vector3& v) {
  return glm::dot(v, v);
}
float Magnitude(const Vector2& v) {
  return glm::length(v);
}
float SqrMagnitude(const Vector2& v) {
  return glm::dot(v, v);
}
Vector3 Normalize(const Vector3& v) {
  return NormalizeT(v);
}
Vector2 Normalize(const Vector2& v) {
  return NormalizeT(v);
}
float Distance(const Vector3& a, const Vector3& b) {
  return glm::length(a - b);
}
float Distance(const Vector2& a, const Vector2& b) {
  return glm::length(a - b);
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
  return a + (b - a) * Mathf::Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * t;
}
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
  return a + (b - a) * t;
}
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float d) {
  return MoveTowardsT(c, t, d);
}
Vector2 MoveTowards(const Vector2& c, const Vector2& t, float d) {
  return MoveTowardsT(c, t, d);
}
float Angle(const Vector3& from, const Vector3& to) {
  return AngleT(from, to);
}
float Angle(const Vector2& from, const Vector2& to) {
  return AngleT(from, to);
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // Only the side axis points to matters, not its length.
  return AngleT(from, to) * Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
}

float SignedAngle(const Vector2& from, const Vector2& to) {
  return AngleT(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  const float sq = glm::dot(onNormal, onNormal);
  if (sq < 1e-15f) return Vector3(0.0f);
  // Dividing by the squared length means onNormal need not be unit: (2, 3, 0) onto (0, 2, 0) is 6
  // / 4 * 2 = 3 along Y.
  return onNormal * (glm::dot(v, onNormal) / sq);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  // A near-zero normal projects to zero, so v comes back unchanged.
  return v - Project(v, planeNormal);
}

Vector3 Reflect(const Vector3& d, const Vector3& n) {
  // Needs a unit n, since its length enters twice: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
  return d - 2.0f * glm::dot(n, d) * n;
}
Vector2 Reflect(const Vector2& d, const Vector2& n) {
  return d - 2.0f * glm::dot(n, d) * n;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  return ClampMagnitudeT(v, maxLength);
}
Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
  return ClampMagnitudeT(v, maxLength);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return glm::cross(a, b);
}
float Dot(const Vector3& a, const Vector3& b) {
  return glm::dot(a, b);
}
float Dot(const Vector2& a, const Vector2& b) {
  return glm::dot(a, b);
}
Vector3 Scale(const Vector3& a, const Vector3& b) {
  return a * b;
}
Vector3 Min(const Vector3& a, const Vector3& b) {
  return glm::min(a, b);
}
Vector3 Max(const Vector3& a, const Vector3& b) {
  return glm::max(a, b);
}
Vector2 Perpendicular(const Vector2& v) {
  return Vector2(-v.y, v.x);
}

// velocity is read and written, so pass the same variable on every step of one motion. A deltaTime
// of zero leaves it unchanged.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  return SmoothDampT(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  return SmoothDampT(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Engine::Vec
