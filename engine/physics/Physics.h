#pragma once
#include <limits>
#include <vector>

#include "engine/core/Types.h"
#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class Collider;
class Rigidbody;

// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;

  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

// World queries, settings and stepping. Queries never report a collider that is disabled or whose
// object is inactive. A ray that starts inside a box, sphere or capsule does not hit that collider;
// triangle meshes are hit from their front side only (see docs/physics.md).
class Physics {
 public:
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // everything but "Ignore Raycast"
  static constexpr int kIgnoreRaycastLayer = 1 << 2;
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Bound on what one RaycastAll / OverlapSphere returns.
  static constexpr int kMaxResults = 1024;

  // Closest hit along the ray, up to maxDistance. A zero or non-finite direction hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Every hit along the ray, nearest first, into `results` (cleared first). Returns the count.
  static int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static int RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the sphere, into `results` (cleared first). Returns the count.
  static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                           int layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = kDefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Advances the simulation by `step` seconds: rigid bodies move their transforms, then trigger
  // enter/leave calls are delivered. A step of 0 or less does nothing.
  static void Simulate(float step);
  // Pushes every moved transform to the physics world now.
  static void SyncTransforms();

  // Automatic stepping after each fixed update (on by default).
  static bool autoSimulation();
  static void set_autoSimulation(bool value);
  // When on, every query first pushes moved transforms; when off (default) that happens once per
  // frame, at the frame's first query, and at every step.
  static bool autoSyncTransforms();
  static void set_autoSyncTransforms(bool value);
  // Global trigger rule for queries (true by default).
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool value);
  static Vector3 gravity();
  static void set_gravity(const Vector3& value);

  // The 32x32 layer collision matrix (symmetric; everything collides by default). It governs
  // rigid-body contacts, character-controller obstacles and trigger pairs, not queries.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace Engine
