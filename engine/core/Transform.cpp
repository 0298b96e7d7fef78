/*
 * Keeps each object's pose relative to its parent and derives the world pose on demand. Setters
 * write local values, converting world input through the parent, then mark the whole subtree
 * dirty; readers call UpdateWorld, which refreshes dirty ancestors first. Hierarchy changes keep
 * parent_, the parent's children_ and the scene's list of roots in step, so a transform is listed
 * either under a parent or as a root.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneRegistry.h"
#include "engine/math/Math.h"

namespace Engine {

Transform::~Transform() = default;

// Goes down the whole subtree even where it is already dirty, because worldVersion_ has to advance
// on every change for those who compare it.
void Transform::MarkWorldDirty() {
  worldDirty_ = true;
  ++worldVersion_;
  for (Transform* c : children_) c->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation and
  // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
  Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4x4(1.0f), localScale_);
  if (parent_ != nullptr) {
    world_ = parent_->localToWorldMatrix() * local;
    // Rotation is cached apart from the matrix, which also carries scale and so cannot be read as
    // a pure rotation. Normalizing stops rounding from building up along the chain.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

void Transform::set_localPosition(const Vector3& value) {
  localPosition_ = value;
  MarkWorldDirty();
}
void Transform::set_localRotation(const Quaternion& value) {
  localRotation_ = glm::normalize(value);
  MarkWorldDirty();
}
void Transform::set_localScale(const Vector3& value) {
  localScale_ = value;
  MarkWorldDirty();
}
Vector3 Transform::localEulerAngles() const {
  return Quat::ToEuler(localRotation_);
}
void Transform::set_localEulerAngles(const Vector3& degrees) {
  set_localRotation(Quat::Euler(degrees));
}
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = glm::normalize(rotation);
  MarkWorldDirty();
}

// The reference is to the cached matrix, whose contents change when a later read recomputes it;
// copy it to keep a snapshot.
const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
// Inverted anew on each call, so keep the result when converting many points. It needs a nonzero
// scale on each axis up the chain.
Matrix4x4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
  UpdateWorld();
  return Vector3(world_[3]);
}
void Transform::set_position(const Vector3& value) {
  // Under an unrotated parent at (10,0,0) with scale 2, world x 14 becomes local x 2.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
  MarkWorldDirty();
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
void Transform::set_rotation(const Quaternion& value) {
  const Quaternion q = glm::normalize(value);
  // World rotation is parent times local, so the parent's inverse goes on the left to solve for
  // local.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  MarkWorldDirty();
}
Vector3 Transform::eulerAngles() const {
  return Quat::ToEuler(rotation());
}
void Transform::set_eulerAngles(const Vector3& degrees) {
  set_rotation(Quat::Euler(degrees));
}
// Multiplies scales axis by axis up the chain and ignores rotation, so under rotated parents with
// uneven scale it only approximates the real stretch.
Vector3 Transform::lossyScale() const {
  const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1.0f);
  return parentScale * localScale_;
}
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  const Quaternion q = glm::normalize(rotation);
  if (parent_ != nullptr) {
    localPosition_ = parent_->InverseTransformPoint(position);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = position;
    localRotation_ = q;
  }
  MarkWorldDirty();
}

Vector3 Transform::forward() const {
  return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::right() const {
  return rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::up() const {
  return rotation() * Vector3(0, 1, 0);
}
void Transform::set_forward(const Vector3& direction) {
  set_rotation(Quat::LookRotation(direction));
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  // A w of 1 lets the translation apply; TransformVector passes 0 to leave it out.
  return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
  return rotation() * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
  return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
  return glm::inverse(rotation()) * d;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // A Self delta is rotated but not scaled, so its length is in world units whatever the object's
  // scale.
  set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion q = Quat::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left to turn about the world axes.
    set_localRotation(localRotation_ * q);
  } else {
    set_rotation(q * rotation());
  }
}
void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) {
    set_localRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
  } else {
    set_rotation(Quat::AngleAxis(degrees, axis) * rotation());
  }
}
void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 dir = worldPosition - position();
  // A target closer than about 0.000001 units gives no usable direction, so the rotation is left
  // alone.
  if (glm::dot(dir, dir) < 1e-12f) return;
  set_rotation(Quat::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  // IsChildOf also accepts the transform itself, so this one test rules out every cycle. A cycle
  // would make the walks up and down the hierarchy endless.
  if (p != nullptr && p->IsChildOf(this)) {
    Debug::LogError("Cannot parent a transform to itself or to one of its children", gameObject());
    return;
  }
  // The world pose is taken while parent_ is still the old parent, since it is computed through
  // it.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  GameObject* go = gameObject();
  if (parent_ != nullptr) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else {
    SceneRegistry::RemoveRoot(go);
  }
  parent_ = p;
  if (p != nullptr) {
    p->children_.push_back(this);
    // An object shares its parent's scene, so crossing scenes moves the whole subtree; within one
    // scene that walk is skipped.
    if (p->gameObject()->scene().handle != go->scene().handle)
      SceneRegistry::SetSceneOf(go, p->gameObject()->scene().handle);
  } else {
    SceneRegistry::AddRoot(go, go->scene().handle);
  }

  if (worldPositionStays) {
    if (p != nullptr) {
      localPosition_ = p->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(p->rotation()) * worldRot);
      const Vector3 ps = p->lossyScale();
      // Division undoes the parent's scale: world scale 6 under a parent scale of 2 gives local 3.
      // An axis where the parent's scale is zero gets 0 instead of a division by zero.
      localScale_ = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                            ps.z != 0 ? worldScale.z / ps.z : 0.0f);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed in both modes: with the local pose kept, the world pose follows the new parent, and the
  // cached values still come from the old one.
  MarkWorldDirty();
  // Comes last because a new parent can change whether the object is active, and component code
  // run by that should find the hierarchy and pose complete.
  Lifecycle::RefreshActive(go);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds", gameObject());
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) {
    std::vector<GameObject*> roots;
    // A root has no sibling list, so its place among the scene's roots is used, or 0 if it is not
    // found there.
    gameObject()->scene().GetRootGameObjects(roots);
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;  // root order follows creation
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so index is the final position: moving A to 2 in A, B, C leaves B,
  // C, and inserting at 2 gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // The size still counts this transform, so it is one too large after the removal, and the clamp
  // in SetSiblingIndex brings it to the end.
  if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::Find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject()->name() != head) continue;
    if (slash == std::string::npos) return c;
    // A failed deeper search moves on to the next child of the same name, so "a/b" is found even
    // if only the second "a" has a "b".
    if (Transform* found = c->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// SetParent removes each child from children_, which is what ends the loop. Taking from the back
// avoids shifting the rest, and the children become roots in reverse order.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace Engine
