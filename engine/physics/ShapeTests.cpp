/*
 * Answers ray, sphere-overlap and point-containment queries against a single collider in world
 * space. Each public test switches on the collider's kind and reads its geometry (centre, axes,
 * half extents, segment, radius), with the helpers below doing the ray maths; meshes are handed to
 * Bullet instead. Boundaries differ on purpose between tests: containment and the starts-inside
 * checks are strict, so a surface point counts as outside, while sphere overlap accepts exact
 * touching. Ray outputs mean something only when the result is true.
 */
#include "engine/physics/ShapeTests.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine::PhysicsDetail {
namespace {

// Projects p onto the segment and clamps the result to its ends. With a = (0,0,0), b = (0,4,0) and
// p = (3,5,0), s is 20 / 16 = 1.25, clamped to 1, which gives b. A zero-length segment returns a
// before the division, so a capsule whose ends coincide behaves as a sphere.
Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0.0f) return a;
  const float s = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * s;
}

// Entry distance of a ray whose origin is outside the sphere.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  const Vector3 m = o - c;
  // With d of unit length the hit equation is t*t + 2*b*t + cc = 0, so the usual factors 2 and 4
  // cancel. From 5 units away, aimed at the centre of a sphere of radius 1: b = -5, cc = 24, disc
  // = 1 and t = 5 - 1 = 4.
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  // Outside the sphere and heading away from its centre: both roots would lie behind the origin.
  if (cc > 0.0f && b > 0.0f) return false;
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Slab test in the box's own axes: the ray is clipped against one pair of faces at a time, and the
// last pair it enters gives the distance and the face. The dot products are local coordinates only
// if the axes are perpendicular unit vectors. For half extents of 1, a local origin (-3, 0.5, 0)
// and direction +x, the x slab spans 2 to 4, so t = 2 and the normal is -axisX.
bool RayBox(const ColliderGeometry& g, const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) {
  const Vector3 rel = o - g.center;
  const Vector3 lo(glm::dot(rel, g.axisX), glm::dot(rel, g.axisY), glm::dot(rel, g.axisZ));
  const Vector3 ld(glm::dot(d, g.axisX), glm::dot(d, g.axisY), glm::dot(d, g.axisZ));
  const Vector3& h = g.halfExtents;
  if (std::fabs(lo.x) < h.x && std::fabs(lo.y) < h.y && std::fabs(lo.z) < h.z) return false;  // starts inside
  float tmin = -1e30f;
  float tmax = maxT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and the ray can hit only if it
    // already runs between them.
    if (std::fabs(ld[i]) < 1e-12f) {
      if (std::fabs(lo[i]) > h[i]) return false;
      continue;
    }
    const float inv = 1.0f / ld[i];
    float t1 = (-h[i] - lo[i]) * inv;
    float t2 = (h[i] - lo[i]) * inv;
    // A negative direction reaches the positive face first, so the two distances are put in order.
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The axis stays -1 when every direction component was near zero. A negative tmin also covers an
  // origin lying on a face with the ray leaving the box.
  if (axis < 0 || tmin < 0.0f) return false;  // behind the origin
  t = tmin;
  const Vector3 axes[3] = {g.axisX, g.axisY, g.axisZ};
  // The normal is picked to oppose the ray, so it points out of the face that was entered.
  n = ld[axis] > 0.0f ? -axes[axis] : axes[axis];
  return true;
}

// Takes the nearest entry among the cylinder wall and the two end spheres. These lie wholly inside
// the capsule, so the smallest distance is the entry into the whole shape. Starting best at maxT
// makes each comparison enforce the range limit too.
bool RayCapsule(const ColliderGeometry& g, const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) {
  const float r = g.radius;
  const Vector3 closest = ClosestOnSegment(g.segA, g.segB, o);
  if (glm::dot(o - closest, o - closest) < r * r) return false;  // starts inside
  float best = maxT;
  bool found = false;
  const Vector3 ab = g.segB - g.segA;
  const float len = glm::length(ab);
  if (len > 1e-6f) {
    const Vector3 u = ab / len;
    const Vector3 m = o - g.segA;
    // Removing the part along the axis turns the wall test into a ray against a circle. The
    // shortened direction is no longer unit length, hence the factor a in the formulas.
    const Vector3 dp = d - u * glm::dot(d, u);
    const Vector3 mp = m - u * glm::dot(m, u);
    const float a = glm::dot(dp, dp);
    // A ray parallel to the axis never crosses the wall from outside; it can enter only through an
    // end sphere.
    if (a > 1e-12f) {
      const float b = glm::dot(mp, dp);
      const float c = glm::dot(mp, mp) - r * r;
      const float disc = b * b - a * c;
      if (disc >= 0.0f) {
        const float tc = (-b - std::sqrt(disc)) / a;
        // The formula describes an endless cylinder, so a hit counts only where its position along
        // the axis falls between the two segment ends.
        const float s = glm::dot(m + d * tc, u);
        if (tc >= 0.0f && tc <= best && s >= 0.0f && s <= len) {
          best = tc;
          found = true;
        }
      }
    }
  }
  float ts = 0.0f;
  if (RaySphere(o, d, g.segA, r, ts) && ts <= best) {
    best = ts;
    found = true;
  }
  if (RaySphere(o, d, g.segB, r, ts) && ts <= best) {
    best = ts;
    found = true;
  }
  if (!found) return false;
  t = best;
  const Vector3 p = o + d * t;
  const Vector3 axisPoint = ClosestOnSegment(g.segA, g.segB, p);
  const Vector3 out = p - axisPoint;
  const float outLen = glm::length(out);
  // The direction from the nearest axis point is sideways on the wall and radial on the ends. With
  // a radius near zero it has no usable length, and the reversed ray stands in for it.
  n = outLen > 1e-9f ? out / outLen : -d;
  return true;
}

// Bullet works with a start and an end point rather than a direction, so maxT must be finite. Only
// this one object is tested, with its own shape and transform, and triangles facing away from the
// ray are skipped.
bool RayMesh(const btCollisionObject* obj, const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) {
  if (obj == nullptr) return false;
  const btVector3 from = ToBt(o);
  const btVector3 to = ToBt(o + d * maxT);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  btTransform fromXf, toXf;
  fromXf.setIdentity();
  toXf.setIdentity();
  fromXf.setOrigin(from);
  toXf.setOrigin(to);
  btCollisionWorld::rayTestSingle(fromXf, toXf, const_cast<btCollisionObject*>(obj), obj->getCollisionShape(),
                                  obj->getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
  // Bullet returns a fraction of the segment: 0.25 with maxT = 40 is a distance of 10.
  t = cb.m_closestHitFraction * maxT;
  n = glm::normalize(FromBt(cb.m_hitNormalWorld));
  return true;
}

}  // namespace

bool ShapeTests::Ray(const Collider& c, const Vector3& origin, const Vector3& dir, float maxT, float& t,
                     Vector3& normal) {
  const ColliderGeometry& g = c.geom_;
  switch (c.kind_) {
    case ColliderShape::Box:
      return RayBox(g, origin, dir, maxT, t, normal);
    case ColliderShape::Sphere: {
      const Vector3 m = origin - g.center;
      if (glm::dot(m, m) < g.radius * g.radius) return false;  // starts inside
      // RaySphere knows no range limit, so the limit is applied here, after t has been written.
      if (!RaySphere(origin, dir, g.center, g.radius, t) || t > maxT) return false;
      normal = glm::normalize(origin + dir * t - g.center);
      return true;
    }
    case ColliderShape::Capsule:
      return RayCapsule(g, origin, dir, maxT, t, normal);
    case ColliderShape::Mesh:
      return RayMesh(c.btObject_.get(), origin, dir, maxT, t, normal);
  }
  return false;
}

bool ShapeTests::Sphere(const Collider& c, const Vector3& center, float radius) {
  const ColliderGeometry& g = c.geom_;
  switch (c.kind_) {
    case ColliderShape::Box: {
      const Vector3 rel = center - g.center;
      const Vector3 local(glm::dot(rel, g.axisX), glm::dot(rel, g.axisY), glm::dot(rel, g.axisZ));
      // Clamping gives the box point nearest to the centre. With half extents of 1, a local centre
      // (3,0,0) and radius 2, diff is (2,0,0) and 4 <= 4 counts as touching. A centre inside the
      // box clamps to itself and overlaps at any radius.
      const Vector3 q = glm::clamp(local, -g.halfExtents, g.halfExtents);
      const Vector3 diff = local - q;
      return glm::dot(diff, diff) <= radius * radius;
    }
    case ColliderShape::Sphere: {
      const Vector3 diff = center - g.center;
      const float r = radius + g.radius;
      return glm::dot(diff, diff) <= r * r;
    }
    case ColliderShape::Capsule: {
      const Vector3 diff = center - ClosestOnSegment(g.segA, g.segB, center);
      const float r = radius + g.radius;
      return glm::dot(diff, diff) <= r * r;
    }
    case ColliderShape::Mesh: {
      const btCollisionObject* obj = c.btObject_.get();
      World* w = World::Existing();
      if (obj == nullptr || w == nullptr) return false;
      // A temporary sphere object is tested against the mesh without being added to the world.
      // Probe and shape live on the stack, which is enough because the test finishes before this
      // case returns.
      btSphereShape sphere(radius);
      btCollisionObject probe;
      probe.setCollisionShape(&sphere);
      btTransform xf;
      xf.setIdentity();
      xf.setOrigin(ToBt(center));
      probe.setWorldTransform(xf);
      struct Touch final : btCollisionWorld::ContactResultCallback {
        bool touched = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
          // Bullet can also report near contacts that still have a gap; only a distance of zero or
          // less is a touch.
          if (cp.getDistance() <= 0.0f) touched = true;
          return 0;
        }
      } cb;
      w->bt().contactPairTest(&probe, const_cast<btCollisionObject*>(obj), cb);
      return cb.touched;
    }
  }
  return false;
}

bool ShapeTests::Contains(const Collider& c, const Vector3& p) {
  const ColliderGeometry& g = c.geom_;
  switch (c.kind_) {
    case ColliderShape::Box: {
      const Vector3 rel = p - g.center;
      return std::fabs(glm::dot(rel, g.axisX)) < g.halfExtents.x &&
             std::fabs(glm::dot(rel, g.axisY)) < g.halfExtents.y && std::fabs(glm::dot(rel, g.axisZ)) < g.halfExtents.z;
    }
    case ColliderShape::Sphere:
      return glm::dot(p - g.center, p - g.center) < g.radius * g.radius;
    case ColliderShape::Capsule: {
      const Vector3 diff = p - ClosestOnSegment(g.segA, g.segB, p);
      return glm::dot(diff, diff) < g.radius * g.radius;
    }
    case ColliderShape::Mesh:
      return false;
  }
  return false;
}

}  // namespace Engine::PhysicsDetail
