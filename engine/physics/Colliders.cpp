// Size setters of the concrete colliders, and the triangle mesh.
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {
// Guards the setters against NaN and infinity: they pass the current value as fallback, so bad
// input leaves the size as it was. Without this, one NaN would spread through the geometry and
// bounds.
float Finite(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}
// One bad component rejects the whole vector; (1, NaN, 2) changes nothing.
Vector3 Finite(const Vector3& v, const Vector3& fallback) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}
}  // namespace

void BoxCollider::set_center(const Vector3& value) {
  center_ = Finite(value, center_);
  ShapeChanged();
}
void BoxCollider::set_size(const Vector3& value) {
  size_ = glm::abs(Finite(value, size_));
  ShapeChanged();
}

void SphereCollider::set_center(const Vector3& value) {
  center_ = Finite(value, center_);
  ShapeChanged();
}
void SphereCollider::set_radius(float value) {
  radius_ = std::fabs(Finite(value, radius_));
  ShapeChanged();
}

void CapsuleCollider::set_center(const Vector3& value) {
  center_ = Finite(value, center_);
  ShapeChanged();
}
void CapsuleCollider::set_radius(float value) {
  radius_ = std::fabs(Finite(value, radius_));
  ShapeChanged();
}
// A height below twice the radius is stored as given. ComputeGeometry then clamps the segment:
// height 0.5 with radius 0.5 gives max(0, 0.25 - 0.5) = 0, a sphere.
void CapsuleCollider::set_height(float value) {
  height_ = std::fabs(Finite(value, height_));
  ShapeChanged();
}
void CapsuleCollider::set_direction(int axis) {
  if (axis < 0 || axis > 2) {
    Debug::LogError("CapsuleCollider.direction must be 0, 1 or 2", this);
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

MeshCollider::MeshCollider() : Collider(ColliderShape::Mesh) {}

// Members are destroyed before the base destructor runs, so the check in ~Collider would come too
// late for a mesh.
MeshCollider::~MeshCollider() {
  // The Bullet shape points into the mesh data, so leave the world before the data goes.
  if (inWorld_) {
    if (auto* w = PhysicsDetail::World::Existing()) w->Unregister(this, false);
  }
}

// All checks run before anything is changed, which is how a rejected mesh leaves the previous one
// intact.
bool MeshCollider::SetMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
  if (triangles.size() % 3 != 0) {
    Debug::LogError("MeshCollider.SetMesh: the index count is not a multiple of 3", this);
    return false;
  }
  for (int index : triangles) {
    // The negative test comes first, because the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
      Debug::LogError("MeshCollider.SetMesh: a triangle index is out of range", this);
      return false;
    }
  }
  for (const Vector3& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Debug::LogError("MeshCollider.SetMesh: a vertex is not finite", this);
      return false;
    }
  }
  // Leave the world first: the old shape points into the data replaced here.
  const bool wasIn = inWorld_;
  if (wasIn) {
    if (auto* w = PhysicsDetail::World::Existing()) w->Unregister(this, true);
  }
  vertices_.clear();
  vertices_.reserve(vertices.size() * 3);
  for (const Vector3& v : vertices) {
    vertices_.push_back(v.x);
    vertices_.push_back(v.y);
    vertices_.push_back(v.z);
  }
  indices_ = triangles;
  meshData_.reset();
  // An empty index list is accepted: meshData_ stays null and the zero triangle count keeps the
  // collider out of the world.
  if (!indices_.empty()) {
    // Bullet stores these pointers and does not copy, so vertices_ and indices_ must not change
    // while meshData_ is in use. A quad passes 2 triangles and 4 vertices.
    meshData_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), vertices_.data(), static_cast<int>(3 * sizeof(float)));
  }
  // A collider taken out above returns through UpdateMembership here, if it is still enabled and
  // live.
  ShapeChanged();
  return true;
}

}  // namespace Engine
