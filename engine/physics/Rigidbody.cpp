/*
 * Holds a rigid body's settings and passes them to a Bullet body that belongs to the linked
 * collider, not to this component. Enabling and disabling attach it to and detach it from the
 * physics world, which makes and breaks that link. While no Bullet body exists, velocity_ and
 * angularVelocity_ hold the motion; once there is one, its own values are the current ones. Code
 * that reapplies settings must therefore copy the live velocities into those fields first.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using PhysicsDetail::FromBt;
using PhysicsDetail::ToBt;
using PhysicsDetail::World;

namespace {
bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// live_ is false if the component was never enabled or has already been disabled, so the body
// isn't detached twice. Existing() avoids creating a world during teardown.
Rigidbody::~Rigidbody() {
  if (live_) {
    if (World* w = World::Existing()) w->DetachBody(this);
  }
}

// Null without a linked collider, and also when the collider's object is not a rigid body, so
// callers must check.
btRigidBody* Rigidbody::btBody() const {
  if (collider_ == nullptr) return nullptr;
  return btRigidBody::upcast(collider_->btObject_.get());
}

void Rigidbody::OnComponentEnabled() {
  // Register links a body only while this is set, so a collider that joins later can still find
  // it.
  live_ = true;
  World::Get().AttachBody(this);
}

void Rigidbody::OnComponentDisabled() {
  live_ = false;
  if (World* w = World::Existing()) w->DetachBody(this);
}

void Rigidbody::ApplySettings() {
  btRigidBody* body = btBody();
  if (body == nullptr) return;
  int flags =
      body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (isKinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setMassProps(0.0f, btVector3(0, 0, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    body->getCollisionShape()->calculateLocalInertia(mass_, inertia);
    body->setMassProps(mass_, inertia);
    // Forced, because Bullet's plain setActivationState won't replace DISABLE_DEACTIVATION, which
    // is left over if the body was kinematic.
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  // Must follow setMassProps, which marks a body of zero mass as static. Writing the prepared
  // flags last leaves a kinematic body kinematic only.
  body->setCollisionFlags(flags);
  body->updateInertiaTensor();
  body->setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
  body->setDamping(0.0f, 0.0f);  // drag is applied by the world, with the engine's formula
  if (useGravity_ && !isKinematic_) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Set after the mass, because Bullet turns gravity into a force using the body's current mass.
    body->setGravity(ToBt(PhysicsDetail::GetSettings().gravity));
  } else {
    // Without this flag the world's setGravity call in each step would overwrite the zero set
    // below.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  if (!isKinematic_) {
    body->setLinearVelocity(ToBt(velocity_));
    body->setAngularVelocity(ToBt(angularVelocity_));
  }
}

void Rigidbody::set_mass(float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("Rigidbody.mass must be finite", this);
    return;
  }
  // Kept above zero because Bullet treats zero mass as immovable and AddForce divides by mass_.
  mass_ = std::max(value, 1e-7f);
  // ApplySettings writes velocity_ back to the body, so the live values are fetched first;
  // otherwise changing the mass would restore an outdated speed.
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  ApplySettings();
}

void Rigidbody::set_useGravity(bool value) {
  useGravity_ = value;
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  ApplySettings();
}

// A body that stops being kinematic starts from rest. Setting the same value again returns early
// and so avoids a rebuild.
void Rigidbody::set_isKinematic(bool value) {
  if (isKinematic_ == value) return;
  velocity_ = isKinematic_ ? Vector3(0.0f) : velocity();
  angularVelocity_ = isKinematic_ ? Vector3(0.0f) : angularVelocity();
  isKinematic_ = value;
  // Bullet keeps static, kinematic and dynamic objects apart; re-adding puts it in the right place.
  if (collider_ != nullptr) {
    if (World* w = World::Existing()) w->Rebuild(collider_);
  }
}

// Negative drag becomes 0, and a non-finite value keeps the old one. Nothing is sent to Bullet,
// since the world reads the field before each internal step.
void Rigidbody::set_drag(float value) {
  drag_ = std::isfinite(value) ? std::max(0.0f, value) : drag_;
}
void Rigidbody::set_angularDrag(float value) {
  angularDrag_ = std::isfinite(value) ? std::max(0.0f, value) : angularDrag_;
}

void Rigidbody::set_freezeRotation(bool value) {
  freezeRotation_ = value;
  if (btRigidBody* body = btBody()) {
    body->setAngularFactor(value ? 0.0f : 1.0f);
    // The zero angular factor blocks new spin but doesn't stop existing spin, so that is cleared
    // here.
    if (value) body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

Vector3 Rigidbody::velocity() const {
  if (btRigidBody* body = btBody()) return FromBt(body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::set_velocity(const Vector3& value) {
  if (!Finite(value)) {
    Debug::LogError("Rigidbody.velocity must be finite", this);
    return;
  }
  // Stored even when the body is kinematic or has no Bullet object yet.
  velocity_ = value;
  if (btRigidBody* body = btBody(); body != nullptr && !isKinematic_) {
    body->setLinearVelocity(ToBt(value));
    // A sleeping body isn't moved by the simulation, so it has to be woken for the new velocity to
    // show.
    body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (btRigidBody* body = btBody()) return FromBt(body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::set_angularVelocity(const Vector3& value) {
  if (!Finite(value)) {
    Debug::LogError("Rigidbody.angularVelocity must be finite", this);
    return;
  }
  angularVelocity_ = value;
  if (btRigidBody* body = btBody(); body != nullptr && !isKinematic_) {
    body->setAngularVelocity(ToBt(value));
    body->activate(true);
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!Finite(force)) {
    Debug::LogError("Rigidbody.AddForce: the force must be finite", this);
    return;
  }
  if (isKinematic_) return;
  btRigidBody* body = btBody();
  // With no Bullet body, the instant modes add to the stored velocity: an impulse of 10 on mass 2
  // adds 5. Force and Acceleration act over a step, so here they are dropped.
  if (body == nullptr) {
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  body->activate(true);
  switch (mode) {
    case ForceMode::Force:
      body->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again, so an acceleration of 3 on mass 2 is passed as a force
      // of 6 and still gives 3.
      body->applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      body->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + ToBt(force));
      break;
  }
}

// False without a Bullet body. A body that is merely ready to sleep still counts as awake.
bool Rigidbody::IsSleeping() const {
  btRigidBody* body = btBody();
  return body != nullptr && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = btBody()) body->activate(true);
}

}  // namespace Engine
