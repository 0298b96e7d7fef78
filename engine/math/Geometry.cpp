// Ray, Bounds, Plane and Rect: small value types sharing the same tolerances.
#include <algorithm>
#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

// The direction is normalised so that the ray parameters computed by IntersectRay and Raycast are
// distances in world units.
Ray::Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(Vec::Normalize(direction_)) {}

// Extents must be set first because the centre is derived from them: corners 0 and 4 give extents
// 2 and centre 2. The corners are not sorted, so a swapped pair produces negative extents, and
// Contains then rejects every point.
void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
  extents = (mx - mn) * 0.5f;
  center = mn + extents;
}

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Only grows the box. A default Bounds is a point at the origin, so encapsulating into it keeps
// the origin inside; start from the first real point instead if that is not wanted.
void Bounds::Encapsulate(const Vector3& point) {
  SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

// Two opposite corners are enough, since the box is axis-aligned.
void Bounds::Encapsulate(const Bounds& other) {
  Encapsulate(other.center - other.extents);
  Encapsulate(other.center + other.extents);
}

// Half the amount goes to each side: Expand(2) turns size 4 into 6, with the centre unmoved. A
// negative amount shrinks the box.
void Bounds::Expand(float amount) {
  extents += Vector3(amount * 0.5f);
}

void Bounds::Expand(const Vector3& amount) {
  extents += amount * 0.5f;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
  return glm::clamp(point, min(), max());
}

float Bounds::SqrDistance(const Vector3& point) const {
  const Vector3 d = point - ClosestPoint(point);
  return glm::dot(d, d);
}

// Keeps the latest entry (tNear) and earliest exit (tFar) over the three axes; the ray misses once
// entry passes exit. With half-size 1 at the origin and a ray from z = -5 going forward, z gives 4
// and 6, so distance is 4. On a miss, distance is left untouched.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test; an axis the ray runs parallel to must already contain the origin.
  const Vector3 lo = min(), hi = max();
  float tNear = -Mathf::kInfinity, tFar = Mathf::kInfinity;
  for (int i = 0; i < 3; ++i) {
    const float o = ray.origin[i], d = ray.direction[i];
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
    // A negative direction component meets the high face first, so the pair has to be put in
    // order.
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return false;
  }
  // The whole box lies behind the origin.
  if (tFar < 0.0f) return false;
  distance = std::max(tNear, 0.0f);
  return true;
}

bool Bounds::IntersectRay(const Ray& ray) const {
  float unused = 0.0f;
  return IntersectRay(ray, unused);
}

// Points on the plane satisfy dot(normal, p) + distance = 0, so normal (0, 2, 0) through (0, 3, 0)
// stores (0, 1, 0) and -3. The distance is computed from the normal member, which must therefore
// be declared before it in the class.
Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal(Vec::Normalize(inNormal)), distance(-glm::dot(normal, inPoint)) {}

// Here d is kept as given and not rescaled by the length of inNormal.
Plane::Plane(const Vector3& inNormal, float d) : normal(Vec::Normalize(inNormal)), distance(d) {}

// The order of the points decides which side is positive; swapping two of them flips the normal.
Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : normal(Vec::Normalize(glm::cross(b - a, c - a))), distance(-glm::dot(normal, a)) {}

float Plane::GetDistanceToPoint(const Vector3& p) const {
  return glm::dot(normal, p) + distance;
}

bool Plane::GetSide(const Vector3& p) const {
  return GetDistanceToPoint(p) > 0.0f;
}

// Points on the plane are grouped with the negative side, matching GetSide.
bool Plane::SameSide(const Vector3& a, const Vector3& b) const {
  const float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
  return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
}

Vector3 Plane::ClosestPointOnPlane(const Vector3& p) const {
  return p - normal * GetDistanceToPoint(p);
}

// With the plane y = 0 and a ray from (0, 5, 0) straight down, vdot is -1, ndot is -5 and enter is
// 5. A plane behind the ray returns false but still leaves a negative enter. An origin lying on
// the plane gives 0 and also returns false.
bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float vdot = glm::dot(ray.direction, normal);
  const float ndot = -glm::dot(ray.origin, normal) - distance;
  if (Mathf::Approximately(vdot, 0.0f)) {
    enter = 0.0f;
    return false;
  }
  enter = ndot / vdot;
  return enter > 0.0f;
}

namespace {
// Taking a and b by value lets callers pass the same variables as inputs and outputs.
void Ordered(float a, float b, float& lo, float& hi) {
  lo = std::min(a, b);
  hi = std::max(a, b);
}
}  // namespace

bool Rect::Contains(const Vector2& p, bool allowInverse) const {
  float x0 = xMin(), x1 = xMax(), y0 = yMin(), y1 = yMax();
  if (allowInverse) {
    Ordered(x0, x1, x0, x1);
    Ordered(y0, y1, y0, y1);
  }
  // The maximum edges are excluded, so of two rects sharing an edge only one contains a point on
  // it. Without allowInverse, a rect of negative size contains nothing.
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  float ax0 = xMin(), ax1 = xMax(), ay0 = yMin(), ay1 = yMax();
  float bx0 = other.xMin(), bx1 = other.xMax(), by0 = other.yMin(), by1 = other.yMax();
  if (allowInverse) {
    Ordered(ax0, ax1, ax0, ax1);
    Ordered(ay0, ay1, ay0, ay1);
    Ordered(bx0, bx1, bx0, bx1);
    Ordered(by0, by1, by0, by1);
  }
  // Strict comparisons mean that rects merely touching do not overlap, unlike Bounds::Intersects.
  return bx1 > ax0 && bx0 < ax1 && by1 > ay0 && by0 < ay1;
}

Vector2 Rect::NormalizedToPoint(const Vector2& n) const {
  return {Mathf::Lerp(xMin(), xMax(), n.x), Mathf::Lerp(yMin(), yMax(), n.y)};
}

// Results are clamped, so outside points map to the nearest edge, and a zero-size axis gives 0.
Vector2 Rect::PointToNormalized(const Vector2& p) const {
  return {Mathf::InverseLerp(xMin(), xMax(), p.x), Mathf::InverseLerp(yMin(), yMax(), p.y)};
}

}  // namespace Engine
