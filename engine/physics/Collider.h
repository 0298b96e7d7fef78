#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"

class btCollisionObject;
class btCollisionShape;
class btTriangleIndexVertexArray;

namespace Engine {

class Rigidbody;
struct RaycastHit;
namespace PhysicsDetail {
class World;
class Triggers;
struct ShapeTests;

// World-space geometry of a collider, refreshed whenever it is pushed to the world.
struct ColliderGeometry {
  Vector3 center{0.0f};  // shape centre
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1};
  Vector3 halfExtents{0.5f};       // box
  float radius = 0.5f;             // sphere, capsule
  Vector3 segA{0.0f}, segB{0.0f};  // capsule segment ends
  Vector3 scale{1.0f};             // the lossy scale the shape was built for
  Vector3 aabbMin{0.0f}, aabbMax{0.0f};
};
}  // namespace PhysicsDetail

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A shape attached to a game object. It takes part in the world while it is enabled and its object
// is active in the hierarchy; it follows its transform (pushed when the transform has moved).
// Centre and sizes are in the object's local space and scale with it.
class Collider : public Component {
 public:
  ~Collider() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value);
  ColliderShape shape() const { return kind_; }

  // World-space axis-aligned bounds (empty at the transform's position while not in the world).
  Bounds bounds() const;
  // The rigid body that moves this collider, or null.
  Rigidbody* attachedRigidbody() const;
  // This collider alone against a ray, with the same rules as Physics::Raycast.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // True while the collider is in the physics world.
  bool inWorld() const { return inWorld_; }
  // Engine-internal: the world-space shape as last pushed.
  const PhysicsDetail::ColliderGeometry& geometry() const { return geom_; }

 protected:
  explicit Collider(ColliderShape kind);
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;
  // Subclasses call this after a size change.
  void ShapeChanged();

  Vector3 center_{0.0f};
  Vector3 size_{1.0f};   // box
  float radius_ = 0.5f;  // sphere, capsule
  float height_ = 2.0f;  // capsule
  int direction_ = 1;    // capsule axis: 0 X, 1 Y, 2 Z

 private:
  friend class PhysicsDetail::World;
  friend class PhysicsDetail::Triggers;
  friend struct PhysicsDetail::ShapeTests;
  friend class Rigidbody;
  friend class CharacterController;
  friend class MeshCollider;
  void UpdateMembership();

  ColliderShape kind_;
  bool enabled_ = true;
  bool isTrigger_ = false;
  bool objectLive_ = false;  // the object is active in the hierarchy (from the component hooks)
  bool inWorld_ = false;
  bool shapeDirty_ = true;
  bool dynamicOwner_ = false;  // a Rigidbody or CharacterController on the object or an ancestor
  std::uint32_t syncedVersion_ = 0;
  int worldIndex_ = -1;
  PhysicsDetail::ColliderGeometry geom_;
  Rigidbody* body_ = nullptr;  // set while a rigid body drives this collider
  std::unique_ptr<btCollisionShape> btShape_;
  std::unique_ptr<btCollisionObject> btObject_;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  const Vector3& center() const { return center_; }
  void set_center(const Vector3& value);
  const Vector3& size() const { return size_; }
  void set_size(const Vector3& value);  // negative components are made positive
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  const Vector3& center() const { return center_; }
  void set_center(const Vector3& value);
  float radius() const { return radius_; }
  void set_radius(float value);
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderShape::Capsule) {}
  const Vector3& center() const { return center_; }
  void set_center(const Vector3& value);
  float radius() const { return radius_; }
  void set_radius(float value);
  // Total height including both caps; never less than twice the radius.
  float height() const { return height_; }
  void set_height(float value);
  int direction() const { return direction_; }
  void set_direction(int axis);  // 0 X, 1 Y, 2 Z
};

// A static triangle mesh (never driven by a rigid body). Triangles are hit from the front side,
// the side from which their corners run clockwise.
class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;
  // Copies the mesh; every index must name a vertex and the count must be a multiple of 3,
  // otherwise the mesh is rejected (logged) and the collider keeps its previous one.
  bool SetMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles);
  std::size_t triangleCount() const { return indices_.size() / 3; }

 private:
  friend class PhysicsDetail::World;
  std::vector<float> vertices_;  // xyz triples
  std::vector<int> indices_;
  std::unique_ptr<btTriangleIndexVertexArray> meshData_;
};

}  // namespace Engine
