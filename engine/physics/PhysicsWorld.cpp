/*
 * Owns the Bullet world and keeps it in step with the engine's colliders, rigid bodies and
 * transforms. Colliders join through Register, and a body steers one collider of its object, with
 * pointers in both directions that must be set and cleared together. A step pushes moved
 * transforms into Bullet, simulates, writes body poses back to their transforms, pushes again and
 * then updates triggers. The world is created on first use and destroyed by Reset, which the
 * runtime calls at shutdown.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Triggers.h"

namespace Engine::PhysicsDetail {
namespace {

std::unique_ptr<World>& Instance() {
  static std::unique_ptr<World> world;
  return world;
}

Collider* ColliderOf(const btCollisionObject* obj) {
  return static_cast<Collider*>(obj->getUserPointer());
}

// Contacts between rigid bodies and everything else; trigger overlaps are found by Triggers.
struct PairFilter final : btOverlapFilterCallback {
  // Pairs where neither side can be moved by contacts are dropped first. An object without a
  // collider in its user pointer is let through, since there is no trigger flag or layer to test.
  // Colliders on the same object never push each other apart.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    Collider* a = ColliderOf(o0);
    Collider* b = ColliderOf(o1);
    if (a == nullptr || b == nullptr) return true;
    if (a->isTrigger() || b->isTrigger()) return false;
    if (a->gameObject() == b->gameObject()) return false;
    return LayersCollide(a->gameObject()->layer(), b->gameObject()->layer());
  }
};

// The walk starts at the object itself and goes up to the root, so a collider on a child of a
// moving body counts as moved too.
bool HasMover(const GameObject* go) {
  for (const Transform* t = go->transform(); t != nullptr; t = t->parent()) {
    const GameObject* g = t->gameObject();
    if (g->GetComponent<Rigidbody>() != nullptr || g->GetComponent<CharacterController>() != nullptr) return true;
  }
  return false;
}

}  // namespace

Settings& GetSettings() {
  static Settings settings;
  return settings;
}

World& World::Get() {
  auto& w = Instance();
  if (!w) {
    w = std::make_unique<World>();
    // Physics runs after each fixed update; the world goes away with the runtime.
    w->stepHook_ = Runtime::AddHook(FramePhase::AfterFixedStep, [] {
      // The flag is read at each fixed step, so switching autoSimulation needs no change to the
      // hook.
      if (GetSettings().autoSimulation) World::Get().Step(Time::fixedDeltaTime());
    });
    Runtime::AddShutdownHook([] { World::Reset(); });
  }
  return *w;
}

World* World::Existing() {
  return Instance().get();
}

// The step hook goes first: it calls World::Get(), so if left in place it could create a fresh
// world at the next fixed step. Settings and layer names are reset even when no world was created.
void World::Reset() {
  auto& w = Instance();
  if (w) {
    Runtime::RemoveHook(w->stepHook_);
    w.reset();
  }
  GetSettings() = Settings();
  LayerMask::ResetNames();
}

World::World() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static colliders get their bounds refreshed only when they are pushed.
  world_->setForceUpdateAllAabbs(false);
  // PreTick is static, so `this` is passed as the world's user info and read back there. The final
  // true makes Bullet call it before each internal step, not after.
  world_->setInternalTickCallback(&World::PreTick, this, true);
  world_->setGravity(ToBt(GetSettings().gravity));
  triggers_ = std::make_unique<Triggers>();
}

// Colliders can outlive the world, so each is taken out of Bullet while the world still exists and
// then returned to its unregistered state. Links are cleared on both sides so that neither a
// collider nor a body keeps a stale pointer.
World::~World() {
  triggers_->Clear();
  for (Collider* c : colliders_) {
    RemoveObject(c);
    c->btObject_.reset();
    c->btShape_.reset();
    c->inWorld_ = false;
    c->worldIndex_ = -1;
    if (c->body_ != nullptr) c->body_->collider_ = nullptr;
    c->body_ = nullptr;
  }
  colliders_.clear();
  bodies_.clear();
}

// A second call for a registered collider does nothing. A body takes the first eligible collider
// and keeps it; meshes and character controllers are never paired. The link is made before Sync so
// that the body is known when the collider is pushed.
void World::Register(Collider* c) {
  if (c->inWorld_) return;
  c->worldIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  c->inWorld_ = true;
  c->shapeDirty_ = true;
  c->dynamicOwner_ = HasMover(c->gameObject());
  fresh_.push_back(c);
  if (c->kind_ != ColliderShape::Mesh && dynamic_cast<CharacterController*>(c) == nullptr) {
    Rigidbody* rb = c->gameObject()->GetComponent<Rigidbody>();
    if (rb != nullptr && rb->live_ && rb->collider_ == nullptr) {
      rb->collider_ = c;
      c->body_ = rb;
    }
  }
  Sync(c);
}

void World::Unregister(Collider* c, bool notify) {
  if (!c->inWorld_) return;
  RemoveObject(c);
  if (c->body_ != nullptr) {
    // The live velocities exist in the Bullet object that is about to be destroyed. Saving them
    // lets the body carry on at the same speed when it gets another collider.
    Rigidbody* rb = c->body_;
    if (auto* body = btRigidBody::upcast(c->btObject_.get())) {
      rb->velocity_ = FromBt(body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(body->getAngularVelocity());
    }
    rb->collider_ = nullptr;
    c->body_ = nullptr;
  }
  c->btObject_.reset();
  c->btShape_.reset();
  fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), c), fresh_.end());
  // Swap-and-pop removal: taking index 1 out of 4 moves the collider at 3 into slot 1 and sets its
  // worldIndex_ to 1. When c is itself the last entry it is assigned to itself, which is why its
  // index is set to -1 only afterwards.
  const auto idx = static_cast<std::size_t>(c->worldIndex_);
  colliders_[idx] = colliders_.back();
  colliders_[idx]->worldIndex_ = static_cast<int>(idx);
  colliders_.pop_back();
  c->worldIndex_ = -1;
  c->inWorld_ = false;
  // Last, so a leave call may safely put the collider (or another) back into the world.
  triggers_->Remove(c, notify);
}

// The object leaves the Bullet world before it is freed, since that world holds a raw pointer to
// it. The collider keeps its slot in colliders_, and its trigger pairs are not touched here.
void World::Rebuild(Collider* c) {
  if (!c->inWorld_) return;
  RemoveObject(c);
  c->btObject_.reset();
  c->shapeDirty_ = true;
  Sync(c);
}

// Attaching twice doesn't duplicate the body in the list. The loop stops at the first free,
// registered collider that can carry a body; with none, the body waits until Register finds one.
void World::AttachBody(Rigidbody* rb) {
  if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
  GameObject* go = rb->gameObject();
  for (std::size_t i = 0; i < go->componentCount() && rb->collider_ == nullptr; ++i) {
    auto* c = dynamic_cast<Collider*>(go->GetComponentAt(i));
    if (c == nullptr || !c->inWorld_ || c->body_ != nullptr || c->kind_ == ColliderShape::Mesh) continue;
    if (dynamic_cast<CharacterController*>(c) != nullptr) continue;
    rb->collider_ = c;
    c->body_ = rb;
    Rebuild(c);
  }
  // A new body also moves colliders on child objects, so the flag is worked out again for all of
  // them, not just for the linked one.
  for (Collider* c : colliders_) c->dynamicOwner_ = HasMover(c->gameObject());
}

// Velocities are saved before Rebuild frees the Bullet object. The links are cleared before it as
// well, so the collider is rebuilt without this body.
void World::DetachBody(Rigidbody* rb) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  if (Collider* c = rb->collider_) {
    if (auto* body = btRigidBody::upcast(c->btObject_.get())) {
      rb->velocity_ = FromBt(body->getLinearVelocity());
      rb->angularVelocity_ = FromBt(body->getAngularVelocity());
    }
    rb->collider_ = nullptr;
    c->body_ = nullptr;
    Rebuild(c);
  }
  // The body is still attached to its object while it is being disabled; skip it.
  for (Collider* c : colliders_) {
    bool mover = false;
    for (const Transform* t = c->transform(); t != nullptr && !mover; t = t->parent()) {
      const GameObject* g = t->gameObject();
      auto* other = g->GetComponent<Rigidbody>();
      mover = (other != nullptr && other != rb) || g->GetComponent<CharacterController>() != nullptr;
    }
    c->dynamicOwner_ = mover;
  }
}

void World::PreTick(btDynamicsWorld* world, btScalar step) {
  auto* self = static_cast<World*>(world->getWorldUserInfo());
  for (Rigidbody* rb : self->bodies_) {
    btRigidBody* body = rb->btBody();
    if (body == nullptr || body->isStaticOrKinematicObject()) continue;
    // Dividing by 1 + drag * step slows the body without ever reversing it, however large the
    // drag. At drag 2 and step 0.02, a speed of 10 becomes 10 / 1.04, about 9.62.
    if (rb->drag_ > 0.0f) body->setLinearVelocity(body->getLinearVelocity() / (1.0f + rb->drag_ * step));
    if (rb->angularDrag_ > 0.0f) {
      body->setAngularVelocity(body->getAngularVelocity() / (1.0f + rb->angularDrag_ * step));
    }
  }
}

// Sleeping, static and kinematic bodies are skipped, as the simulation did not move them.
void World::WriteBackBodies() {
  for (Rigidbody* rb : bodies_) {
    Collider* c = rb->collider_;
    btRigidBody* body = rb->btBody();
    if (c == nullptr || body == nullptr || body->isStaticOrKinematicObject() || !body->isActive()) continue;
    const btTransform& xf = body->getWorldTransform();
    const Quaternion rot = glm::normalize(FromBt(xf.getRotation()));
    const Vector3 center = FromBt(xf.getOrigin());
    Transform* t = c->transform();
    // Bullet's origin is the collider's centre, so the rotated and scaled offset is subtracted to
    // get the object's position. Unrotated, with centre (0, 1, 0), scale 2 and a body at height 5,
    // the transform goes to height 3.
    t->SetPositionAndRotation(center - rot * (c->center_ * c->geom_.scale), rot);
    ComputeGeometry(c);
    // Marks the new pose as already pushed; otherwise the next SyncAll would treat the body's own
    // motion as an outside move and send it back to Bullet.
    c->syncedVersion_ = t->worldVersion();
  }
}

void World::Step(float dt) {
  if (stepping_) {
    Debug::LogError("Physics.Simulate cannot be called from inside a physics callback");
    return;
  }
  // Written as a negated comparison so that NaN is rejected too.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  stepping_ = true;
  SyncAll();
  world_->setGravity(ToBt(GetSettings().gravity));
  if (!bodies_.empty()) {
    // Zero substeps makes Bullet take one step of exactly dt, not split it into its own fixed
    // steps.
    world_->stepSimulation(dt, 0);
    WriteBackBodies();
    SyncAll();  // colliders riding on moved bodies
  } else {
    // Without bodies Bullet never steps, but its broadphase still has to rebalance its trees and
    // move resting colliders to the static tree, or ray walks slow down as colliders come and go.
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
  }
  // Triggers run after the final sync so they see the moved positions, and while stepping_ is
  // still set so that a callback calling Simulate is refused.
  triggers_->Update(*this);
  stepping_ = false;
}

}  // namespace Engine::PhysicsDetail
