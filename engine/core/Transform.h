#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Types.h"

namespace Engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent.
// World values are cached and recomputed lazily after a change up the hierarchy.
class Transform final : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // Local values.
  const Vector3& localPosition() const { return localPosition_; }
  void set_localPosition(const Vector3& value);
  const Quaternion& localRotation() const { return localRotation_; }
  void set_localRotation(const Quaternion& value);
  const Vector3& localScale() const { return localScale_; }
  void set_localScale(const Vector3& value);
  Vector3 localEulerAngles() const;
  void set_localEulerAngles(const Vector3& degrees);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  // World values.
  Vector3 position() const;
  void set_position(const Vector3& value);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& value);
  Vector3 eulerAngles() const;
  void set_eulerAngles(const Vector3& degrees);
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  void set_forward(const Vector3& direction);

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;  // rotation only
  Vector3 TransformVector(const Vector3& v) const;     // rotation and scale
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void set_parent(Transform* p) { SetParent(p, true); }
  // Reparents; with worldPositionStays the world pose is kept, else the local one.
  // Refuses (and logs) a parent that is this transform or one of its descendants.
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // Child by name, or by a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  void DetachChildren();

  // Bumped whenever the world pose of this transform changes (also through a parent).
  std::uint32_t worldVersion() const { return worldVersion_; }

 private:
  friend class GameObject;
  void MarkWorldDirty();
  void UpdateWorld() const;

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{1.0f};
  mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool worldDirty_ = true;
  std::uint32_t worldVersion_ = 1;
};

}  // namespace Engine
