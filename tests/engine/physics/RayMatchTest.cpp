// Our ray casts must report what Bullet's own closest-hit rayTest reports on the same world.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeTests.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/ShipWorld.h"

namespace PhysicsTesting {
namespace {

class RayMatchTest : public PhysicsTest {};

bool InsideAny(const Vector3& p) {
  for (Collider* c : PhysicsDetail::World::Existing()->colliders()) {
    if (PhysicsDetail::ShapeTests::Contains(*c, p)) return true;
  }
  return false;
}

// Within `eps` of two faces of a box: on an edge, where a grazing ray may go either way
// within float precision and the normal is a matter of choice.
bool NearEdge(const Collider* c, const Vector3& p, float eps) {
  const auto& g = c->geometry();
  const Vector3 rel = p - g.center;
  const Vector3 q(glm::dot(rel, g.axisX), glm::dot(rel, g.axisY), glm::dot(rel, g.axisZ));
  int faces = 0;
  for (int i = 0; i < 3; ++i) faces += std::fabs(std::fabs(q[i]) - g.halfExtents[i]) < eps ? 1 : 0;
  return faces >= 2;
}

TEST_F(RayMatchTest, RandomRaysHitWhatBulletHits) {
  BuildShip();
  Physics::SyncTransforms();
  auto& bt = PhysicsDetail::World::Existing()->bt();
  Lcg rng(99);
  int compared = 0;
  int hits = 0;
  int grazes = 0;
  for (int i = 0; i < 3000; ++i) {
    Vector3 origin(rng.Range(-30, 30), rng.Range(0.05f, 2.9f), rng.Range(-30, 30));
    if (InsideAny(origin)) continue;
    const float yaw = rng.Range(0, 6.2831853f);
    const Vector3 dir = glm::normalize(Vector3(std::sin(yaw), rng.Range(-0.3f, 0.3f), std::cos(yaw)));
    const float length = rng.Range(1.0f, 40.0f);
    RaycastHit hit;
    const bool ours = Physics::Raycast(origin, dir, hit, length, Physics::kAllLayers);
    const btVector3 from = PhysicsDetail::ToBt(origin);
    const btVector3 to = PhysicsDetail::ToBt(origin + dir * length);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Bullet's default convex ray test (sub-simplex) is off by millimetres and reports the odd
    // phantom hit near edges; its GJK variant is the exact reference to compare with.
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    bt.rayTest(from, to, cb);
    ++compared;
    const Collider* theirCollider =
        cb.hasHit() ? static_cast<Collider*>(cb.m_collisionObject->getUserPointer()) : nullptr;
    const float theirDistance = cb.m_closestHitFraction * length;
    const Vector3 theirPoint = origin + dir * theirDistance;
    if (ours && theirCollider != nullptr) {
      ++hits;
      // Bullet's cast stops within a tolerance of the surface: compare across the surface.
      const float across = std::fabs((hit.distance - theirDistance) * glm::dot(dir, hit.normal));
      if (hit.collider == theirCollider || std::fabs(hit.distance - theirDistance) < 1e-3f) {
        EXPECT_LT(across, 1e-3f) << "ray " << i;
        if (!NearEdge(hit.collider, hit.point, 2e-3f)) {
          EXPECT_GT(glm::dot(hit.normal, PhysicsDetail::FromBt(cb.m_hitNormalWorld)), 0.99f) << "ray " << i;
        }
        continue;
      }
    }
    if (!ours && theirCollider == nullptr) continue;
    // A disagreement is only allowed where the nearer of the two hits grazes an edge.
    const bool oursNearer = ours && (theirCollider == nullptr || hit.distance < theirDistance);
    const bool graze = oursNearer ? NearEdge(hit.collider, hit.point, 2e-3f)
                                  : (theirCollider != nullptr && NearEdge(theirCollider, theirPoint, 2e-3f));
    EXPECT_TRUE(graze) << "ray " << i << ": ours " << ours << " at " << (ours ? hit.distance : 0.0f) << ", Bullet's "
                       << (theirCollider != nullptr) << " at " << theirDistance;
    ++grazes;
  }
  EXPECT_GT(compared, 2000);
  EXPECT_GT(hits, 1000);
  EXPECT_LT(grazes, compared / 200) << "edge grazes should be rare";
}

}  // namespace
}  // namespace PhysicsTesting
