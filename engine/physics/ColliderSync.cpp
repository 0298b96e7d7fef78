// Pushing colliders to Bullet: world-space geometry, shapes, objects, and when it happens.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine::PhysicsDetail {
namespace {

Vector3 AbsScale(const Transform* t) {
  const Vector3 s = t->lossyScale();
  return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

// Distance from the capsule's centre to either cap centre. Height 2 and radius 0.5 give 0.5; a
// height under twice the radius gives 0, so the capsule becomes a sphere.
float CapsuleHalfSegment(float height, float radius) {
  return std::max(0.0f, height * 0.5f - radius);
}

}  // namespace

// Fills geom_ from the transform and the local sizes, touching no Bullet object. Sync relies on
// this running first, because BuildShape reads the scaled sizes from here.
void World::ComputeGeometry(Collider* c) {
  ColliderGeometry& g = c->geom_;
  const Transform* t = c->transform();
  const Vector3 s = AbsScale(t);
  g.scale = s;
  g.rotation = t->rotation();
  g.axisX = g.rotation * Vector3(1, 0, 0);
  g.axisY = g.rotation * Vector3(0, 1, 0);
  g.axisZ = g.rotation * Vector3(0, 0, 1);
  const Vector3 pos = t->position();
  if (c->kind_ == ColliderShape::Mesh) {
    // A mesh ignores center_ and gets no bounds here; Sync takes them from the Bullet shape once
    // it exists.
    g.center = pos;
    return;
  }
  // The offset is scaled before it is rotated: centre (0,1,0) at scale 2 without rotation lands 2
  // units above the object's position.
  g.center = pos + g.rotation * (c->center_ * s);
  switch (c->kind_) {
    case ColliderShape::Box: {
      g.halfExtents = glm::abs(c->size_) * 0.5f * s;
      // Each world axis collects the share of all three box axes. A box with half extents 1 turned
      // 45 degrees about Y gets x and z extents of about 1.414, while y stays 1.
      const Vector3 e = glm::abs(g.axisX) * g.halfExtents.x + glm::abs(g.axisY) * g.halfExtents.y +
                        glm::abs(g.axisZ) * g.halfExtents.z;
      g.aabbMin = g.center - e;
      g.aabbMax = g.center + e;
      break;
    }
    case ColliderShape::Sphere:
      // A sphere cannot be stretched, so the largest axis scale decides: scale (1,3,2) triples the
      // radius.
      g.radius = std::fabs(c->radius_) * std::max({s.x, s.y, s.z});
      g.aabbMin = g.center - Vector3(g.radius);
      g.aabbMax = g.center + Vector3(g.radius);
      break;
    case ColliderShape::Capsule: {
      const int d = std::clamp(c->direction_, 0, 2);
      const float axisScale = s[d];
      // The radius follows the larger of the two scales across the axis, while the height follows
      // the scale along it. Height 2 and radius 0.5 on Y with scale (1,2,1) keep radius 0.5 and
      // give a half segment of 4 * 0.5 - 0.5 = 1.5.
      const float other = d == 0 ? std::max(s.y, s.z) : (d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      g.radius = std::fabs(c->radius_) * other;
      const float half = CapsuleHalfSegment(std::fabs(c->height_) * axisScale, g.radius);
      const Vector3 axis = d == 0 ? g.axisX : (d == 1 ? g.axisY : g.axisZ);
      g.segA = g.center - axis * half;
      g.segB = g.center + axis * half;
      g.aabbMin = glm::min(g.segA, g.segB) - Vector3(g.radius);
      g.aabbMax = glm::max(g.segA, g.segB) + Vector3(g.radius);
      break;
    }
    case ColliderShape::Mesh:
      break;
  }
}

void World::BuildShape(Collider* c) {
  const ColliderGeometry& g = c->geom_;
  std::unique_ptr<btCollisionShape> shape;
  switch (c->kind_) {
    case ColliderShape::Box: {
      // The lower limit keeps a flat or zero-sized box from reaching Bullet with no thickness.
      auto box = std::make_unique<btBoxShape>(ToBt(glm::max(g.halfExtents, Vector3(1e-4f))));
      // Bullet keeps the margin inside the box but rounds the edges by it; a thin one keeps the
      // shape (and Bullet's own ray and contact tests) close to the exact box.
      const float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
      // A smallest half extent of 0.5 gives 0.1, cut to 0.001; one of 0.002 gives 0.0004, so thin
      // boxes get a thinner margin.
      box->setMargin(std::clamp(smallest * 0.2f, 1e-5f, 0.001f));
      shape = std::move(box);
      break;
    }
    case ColliderShape::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(g.radius, 1e-4f));
      break;
    case ColliderShape::Capsule: {
      const float r = std::max(g.radius, 1e-4f);
      // Bullet's capsule height is the distance between the cap centres, without the caps, which
      // is exactly the segment length already scaled and clamped.
      const float h = glm::length(g.segB - g.segA);
      const int d = std::clamp(c->direction_, 0, 2);
      if (d == 0) {
        shape = std::make_unique<btCapsuleShapeX>(r, h);
      } else if (d == 1) {
        shape = std::make_unique<btCapsuleShape>(r, h);
      } else {
        shape = std::make_unique<btCapsuleShapeZ>(r, h);
      }
      break;
    }
    case ColliderShape::Mesh: {
      auto* mesh = static_cast<MeshCollider*>(c);
      // Without mesh data no shape is made: the function returns below with the previous shape in
      // place and shapeDirty_ still set.
      if (!mesh->meshData_) break;
      auto tri = std::make_unique<btBvhTriangleMeshShape>(mesh->meshData_.get(), true, true);
      tri->setLocalScaling(ToBt(g.scale));
      shape = std::move(tri);
      break;
    }
  }
  if (!shape) return;
  // The old shape is held until the function ends, so the Bullet object is pointed at the new one
  // before the old one is freed.
  std::unique_ptr<btCollisionShape> old = std::move(c->btShape_);
  c->btShape_ = std::move(shape);
  if (c->btObject_) {
    c->btObject_->setCollisionShape(c->btShape_.get());
    if (auto* body = btRigidBody::upcast(c->btObject_.get()); body != nullptr && c->body_ != nullptr) {
      c->body_->ApplySettings();
    }
  }
  c->shapeDirty_ = false;
}

void World::BuildObject(Collider* c) {
  if (!c->btShape_) return;
  std::unique_ptr<btCollisionObject> obj;
  // A driven collider becomes a btRigidBody, which is what the upcasts elsewhere test for; others
  // become plain collision objects. The mass and inertia of 1 are only starting values, set before
  // ApplySettings runs.
  if (c->body_ != nullptr) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, c->btShape_.get(), btVector3(1, 1, 1));
    obj = std::make_unique<btRigidBody>(info);
  } else {
    obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->btShape_.get());
    const bool mover = dynamic_cast<CharacterController*>(c) != nullptr;
    obj->setCollisionFlags(mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
  }
  // Added with OR so the static or kinematic flag set above survives.
  if (c->isTrigger_) obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Lets code holding only the Bullet object find its collider.
  obj->setUserPointer(c);
  c->btObject_ = std::move(obj);
  // Must come after btObject_ is assigned, so that the collider already owns its new body when the
  // settings are applied.
  if (c->body_ != nullptr) c->body_->ApplySettings();
}

void World::AddObject(Collider* c) {
  if (auto* body = btRigidBody::upcast(c->btObject_.get())) {
    // Group 1 with mask -1 passes Bullet's own group test for each pair added here, so these
    // arguments carry no layer information.
    world_->addRigidBody(body, 1, -1);
  } else {
    world_->addCollisionObject(c->btObject_.get(), 1, -1);
  }
}

void World::RemoveObject(Collider* c) {
  if (!c->btObject_) return;
  if (auto* body = btRigidBody::upcast(c->btObject_.get())) {
    world_->removeRigidBody(body);
  } else {
    world_->removeCollisionObject(c->btObject_.get());
  }
}

// Brings one collider fully up to date: geometry, then shape, then object, then pose. The shape is
// rebuilt only when it is dirty, absent or built for another scale; plain movement and rotation
// just set a new transform.
void World::Sync(Collider* c) {
  // Read before ComputeGeometry overwrites it, or a scale change would go unnoticed.
  const Vector3 oldScale = c->geom_.scale;
  ComputeGeometry(c);
  if (c->shapeDirty_ || !c->btShape_ || oldScale != c->geom_.scale) BuildShape(c);
  c->syncedVersion_ = c->transform()->worldVersion();
  if (!c->btShape_) return;
  bool added = false;
  if (!c->btObject_) {
    BuildObject(c);
    added = true;
  }
  // The Bullet object sits at the shape's centre, not at the game object's position, so a pose
  // read back from it includes the centre offset.
  const btTransform xf(ToBt(c->geom_.rotation), ToBt(c->geom_.center));
  btCollisionObject* obj = c->btObject_.get();
  obj->setWorldTransform(xf);
  auto* body = btRigidBody::upcast(obj);
  if (body != nullptr && !body->isStaticOrKinematicObject()) {
    body->setCenterOfMassTransform(xf);  // a teleport: no interpolation from the old pose
    body->activate(true);
  }
  if (added) {
    AddObject(c);
  } else {
    // Refreshes the broadphase box now, so a query made before the next simulation step finds the
    // object at its new place.
    world_->updateSingleAabb(obj);
    // Bodies resting on a moved static or kinematic collider would sleep through the move.
    if ((body == nullptr || body->isStaticOrKinematicObject()) && !bodies_.empty()) WakeAround(obj);
  }
  if (c->kind_ == ColliderShape::Mesh) {
    btVector3 mn, mx;
    c->btShape_->getAabb(xf, mn, mx);
    c->geom_.aabbMin = FromBt(mn);
    c->geom_.aabbMax = FromBt(mx);
  }
}

// Activates dynamic bodies whose broadphase boxes overlap this object's padded box. It reads the
// object's current transform, so Sync must set that first.
void World::WakeAround(btCollisionObject* obj) {
  struct Waker final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (auto* b = btRigidBody::upcast(o); b != nullptr && !b->isStaticOrKinematicObject()) b->activate(true);
      return true;
    }
  } waker;
  btVector3 mn, mx;
  obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
  // Resting bodies may be separated by a small gap; 0.05 on each side still reaches a body 0.04
  // above a floor.
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(mn - pad, mx + pad, waker);
}

void World::SyncAll() {
  // A collider that has not moved or changed costs only a version comparison and a flag test.
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider* c = colliders_[i];
    if (c->transform()->worldVersion() != c->syncedVersion_ || c->shapeDirty_) Sync(c);
  }
  fresh_.clear();
}

// Call before reading geometry in a query. With autoSyncTransforms each query checks all
// colliders. Without it, only the first query of a frame does; later ones check just fresh_, so an
// older collider moved in between is seen at its earlier pose until a later sync.
void World::SyncForQuery() {
  if (GetSettings().autoSyncTransforms) {
    SyncAll();
    return;
  }
  const int frame = Time::frameCount();
  if (frame != lastQueryFrame_) {
    lastQueryFrame_ = frame;
    fresh_.clear();
    SyncAll();
    return;
  }
  // Objects are usually placed right after their collider is added, within the same frame.
  for (Collider* c : fresh_) {
    // Entries stay in fresh_ after syncing, so one placed twice in a frame is picked up both
    // times.
    if (c->transform()->worldVersion() != c->syncedVersion_ || c->shapeDirty_) Sync(c);
  }
}

}  // namespace Engine::PhysicsDetail
