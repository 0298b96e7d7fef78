/*
 * Builds, inverts and applies 4x4 transforms through GLM, where m[i] is a column: 0 to 2 hold the
 * rotated, scaled axes and 3 the translation. TRS writes those columns directly, and the point,
 * vector, position and scale functions read them back.
 */
#include "engine/math/Matrix.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace Engine::Mat {

Matrix4x4 Translate(const Vector3& position) {
  return glm::translate(Matrix4x4(1.0f), position);
}

Matrix4x4 Rotate(const Quaternion& rotation) {
  return glm::mat4_cast(rotation);
}

Matrix4x4 Scale(const Vector3& scale) {
  return glm::scale(Matrix4x4(1.0f), scale);
}

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Matrix4x4 m = glm::mat4_cast(rotation);
  // Scaling the columns of R gives R * S without a matrix product: scale (2, 1, 1) doubles only
  // the rotated X axis.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vector4(position, 1.0f);
  return m;
}

Matrix4x4 Inverse(const Matrix4x4& m) {
  return glm::inverse(m);
}

Matrix4x4 Transpose(const Matrix4x4& m) {
  return glm::transpose(m);
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point) {
  const Vector4 v = m * Vector4(point, 1.0f);
  // A point at infinity has no finite image; return it undivided rather than inf/NaN.
  if (v.w == 0.0f) return Vector3(v);
  return Vector3(v) / v.w;
}

Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point) {
  return Vector3(m[0]) * point.x + Vector3(m[1]) * point.y + Vector3(m[2]) * point.z + Vector3(m[3]);
}

Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& vector) {
  // The upper-left 3x3 leaves out column 3, which holds the translation.
  return glm::mat3(m) * vector;
}

Vector3 GetPosition(const Matrix4x4& m) {
  return Vector3(m[3]);
}

Vector3 GetLossyScale(const Matrix4x4& m) {
  return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}

}  // namespace Engine::Mat
