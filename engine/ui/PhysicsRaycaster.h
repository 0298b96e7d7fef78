#pragma once
// Lets the event system reach 3D colliders: on a camera's object, it casts the ray through the
// pointer and reports the nearest collider's object on the layers of `eventMask`.
#include "engine/core/Component.h"
#include "engine/ui/WorldRaycaster.h"

namespace Engine {

class PhysicsRaycaster final : public Behaviour, public IWorldRaycaster {
 public:
  int eventMask = ~0;
  float maxDistance = 1000.0f;
  bool RaycastWorld(const Vector2& screenPoint, WorldHit& hit) override;

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;
};

}  // namespace Engine
