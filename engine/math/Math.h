#pragma once
// Engine math conventions on top of GLM: Y up, X right, Z forward (left-handed).
// Euler angles are degrees applied Z, then X, then Y (yaw outermost).
#include "engine/math/ValueTypes.h"

namespace Engine {

inline constexpr Vector3 kVectorForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kVectorBack{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 kVectorUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kVectorDown{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 kVectorRight{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 kVectorLeft{-1.0f, 0.0f, 0.0f};

namespace Quat {
inline Quaternion Identity() {
  return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Angles in [0, 360), the inverse of Euler for the same convention.
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVectorUp);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to [0, 1]
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
float Dot(const Quaternion& a, const Quaternion& b);
Vector3 Rotate(const Quaternion& q, const Vector3& v);
// Unit-length copy; a zero quaternion gives the identity.
Quaternion Normalize(const Quaternion& q);
// The rotation as an angle in degrees [0, 180] about a unit axis (forward for the identity).
void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis);
// True when both rotate every vector the same way (q and -q are the same rotation).
bool SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDegrees = 1e-3f);
}  // namespace Quat

}  // namespace Engine
