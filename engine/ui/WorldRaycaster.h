#pragma once
// What the event system asks about the 3D world behind the UI: the nearest object under a
// screen point. The physics raycaster answers through a camera; tests answer with a stub.
#include "engine/core/Types.h"

namespace Engine {

class GameObject;

struct WorldHit {
  GameObject* gameObject = nullptr;
  float distance = 0.0f;
  Vector3 point{0.0f};
};

class IWorldRaycaster {
 public:
  virtual ~IWorldRaycaster() = default;
  virtual bool RaycastWorld(const Vector2& screenPoint, WorldHit& hit) = 0;
};

}  // namespace Engine
