#pragma once
// Engine-internal: exact ray and sphere tests against one collider, in world space.
#include "engine/core/Types.h"

namespace Engine {
class Collider;
}

namespace Engine::PhysicsDetail {

struct ShapeTests {
  // `dir` is unit length. True when the ray enters the collider at a distance in [0, maxT];
  // an origin inside a box, sphere or capsule is never a hit. Meshes go through Bullet.
  static bool Ray(const Collider& c, const Vector3& origin, const Vector3& dir, float maxT, float& t, Vector3& normal);
  // True when the sphere touches or overlaps the collider.
  static bool Sphere(const Collider& c, const Vector3& center, float radius);
  // Whether a point lies inside a box, sphere or capsule (meshes: never).
  static bool Contains(const Collider& c, const Vector3& point);
};

}  // namespace Engine::PhysicsDetail
