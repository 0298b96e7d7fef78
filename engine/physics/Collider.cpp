/*
 * Decides when a collider belongs to the physics world and answers bounds and ray queries from its
 * pushed geometry. Enable changes and component hooks lead to UpdateMembership, which registers or
 * unregisters only when the wanted state differs from inWorld_. A shape edit marks the shape
 * dirty, then syncs at once if the collider is in the world or rechecks membership if it is not.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeTests.h"

namespace Engine {

using PhysicsDetail::World;

Collider::Collider(ColliderShape kind) : kind_(kind) {}

Collider::~Collider() {
  // Normally gone already (teardown disables first); this covers objects freed without one.
  if (inWorld_) {
    // Existing() may give null, so destruction does not depend on a world being there.
    if (World* w = World::Existing()) w->Unregister(this, false);
  }
}

void Collider::set_enabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  UpdateMembership();
}

void Collider::set_isTrigger(bool value) {
  if (isTrigger_ == value) return;
  isTrigger_ = value;
  if (inWorld_) World::Get().Rebuild(this);
}

void Collider::OnComponentEnabled() {
  objectLive_ = true;
  UpdateMembership();
}

void Collider::OnComponentDisabled() {
  objectLive_ = false;
  UpdateMembership();
}

void Collider::UpdateMembership() {
  bool want = enabled_ && objectLive_ && gameObject() != nullptr;
  // A mesh without triangles stays out even when enabled; SetMesh brings it in later through
  // ShapeChanged.
  if (kind_ == ColliderShape::Mesh && static_cast<const MeshCollider*>(this)->triangleCount() == 0) want = false;
  if (want && !inWorld_) {
    World::Get().Register(this);
  } else if (!want && inWorld_) {
    if (World* w = World::Existing()) w->Unregister(this, true);
  }
}

void Collider::ShapeChanged() {
  shapeDirty_ = true;
  if (inWorld_) {
    World::Get().Sync(this);
  } else {
    UpdateMembership();
  }
}

Bounds Collider::bounds() const {
  Bounds b;
  if (!inWorld_) {
    b.center = gameObject() != nullptr ? transform()->position() : Vector3(0.0f);
    return b;
  }
  // One collider is cheap to bring up to date; callers read bounds right after placing things.
  if (transform()->worldVersion() != syncedVersion_) World::Get().Sync(const_cast<Collider*>(this));
  b.SetMinMax(geom_.aabbMin, geom_.aabbMax);
  return b;
}

Rigidbody* Collider::attachedRigidbody() const {
  if (body_ != nullptr) return body_;
  return gameObject() != nullptr ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  // Written as a negated comparison so that a NaN distance is rejected too.
  if (!inWorld_ || !(maxDistance >= 0.0f)) return false;
  const float len = glm::length(ray.direction);
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  World::Get().SyncForQuery();
  // Normalising makes the distance a world-space length: direction (0,0,2) with a hit 3 units away
  // reports 3, not 1.5. The hit is written only on success.
  const Vector3 dir = ray.direction / len;
  float t = 0.0f;
  Vector3 n(0.0f);
  if (!PhysicsDetail::ShapeTests::Ray(*this, ray.origin, dir, std::min(maxDistance, 1e6f), t, n)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = t;
  hit.point = ray.origin + dir * t;
  hit.normal = n;
  return true;
}

}  // namespace Engine
