#pragma once
// Infinite plane: dot(normal, p) + distance = 0 for points p on it.
#include "engine/math/Ray.h"
#include "engine/math/ValueTypes.h"

namespace Engine {

struct Plane {
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  Plane(const Vector3& inNormal, const Vector3& inPoint);
  Plane(const Vector3& inNormal, float d);
  // Through three points; normal = normalize(cross(b - a, c - a)).
  Plane(const Vector3& a, const Vector3& b, const Vector3& c);

  float GetDistanceToPoint(const Vector3& point) const;  // signed, positive on the normal's side
  bool GetSide(const Vector3& point) const;              // true on the normal's side
  bool SameSide(const Vector3& a, const Vector3& b) const;
  Vector3 ClosestPointOnPlane(const Vector3& point) const;
  Plane flipped() const { return Plane(-normal, -distance); }
  // Distance along the ray to the plane. False when parallel (enter = 0) or when the plane is
  // behind the origin (enter is then negative).
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace Engine
