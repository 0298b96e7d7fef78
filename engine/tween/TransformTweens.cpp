// Tweens of transform values. Each captures only the transform pointer, so the function
// objects fit their small buffer and starting a tween from a free slot does not allocate.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
namespace {

Vector4 FromQuat(const Quaternion& q) {
  return Vector4(q.x, q.y, q.z, q.w);
}
Quaternion ToQuat(const Vector4& v) {
  return Quaternion(v.w, v.x, v.y, v.z);
}

// Without a target the first step would write through a null pointer, far from the mistake.
Tween Refused(const char* factory) {
  Debug::LogError(std::string(factory) + ": no transform given; tween not started");
  return Tween();
}

}  // namespace

Tween Tweens::Move(Transform* t, const Vector3& end, float duration) {
  if (t == nullptr) return Refused("Tweens.Move");
  return To(
      t, [t] { return Vector4(t->position(), 0.0f); }, [t](const Vector4& v) { t->set_position(Vector3(v)); },
      Vector4(end, 0.0f), duration);
}

Tween Tweens::LocalMove(Transform* t, const Vector3& end, float duration) {
  if (t == nullptr) return Refused("Tweens.LocalMove");
  return To(
      t, [t] { return Vector4(t->localPosition(), 0.0f); }, [t](const Vector4& v) { t->set_localPosition(Vector3(v)); },
      Vector4(end, 0.0f), duration);
}

Tween Tweens::Scale(Transform* t, const Vector3& end, float duration) {
  if (t == nullptr) return Refused("Tweens.Scale");
  return To(
      t, [t] { return Vector4(t->localScale(), 0.0f); }, [t](const Vector4& v) { t->set_localScale(Vector3(v)); },
      Vector4(end, 0.0f), duration);
}

Tween Tweens::Scale(Transform* t, float end, float duration) {
  return Scale(t, Vector3(end), duration);
}

Tween Tweens::Rotate(Transform* t, const Vector3& endEulerDegrees, float duration) {
  if (t == nullptr) return Refused("Tweens.Rotate");
  return To(
      t, [t] { return FromQuat(t->rotation()); }, [t](const Vector4& v) { t->set_rotation(ToQuat(v)); },
      FromQuat(Quat::Euler(endEulerDegrees)), duration, TweenBlend::Rotation);
}

Tween Tweens::LocalRotate(Transform* t, const Vector3& endEulerDegrees, float duration) {
  if (t == nullptr) return Refused("Tweens.LocalRotate");
  return To(
      t, [t] { return FromQuat(t->localRotation()); }, [t](const Vector4& v) { t->set_localRotation(ToQuat(v)); },
      FromQuat(Quat::Euler(endEulerDegrees)), duration, TweenBlend::Rotation);
}

}  // namespace Engine
