// Ray and sphere queries: Bullet's broadphase finds the candidates, exact tests decide.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeTests.h"

namespace Engine {

using PhysicsDetail::ShapeTests;
using PhysicsDetail::World;

namespace {

// Rays longer than this are cut; far beyond any map.
constexpr float kMaxRayLength = 1e6f;

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Ignore matches neither test and gives false, whatever the global setting is.
bool SeesTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && PhysicsDetail::GetSettings().queriesHitTriggers);
}

// The mask is cast to unsigned so that masks with the top bit set, such as kAllLayers, shift in
// zeros. With kDefaultRaycastLayers bit 2 is clear, so a collider on layer 2 is rejected.
bool Accepts(const Collider* c, int mask, bool triggers) {
  if (c == nullptr) return false;
  if (((static_cast<unsigned>(mask) >> c->gameObject()->layer()) & 1u) == 0) return false;
  return triggers || !c->isTrigger();
}

// Holds the ray and collects its hits. With `all` null it keeps the closest hit in best, bestT and
// bestNormal; otherwise it appends each hit to the caller's vector.
struct RayQuery final : btBroadphaseRayCallback {
  Vector3 origin;
  Vector3 dir;
  float maxT;
  int mask;
  bool triggers;
  std::vector<RaycastHit>* all = nullptr;  // null: closest hit only
  bool truncated = false;
  float bestT;
  Collider* best = nullptr;
  Vector3 bestNormal{0.0f};

  RayQuery(const Vector3& o, const Vector3& d, float length, int m, bool t)
      : origin(o), dir(d), maxT(length), mask(m), triggers(t), bestT(length) {
    for (int i = 0; i < 3; ++i) {
      // A zero component gets a huge finite inverse, not infinity: a box face level with the
      // origin would give 0 * infinity, which is NaN and would upset the comparisons in
      // RayHitsBox.
      m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* c = static_cast<Collider*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!Accepts(c, mask, triggers)) return true;
    float t = 0.0f;
    Vector3 n(0.0f);
    if (all == nullptr) {
      // bestT doubles as the length limit, so later colliders are tested against an ever shorter
      // ray. The null check lets the first hit count even at exactly the full length, for example
      // at 10 with maxDistance 10. After that a tie keeps the earlier collider.
      if (ShapeTests::Ray(*c, origin, dir, bestT, t, n) && (t < bestT || best == nullptr)) {
        bestT = t;
        best = c;
        bestNormal = n;
      }
      return true;
    }
    if (!ShapeTests::Ray(*c, origin, dir, maxT, t, n)) return true;
    if (all->size() >= static_cast<std::size_t>(Physics::kMaxResults)) {
      truncated = true;
      return true;
    }
    RaycastHit hit;
    hit.collider = c;
    hit.distance = t;
    hit.point = origin + dir * t;
    hit.normal = n;
    all->push_back(hit);
    return true;
  }
};

// Shared argument checks; false when the query cannot hit anything.
bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
  // The negated comparison turns away negative and NaN distances, while infinity passes and is cut
  // to kMaxRayLength below.
  if (!Finite(origin) || !(maxDistance >= 0.0f)) return false;
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  // With a unit direction, the ray parameter t is a distance in world units. A direction of (0, 0,
  // 5) becomes (0, 0, 1), so its length has no effect on the reach of the ray.
  dir = direction / len;
  length = std::min(maxDistance, kMaxRayLength);
  return true;
}

// Narrows the range of t in which the ray is between the two faces on each axis; an empty range is
// a miss. From the origin along +x, a box spanning x 2..4 and y, z -1..1 leaves 2..4, a hit for
// maxT 10. For maxT 1 the range would run from 2 to 1, a miss. An origin inside the box keeps tmin
// at 0 and passes, which is needed to reach the colliders in a node around the origin.
bool RayHitsBox(const btVector3& o, const btVector3& inv, const btVector3& mn, const btVector3& mx, float maxT) {
  float tmin = 0.0f;
  float tmax = maxT;
  for (int i = 0; i < 3; ++i) {
    float t1 = (mn[i] - o[i]) * inv[i];
    float t2 = (mx[i] - o[i]) * inv[i];
    // A negative direction meets the far face first, so the two values are put in order.
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
  }
  return tmin <= tmax;
}

// Walks both broadphase trees (moving and resting colliders). Unlike Bullet's own walk, a closest-hit
// query prunes every box beyond the best hit found so far.
void CastRay(World& w, RayQuery& q) {
  // Kept between calls to reuse its memory, one per thread. It is shared by all casts on a thread,
  // so nothing called from process() may start another ray cast.
  static thread_local std::vector<const btDbvtNode*> stack;
  const btVector3 o = PhysicsDetail::ToBt(q.origin);
  const btVector3& inv = q.m_rayDirectionInverse;
  btDbvtBroadphase& bp = w.broadphase();
  for (const btDbvt& tree : bp.m_sets) {
    if (tree.m_root == nullptr) continue;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      // Read again for each node, because bestT may have shrunk since the node was put on the
      // stack.
      const float limit = q.all == nullptr ? q.bestT : q.maxT;
      if (!RayHitsBox(o, inv, node->volume.Mins(), node->volume.Maxs(), limit)) continue;
      if (node->isleaf()) {
        q.process(static_cast<const btBroadphaseProxy*>(node->data));
      } else {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      }
    }
  }
}

}  // namespace

// Returns false without creating a world when none exists, and bad arguments are turned away
// before any transforms are pushed. `hit` is written only on success, so after a miss it still
// holds what the caller had in it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  World* w = World::Existing();
  Vector3 dir;
  float length = 0.0f;
  if (w == nullptr || !PrepareRay(origin, direction, maxDistance, dir, length)) return false;
  w->SyncForQuery();
  RayQuery q(origin, dir, length, layerMask, SeesTriggers(triggers));
  CastRay(*w, q);
  if (q.best == nullptr) return false;
  hit.collider = q.best;
  hit.distance = q.bestT;
  hit.point = origin + dir * q.bestT;
  hit.normal = q.bestNormal;
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

// The vector is emptied before the checks, so a rejected query leaves no results from an earlier
// call.
int Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                        float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  results.clear();
  World* w = World::Existing();
  Vector3 dir;
  float length = 0.0f;
  if (w == nullptr || !PrepareRay(origin, direction, maxDistance, dir, length)) return 0;
  w->SyncForQuery();
  RayQuery q(origin, dir, length, layerMask, SeesTriggers(triggers));
  q.all = &results;
  CastRay(*w, q);
  // The trees are not walked in order of distance, so the hits have to be sorted afterwards. Hits
  // at equal distance come in no particular order.
  std::sort(results.begin(), results.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(results.size());
}

int Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, int layerMask,
                        QueryTriggerInteraction triggers) {
  return RaycastAll(ray.origin, ray.direction, results, maxDistance, layerMask, triggers);
}

namespace {

// Gets the colliders whose bounds overlap the sphere's box and confirms each with an exact test.
// `any` records a match whether or not a list is being filled.
struct SphereQuery final : btBroadphaseAabbCallback {
  Vector3 center;
  float radius;
  int mask;
  bool triggers;
  std::vector<Collider*>* out = nullptr;  // null: stop at the first
  bool any = false;

  bool process(const btBroadphaseProxy* proxy) override {
    auto* c = static_cast<Collider*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    // The box reaches further than the sphere at its corners, so overlapping bounds alone don't
    // count as a touch.
    if (!Accepts(c, mask, triggers) || !ShapeTests::Sphere(*c, center, radius)) return true;
    any = true;
    if (out == nullptr) return false;
    if (out->size() < static_cast<std::size_t>(Physics::kMaxResults)) out->push_back(c);
    return true;
  }
};

// A radius of 0 is allowed and tests a single point; negative, NaN and infinite radii find
// nothing.
bool RunSphere(SphereQuery& q) {
  World* w = World::Existing();
  if (w == nullptr || !Finite(q.center) || !(q.radius >= 0.0f) || !std::isfinite(q.radius)) return false;
  w->SyncForQuery();
  const Vector3 r(q.radius);
  // The broadphase works on boxes, so the sphere is widened to its bounding box: centre (1, 2, 3)
  // with radius 2 searches from (-1, 0, 1) to (3, 4, 5).
  w->broadphase().aabbTest(PhysicsDetail::ToBt(q.center - r), PhysicsDetail::ToBt(q.center + r), q);
  return q.any;
}

}  // namespace

// The return value of RunSphere isn't needed: a rejected query leaves the cleared vector empty,
// and the count is then 0.
int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                           QueryTriggerInteraction triggers) {
  results.clear();
  SphereQuery q;
  q.center = center;
  q.radius = radius;
  q.mask = layerMask;
  q.triggers = SeesTriggers(triggers);
  q.out = &results;
  RunSphere(q);
  return static_cast<int>(results.size());
}

// `out` stays null, so no list is built and the answer comes from `any`.
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  SphereQuery q;
  q.center = center;
  q.radius = radius;
  q.mask = layerMask;
  q.triggers = SeesTriggers(triggers);
  return RunSphere(q);
}

}  // namespace Engine
