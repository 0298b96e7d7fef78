#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"

class btRigidBody;

namespace Engine {

class Collider;
namespace PhysicsDetail {
class World;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Makes the first collider on its own object a simulated body: each step moves the object's
// transform. Kinematic bodies follow their transform and push simulated ones.
class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void set_mass(float value);  // at least 1e-7
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool value);
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool value);
  // Linear drag: velocity shrinks by 1 / (1 + drag * step) per step.
  float drag() const { return drag_; }
  void set_drag(float value);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float value);
  bool freezeRotation() const { return freezeRotation_; }
  void set_freezeRotation(bool value);

  Vector3 velocity() const;
  void set_velocity(const Vector3& value);
  Vector3 angularVelocity() const;  // radians per second
  void set_angularVelocity(const Vector3& value);
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  // The collider this body drives, or null while it has none.
  Collider* collider() const { return collider_; }
  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnComponentEnabled() override;
  void OnComponentDisabled() override;

 private:
  friend class PhysicsDetail::World;
  void ApplySettings();  // pushes mass, gravity, flags and drag to the Bullet body
  btRigidBody* btBody() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezeRotation_ = false;
  bool live_ = false;
  Vector3 velocity_{0.0f};  // kept while there is no Bullet body
  Vector3 angularVelocity_{0.0f};
  Collider* collider_ = nullptr;
};

}  // namespace Engine
