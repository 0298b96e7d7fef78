#pragma once
// Vector helpers with the engine's semantics (degrees, clamped lerps, left-handed cross).
#include "engine/math/ValueTypes.h"

namespace Engine::Vec {

// Below this length a vector counts as zero for normalising.
inline constexpr float kNormalizeEpsilon = 1e-5f;

float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
float Magnitude(const Vector2& v);
float SqrMagnitude(const Vector2& v);
Vector3 Normalize(const Vector3& v);  // tiny vectors give zero
Vector2 Normalize(const Vector2& v);
float Distance(const Vector3& a, const Vector3& b);
float Distance(const Vector2& a, const Vector2& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to [0, 1]
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
// Unsigned angle in degrees [0, 180]; 0 when either vector is zero.
float Angle(const Vector3& from, const Vector3& to);
float Angle(const Vector2& from, const Vector2& to);
// Angle signed by the turn about `axis`: SignedAngle(forward, right, up) = +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// Positive counter-clockwise (from +X towards +Y).
float SignedAngle(const Vector2& from, const Vector2& to);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
Vector2 Reflect(const Vector2& direction, const Vector2& normal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
Vector3 Cross(const Vector3& a, const Vector3& b);
float Dot(const Vector3& a, const Vector3& b);
float Dot(const Vector2& a, const Vector2& b);
Vector3 Scale(const Vector3& a, const Vector3& b);
Vector3 Min(const Vector3& a, const Vector3& b);
Vector3 Max(const Vector3& a, const Vector3& b);
Vector2 Perpendicular(const Vector2& v);  // rotated 90 degrees counter-clockwise
// Critically damped spring towards target; deltaTime is explicit. Pass Mathf::kInfinity for
// an unbounded maxSpeed.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                   float maxSpeed, float deltaTime);

}  // namespace Engine::Vec
