#pragma once
// 4x4 transform helpers (GLM column-major storage, column vectors: m * v).
#include "engine/math/ValueTypes.h"

namespace Engine::Mat {

// Translation * rotation * scale: scales first, then rotates, then moves.
Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
Matrix4x4 Translate(const Vector3& position);
Matrix4x4 Rotate(const Quaternion& rotation);
Matrix4x4 Scale(const Vector3& scale);
Matrix4x4 Inverse(const Matrix4x4& m);
Matrix4x4 Transpose(const Matrix4x4& m);
// Full projective transform of a point, dividing by w (for projection matrices).
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point);
// Affine transform of a point (ignores the bottom row; faster, for TRS matrices).
Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point);
// Rotation and scale only, no translation (for directions).
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& vector);
Vector3 GetPosition(const Matrix4x4& m);
// Column lengths; the sign of a mirrored axis is not recovered.
Vector3 GetLossyScale(const Matrix4x4& m);

}  // namespace Engine::Mat
