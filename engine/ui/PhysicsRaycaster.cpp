/*
 * Casts a ray from the camera on the same object through a screen point, and is registered with
 * EventSystem while the component is enabled.
 */
#include "engine/ui/PhysicsRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

bool PhysicsRaycaster::RaycastWorld(const Vector2& screenPoint, WorldHit& hit) {
  Camera* camera = GetComponent<Camera>();
  if (camera == nullptr || !camera->isActiveAndEnabled()) return false;
  const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint, 0.0f));
  RaycastHit h;
  // A layer must be in both masks: 0b0110 and 0b0011 leave only 0b0010. hit is filled in after
  // this test, so a miss leaves the caller's value untouched.
  if (!Physics::Raycast(ray, h, maxDistance, eventMask & camera->cullingMask()) || h.collider == nullptr) return false;
  hit.gameObject = h.collider->gameObject();
  hit.distance = h.distance;
  hit.point = h.point;
  return true;
}

void PhysicsRaycaster::OnComponentEnabled() {
  Behaviour::OnComponentEnabled();
  EventSystem::AddWorldRaycaster(this);
}

void PhysicsRaycaster::OnComponentDisabled() {
  Behaviour::OnComponentDisabled();
  EventSystem::RemoveWorldRaycaster(this);
}

}  // namespace Engine
