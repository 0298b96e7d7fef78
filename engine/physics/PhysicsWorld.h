#pragma once
// Engine-internal: the Bullet world behind Physics, colliders and rigid bodies.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Types.h"

namespace Engine {
class Collider;
class Rigidbody;
class CharacterController;
}  // namespace Engine

namespace Engine::PhysicsDetail {

struct Settings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  bool autoSimulation = true;
  bool autoSyncTransforms = false;
  std::array<std::uint32_t, 32> matrix{};  // bit b of row a: layers a and b collide
  Settings() { matrix.fill(0xffffffffu); }
};
Settings& GetSettings();
inline bool LayersCollide(int a, int b) {
  return (GetSettings().matrix[static_cast<std::size_t>(a & 31)] >> (b & 31)) & 1u;
}

inline btVector3 ToBt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}

class Triggers;

class World {
 public:
  static World& Get();  // created on first use; hooks into the frame and the shutdown
  static World* Existing();
  static void Reset();  // destroys the world and restores default settings

  World();
  ~World();

  void Register(Collider* c);
  // Leaves the world; with `notify`, trigger leave calls go out for every pair it was in.
  void Unregister(Collider* c, bool notify);
  // Rebuilds the Bullet object of a registered collider (a rigid body came or went).
  void Rebuild(Collider* c);
  void AttachBody(Rigidbody* rb);
  void DetachBody(Rigidbody* rb);

  // Pushes every collider whose transform moved since it was last pushed.
  void SyncAll();
  // Before a query: per the autoSyncTransforms rule.
  void SyncForQuery();
  void Sync(Collider* c);  // unconditionally
  void Step(float dt);

  btDiscreteDynamicsWorld& bt() { return *world_; }
  btDbvtBroadphase& broadphase() { return *broadphase_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  Triggers& triggers() { return *triggers_; }
  bool stepping() const { return stepping_; }

 private:
  void BuildShape(Collider* c);
  void BuildObject(Collider* c);
  void AddObject(Collider* c);
  void RemoveObject(Collider* c);
  void ComputeGeometry(Collider* c);
  void WriteBackBodies();
  void WakeAround(btCollisionObject* obj);
  static void PreTick(btDynamicsWorld* world, btScalar step);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<Triggers> triggers_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> fresh_;  // added this frame: checked for moves at every query
  int lastQueryFrame_ = -1;
  bool stepping_ = false;
  Runtime::HookId stepHook_ = 0;
};

}  // namespace Engine::PhysicsDetail
