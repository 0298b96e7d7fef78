/*
 * Culls boxes against the six planes taken from a view-projection matrix; FromMatrix normalises
 * them so Intersects can compare real distances.
 */
#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Engine {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
  // Rows of the matrix (GLM stores columns).
  const Matrix4x4 t = glm::transpose(m);
  const Vector4 r0 = t[0], r1 = t[1], r2 = t[2], r3 = t[3];
  Frustum f;
  f.planes[0] = r3 + r0;  // left
  f.planes[1] = r3 - r0;  // right
  f.planes[2] = r3 + r1;  // bottom
  f.planes[3] = r3 - r1;  // top
  f.planes[4] = r3 + r2;  // near
  f.planes[5] = r3 - r2;  // far
  for (auto& p : f.planes) {
    const float len = glm::length(Vector3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : planes) {
    const Vector3 n(p);
    const float r = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
    // r is the box's reach along the normal. With r = 1, a centre 1.5 behind the plane is rejected
    // and one 0.5 behind is kept.
    if (glm::dot(n, b.center) + p.w < -r) return false;
  }
  return true;
}

}  // namespace Engine
