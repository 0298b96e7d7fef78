// Settings, stepping and the layer collision matrix.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using PhysicsDetail::GetSettings;
using PhysicsDetail::World;

// A hit that was never filled in has a null collider, so this returns null and doesn't dereference
// it.
Transform* RaycastHit::transform() const {
  return collider != nullptr ? collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
  return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

// Zero and negative steps return before World::Get(), so they don't create a world as a side
// effect.
void Physics::Simulate(float step) {
  if (!std::isfinite(step)) {
    Debug::LogError("Physics.Simulate: the step is not a finite number");
    return;
  }
  if (step <= 0.0f) return;
  World::Get().Step(step);
}

// With no world there is nothing to push, so Existing() is used and none is created.
void Physics::SyncTransforms() {
  if (World* w = World::Existing()) w->SyncAll();
}

bool Physics::autoSimulation() {
  return GetSettings().autoSimulation;
}
void Physics::set_autoSimulation(bool value) {
  World::Get();  // so the shutdown hook restores the default
  GetSettings().autoSimulation = value;
}
bool Physics::autoSyncTransforms() {
  return GetSettings().autoSyncTransforms;
}
void Physics::set_autoSyncTransforms(bool value) {
  World::Get();
  GetSettings().autoSyncTransforms = value;
}
bool Physics::queriesHitTriggers() {
  return GetSettings().queriesHitTriggers;
}
void Physics::set_queriesHitTriggers(bool value) {
  World::Get();
  GetSettings().queriesHitTriggers = value;
}
Vector3 Physics::gravity() {
  return GetSettings().gravity;
}
// One NaN or infinite component rejects the whole vector and the old gravity stays. Step() hands
// the stored value to Bullet, so a change takes effect at the next step.
void Physics::set_gravity(const Vector3& value) {
  if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
    Debug::LogError("Physics.gravity must be finite");
    return;
  }
  World::Get();
  GetSettings().gravity = value;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Debug::LogError("Physics.IgnoreLayerCollision: layers must be in 0..31");
    return;
  }
  World::Get();
  auto& m = GetSettings().matrix;
  const auto a = static_cast<std::size_t>(layer1);
  const auto b = static_cast<std::size_t>(layer2);
  // Both rows change together to keep the matrix symmetric: layers 3 and 5 use bit 5 of row 3 and
  // bit 3 of row 5. LayersCollide reads one row, so its answer must not depend on argument order.
  if (ignore) {
    m[a] &= ~(1u << layer2);
    m[b] &= ~(1u << layer1);
  } else {
    m[a] |= 1u << layer2;
    m[b] |= 1u << layer1;
  }
}

// The range check matters because LayersCollide wraps its arguments with & 31, so layer 32 would
// be read as layer 0.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return !PhysicsDetail::LayersCollide(layer1, layer2);
}

}  // namespace Engine
