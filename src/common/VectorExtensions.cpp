/*
 * Implements the vector, rounding, random point and layer mask helpers as free functions that keep
 * no state of their own. RandomPointInBounds is the exception in effect, as it advances the
 * engine's shared generator.
 */
#include "src/common/VectorExtensions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/math/Vector.h"

namespace VectorExtensions {

using Engine::Vector2;
using Engine::Vector3;

Vector3 ClampInBounds(const Vector3& current, const Engine::Bounds& bounds) {
  const Vector3 lo = bounds.min(), hi = bounds.max();
  return {std::clamp(current.x, lo.x, hi.x), std::clamp(current.y, lo.y, hi.y), std::clamp(current.z, lo.z, hi.z)};
}

Vector2 ClampInRadius(const Vector2& newLocation, const Vector2& centerPosition, float radius) {
  const Vector2 offset = newLocation - centerPosition;
  // With offset (3, 4) and radius 2 the length is 5, so the result is the centre plus (1.2, 1.6).
  if (Engine::Vec::Magnitude(offset) <= radius) return newLocation;
  return centerPosition + Engine::Vec::Normalize(offset) * radius;
}

Vector2 Direction(const Vector2& localPosition, float radius) {
  return Engine::Vec::ClampMagnitude(localPosition, radius);
}
Vector3 Direction(const Vector3& localPosition, float radius) {
  return Engine::Vec::ClampMagnitude(localPosition, radius);
}

float MiddleValue(const Vector2& original) {
  return (original.x + original.y) * 0.5f;
}

Vector3 DirectionByCamera(const Vector2& current, const Engine::Transform* targetObject,
                          const Engine::Transform* camera) {
  const Vector3 inCamera = camera->TransformDirection(Vector3(current.x, 0.0f, current.y));
  const Engine::Quaternion toTarget = Engine::Quat::FromToRotation(camera->up(), targetObject->up());
  return Engine::Quat::Rotate(toTarget, inCamera);
}

Vector3 LerpByDistance(const Vector3& A, const Vector3& B, float x) {
  // x is a distance, not a fraction: from (0, 0, 0) towards (10, 0, 0), x = 3 gives (3, 0, 0), and
  // x = 12 goes past B.
  return A + x * Engine::Vec::Normalize(B - A);
}

Vector3 NearestPointOnLine(const Vector3& pnt, const Vector3& linePnt, const Vector3& lineDir) {
  // Unit length makes the dot product below a distance along the line.
  const Vector3 d = Engine::Vec::Normalize(lineDir);
  return linePnt + d * Engine::Vec::Dot(pnt - linePnt, d);
}

float InverseLerp(const Vector3& value, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  // Dividing by the squared length gives a fraction, so a and b must differ.
  return Engine::Vec::Dot(value - a, ab) / Engine::Vec::Dot(ab, ab);
}

}  // namespace VectorExtensions

namespace MathExtensions {
int RoundToInt(float value) {
  // Halves go to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}
}  // namespace MathExtensions

namespace BoundsExtensions {
Engine::Vector3 RandomPointInBounds(const Engine::Bounds& bounds) {
  const Engine::Vector3 lo = bounds.min(), hi = bounds.max();
  const float x = Engine::Random::Range(lo.x, hi.x);
  const float y = Engine::Random::Range(lo.y, hi.y);
  const float z = Engine::Random::Range(lo.z, hi.z);
  return {x, y, z};
}
}  // namespace BoundsExtensions

namespace LayerExtensions {
int ToLayer(int layerMask) {
  // Unsigned, so the right shift brings in zeros and the loop ends even when bit 31 is set.
  auto bits = static_cast<std::uint32_t>(layerMask);
  int layer = -1;
  // Mask 10 (binary 1010) takes four shifts, which leaves layer at 3.
  while (bits != 0) {
    bits >>= 1;
    ++layer;
  }
  return layer;
}
int ToLayerMask(int indexLayer) {
  // Masking with 31 keeps the shift count valid: 33 sets bit 1, and -1 sets bit 31.
  return static_cast<int>(1u << (static_cast<unsigned>(indexLayer) & 31u));
}
}  // namespace LayerExtensions
