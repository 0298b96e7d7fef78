#pragma once
// Axis-aligned box stored as centre and half-size (extents).
#include "engine/math/Ray.h"
#include "engine/math/ValueTypes.h"

namespace Engine {

struct Bounds {
  Vector3 center{0.0f};
  Vector3 extents{0.0f};

  Bounds() = default;
  Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  void SetSize(const Vector3& size) { extents = size * 0.5f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& min, const Vector3& max);
  // Faces count as inside.
  bool Contains(const Vector3& point) const;
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  // Grows the size (not the extents) by `amount` on every axis.
  void Expand(float amount);
  void Expand(const Vector3& amount);
  // Touching boxes intersect.
  bool Intersects(const Bounds& other) const;
  // The point itself when inside, else the nearest point on the surface.
  Vector3 ClosestPoint(const Vector3& point) const;
  float SqrDistance(const Vector3& point) const;  // 0 inside
  // Distance along the ray to where it enters the box; 0 when the origin is inside.
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool IntersectRay(const Ray& ray) const;

  bool operator==(const Bounds& o) const = default;
};

}  // namespace Engine
