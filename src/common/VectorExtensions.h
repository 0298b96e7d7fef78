#pragma once
// Vector and small math helpers (global), on the engine's vectors and boxes.
#include "engine/core/Types.h"
#include "engine/math/Bounds.h"

namespace VectorExtensions {

// Each coordinate clamped to the box.
Engine::Vector3 ClampInBounds(const Engine::Vector3& current, const Engine::Bounds& bounds);
// The point itself when within `radius` of the centre, else the point at `radius` towards it.
Engine::Vector2 ClampInRadius(const Engine::Vector2& newLocation, const Engine::Vector2& centerPosition, float radius);
// The vector with its length clamped to `radius`.
Engine::Vector2 Direction(const Engine::Vector2& localPosition, float radius);
Engine::Vector3 Direction(const Engine::Vector3& localPosition, float radius);
float MiddleValue(const Engine::Vector2& original);
// Stick input (x, y) as a world direction: (x, 0, y) in the camera's space, then turned by the
// rotation that takes the camera's up axis to the target's.
Engine::Vector3 DirectionByCamera(const Engine::Vector2& current, const Engine::Transform* targetObject,
                                  const Engine::Transform* camera);
inline Engine::Vector3 xy(const Engine::Vector3& v) {
  return {v.x, v.y, 0.0f};
}
inline Engine::Vector3 xz(const Engine::Vector3& v) {
  return {v.x, 0.0f, v.z};
}
inline Engine::Vector3 yz(const Engine::Vector3& v) {
  return {0.0f, v.y, v.z};
}
inline float Sum(const Engine::Vector3& v) {
  return v.x + v.y + v.z;
}
Engine::Vector3 LerpByDistance(const Engine::Vector3& A, const Engine::Vector3& B, float x);
Engine::Vector3 NearestPointOnLine(const Engine::Vector3& pnt, const Engine::Vector3& linePnt,
                                   const Engine::Vector3& lineDir);
// Position of `value` along a..b (unclamped; 0 at a, 1 at b).
float InverseLerp(const Engine::Vector3& value, const Engine::Vector3& a, const Engine::Vector3& b);

}  // namespace VectorExtensions

namespace MathExtensions {
// Nearest integer, halves to even.
int RoundToInt(float value);
inline bool IsBetween(float number, float min, float max) {
  return min <= number && number <= max;
}
inline bool IsBetween(int number, int min, int max) {
  return min <= number && number <= max;
}
}  // namespace MathExtensions

namespace BoundsExtensions {
// Each coordinate uniform in [min, max] from the engine's generator.
Engine::Vector3 RandomPointInBounds(const Engine::Bounds& bounds);
}  // namespace BoundsExtensions

namespace LayerExtensions {
// Index of the highest set bit (-1 for an empty mask).
int ToLayer(int layerMask);
// The mask with bit `indexLayer` (modulo 32) set.
int ToLayerMask(int indexLayer);
}  // namespace LayerExtensions
