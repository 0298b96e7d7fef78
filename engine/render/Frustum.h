#pragma once
#include "engine/core/Types.h"
#include "engine/math/Bounds.h"

namespace Engine {

// The six planes of a view-projection matrix (GL clip space), normals pointing inward.
struct Frustum {
  Vector4 planes[6];
  static Frustum FromMatrix(const Matrix4x4& viewProjection);
  // Conservative: true when the box may be visible.
  bool Intersects(const Bounds& b) const;
};

}  // namespace Engine
