#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using PhysicsDetail::FromBt;
using PhysicsDetail::ToBt;
using PhysicsDetail::World;

namespace {

// Distance kept between the capsule and what it touches, so the next sweep starts free.
constexpr float kContactGap = 0.005f;
constexpr int kMaxSlides = 5;
constexpr int kMaxDepenetration = 4;
constexpr float kOverlapTolerance = 0.01f;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Collider* ColliderOf(const btCollisionObject* obj) {
  return static_cast<Collider*>(obj->getUserPointer());
}

// What blocks the controller: solid colliders of colliding layers, not its own hierarchy.
bool IsObstacle(const CharacterController* self, const Collider* other) {
  if (other == nullptr || other == self || other->isTrigger() || !other->inWorld()) return false;
  if (other->transform()->IsChildOf(self->transform())) return false;
  return PhysicsDetail::LayersCollide(self->gameObject()->layer(), other->gameObject()->layer());
}

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  const CharacterController* self;
  btVector3 motion;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  bool hit = false;

  SweepCallback(const CharacterController* s, const btVector3& m) : self(s), motion(m) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return IsObstacle(self, ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the motion leaves are not obstacles.
    if (n.dot(motion) >= 0.0f) return 1.0f;
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = true;
    normal = n.safeNormalize();
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  const CharacterController* self;
  const btCollisionObject* own;
  btVector3 push{0, 0, 0};
  float deepest = 0.0f;

  PenetrationCallback(const CharacterController* s, const btCollisionObject* o) : self(s), own(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return IsObstacle(self, ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)));
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d >= 0.0f || -d <= deepest) return 0;
    deepest = -d;
    // The normal points from the second object towards the first.
    const btVector3 n = w0->getCollisionObject() == own ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    push = n * (-d);
    return 0;
  }
};

}  // namespace

CharacterController::CharacterController() : Collider(ColliderShape::Capsule) {
  radius_ = 0.5f;
  height_ = 2.0f;
  direction_ = 1;
}

void CharacterController::set_center(const Vector3& value) {
  if (!Finite(value)) return;
  center_ = value;
  ShapeChanged();
}
void CharacterController::set_radius(float value) {
  if (!std::isfinite(value)) return;
  radius_ = std::max(0.0f, value);
  ShapeChanged();
}
void CharacterController::set_height(float value) {
  if (!std::isfinite(value)) return;
  height_ = std::max(0.0f, value);
  ShapeChanged();
}
void CharacterController::set_slopeLimit(float degrees) {
  if (std::isfinite(degrees)) slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
}
void CharacterController::set_stepOffset(float value) {
  if (std::isfinite(value)) stepOffset_ = std::max(0.0f, value);
}
void CharacterController::set_skinWidth(float value) {
  if (std::isfinite(value)) skinWidth_ = std::max(1e-4f, value);
}
void CharacterController::set_minMoveDistance(float value) {
  if (std::isfinite(value)) minMoveDistance_ = std::max(0.0f, value);
}

namespace {

// The capsule rests on a ledge's edge with a slanted contact normal; what counts is the face just
// beyond the edge, in the direction of travel.
bool WalkableUnder(const Vector3& contact, const Vector3& across, float cosLimit, const CharacterController* self) {
  const float len = glm::length(across);
  if (len <= 0.0f) return false;
  const Vector3 origin = contact + across / len * 0.02f + Vector3(0.0f, 0.05f, 0.0f);
  const int mask =
      static_cast<int>(PhysicsDetail::GetSettings().matrix[static_cast<std::size_t>(self->gameObject()->layer())]);
  RaycastHit hit;
  if (!Physics::Raycast(origin, Vector3(0, -1, 0), hit, 0.1f, mask, QueryTriggerInteraction::Ignore)) return false;
  return hit.normal.y >= cosLimit;
}

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
  const CharacterController* self = this;
  if (!inWorld_) {
    Debug::LogError("CharacterController.Move called on inactive controller", this);
    return CollisionFlags::None;
  }
  if (!Finite(motion)) {
    Debug::LogError("CharacterController.Move: the motion is not finite", this);
    return CollisionFlags::None;
  }
  World& world = World::Get();
  world.SyncForQuery();
  if (transform()->worldVersion() != syncedVersion_) world.Sync(this);
  if (glm::length(motion) < minMoveDistance_) {
    velocity_ = Vector3(0.0f);
    return CollisionFlags::None;
  }
  auto* shape = static_cast<btConvexShape*>(btShape_.get());
  btCollisionObject* own = btObject_.get();
  if (shape == nullptr || own == nullptr) return CollisionFlags::None;

  const btQuaternion rot = ToBt(geom_.rotation);
  const Vector3 start = geom_.center;
  Vector3 pos = start;

  // Out of anything the capsule was placed into.
  for (int i = 0; i < kMaxDepenetration; ++i) {
    own->setWorldTransform(btTransform(rot, ToBt(pos)));
    PenetrationCallback cb(this, own);
    world.bt().contactTest(own, cb);
    // Sweeps keep a gap, so only real overlaps (spawned or moved into something) count; pushing
    // out of tolerance-sized ones would creep up steep slopes.
    if (cb.deepest <= kOverlapTolerance) break;
    pos += FromBt(cb.push) + glm::normalize(FromBt(cb.push)) * kContactGap;
  }

  // Sweeps the capsule from `from` by `delta` and returns where it stops, a gap short of any obstacle.
  struct Hit {
    bool hit = false;
    Vector3 normal{0.0f};
    Vector3 point{0.0f};
  };
  auto sweep = [&](const Vector3& from, const Vector3& delta, Hit& out) {
    out = Hit{};
    const float dist = glm::length(delta);
    if (dist < 1e-6f) return from;
    SweepCallback cb(this, ToBt(delta));
    world.bt().convexSweepTest(shape, btTransform(rot, ToBt(from)), btTransform(rot, ToBt(from + delta)), cb, 0.0f);
    if (!cb.hit) return from + delta;
    out.hit = true;
    out.normal = FromBt(cb.normal);
    out.point = FromBt(cb.point);
    return from + delta / dist * std::max(0.0f, cb.m_closestHitFraction * dist - kContactGap);
  };

  const float cosLimit = std::cos(glm::radians(slopeLimit_));
  const auto walkable = [cosLimit](const Vector3& n) { return n.y >= cosLimit && n.y > 0.0f; };
  const float bottom = geom_.segA.y - start.y;  // lower cap centre, relative to the capsule centre
  const float top = geom_.segB.y - start.y;
  const float feet = std::min(bottom, top) - geom_.radius;  // lowest point, relative to the centre
  CollisionFlags flags = CollisionFlags::None;
  Vector3 remaining = motion;
  Vector3 firstPlane(0.0f);
  bool havePlane = false;
  bool triedStep = false;
  for (int i = 0; i < kMaxSlides; ++i) {
    if (glm::length(remaining) < 1e-6f) break;
    Hit hit;
    const Vector3 stop = sweep(pos, remaining, hit);
    remaining -= stop - pos;
    pos = stop;
    if (!hit.hit) break;

    Vector3 n = hit.normal;
    const float contactY = hit.point.y - pos.y;
    if (contactY <= std::min(bottom, top) + 1e-3f) {
      flags = flags | CollisionFlags::Below;
    } else if (contactY >= std::max(bottom, top) - 1e-3f) {
      flags = flags | CollisionFlags::Above;
    } else {
      flags = flags | CollisionFlags::Sides;
    }
    if (walkable(n)) {
      // Walkable ground: it stops the fall; the rest of the motion follows the ground.
      if (remaining.y < 0.0f) remaining.y = 0.0f;
      remaining -= n * std::min(0.0f, glm::dot(remaining, n));
      continue;
    }
    // A ledge no higher than stepOffset: up, across, and down onto walkable ground, once per move.
    const Vector3 across(remaining.x, 0.0f, remaining.z);
    if (!triedStep && stepOffset_ > 0.0f && contactY - feet <= stepOffset_ && glm::length(across) > 1e-4f) {
      triedStep = true;
      Hit up, fwd, down;
      const Vector3 raised = sweep(pos, Vector3(0.0f, stepOffset_, 0.0f), up);
      const Vector3 moved = sweep(raised, across, fwd);
      const Vector3 landed = sweep(moved, Vector3(0.0f, -(raised.y - pos.y) - 2.0f * kContactGap, 0.0f), down);
      const Vector3 gained = moved - raised;
      if (glm::length(gained) > 1e-4f && down.hit && landed.y > pos.y + 1e-4f &&
          (walkable(down.normal) || WalkableUnder(down.point, across, cosLimit, self))) {
        pos = landed;
        remaining = across - gained;
        flags = flags | CollisionFlags::Below;
        continue;
      }
    }
    // A wall, or a slope too steep to climb: slide along it without going up.
    if (n.y > 0.0f) {
      n.y = 0.0f;
      const float len = glm::length(n);
      n = len > 1e-6f ? n / len : Vector3(0, 1, 0);
    }
    remaining -= n * glm::dot(remaining, n);
    // In a corner, follow the crease of the two planes instead of going back into the first.
    if (havePlane && glm::dot(remaining, firstPlane) < 0.0f) {
      const Vector3 crease = glm::cross(firstPlane, n);
      const float len = glm::length(crease);
      remaining = len > 1e-6f ? crease / len * glm::dot(remaining, crease / len) : Vector3(0.0f);
    }
    firstPlane = n;
    havePlane = true;
  }

  Transform* t = transform();
  const Vector3 before = t->position();
  t->set_position(before + (pos - start));
  world.Sync(this);
  const float dt = Time::deltaTime();
  velocity_ = dt > 0.0f ? (pos - start) / dt : Vector3(0.0f);
  flags_ = flags;
  return flags;
}

}  // namespace Engine
