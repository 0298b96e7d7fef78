/*
 * Checks ray casts, sphere overlaps and collider bounds against distances that can be worked out
 * by hand. Most tests place a few shapes, run a table of queries through the static Physics calls,
 * and compare the collider, distance or count with the expected one. Filters by layer and trigger,
 * invalid arguments and switched-off colliders are covered too. Queries read the physics world and
 * not the transforms, so a moved object is seen at its new place only after a sync.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace PhysicsTesting {
namespace {

class QueriesTest : public PhysicsTest {};

// Compares each component on its own, so a failure shows which axis is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(QueriesTest, ClosestHitOnEachShape) {
  // Each shape sits at x = 10; rays come from the origin along +X unless stated.
  GameObject* box = Box("box", Vector3(10, 0, 0), Vector3(2, 2, 2));
  // The shapes lie in lanes 10 m apart along z, so each ray can meet only the shape it is meant
  // for.
  GameObject* sphere = Sphere("sphere", Vector3(10, 0, 10), 1.5f);
  GameObject* capsuleGo = GameObject::Create("capsule");
  capsuleGo->transform()->set_position(Vector3(10, 0, 20));
  auto* capsule = capsuleGo->AddComponent<CapsuleCollider>();
  capsule->set_radius(0.5f);
  capsule->set_height(3.0f);
  GameObject* rotated = Box("rotated", Vector3(10, 0, 30), Vector3(2, 2, 2));
  // Turned by 45 degrees about Y, the box points an edge at the ray instead of a face.
  rotated->transform()->set_rotation(Quat::Euler(0, 45, 0));
  GameObject* meshGo = GameObject::Create("mesh");
  meshGo->transform()->set_position(Vector3(10, 0, 40));
  auto* mesh = meshGo->AddComponent<MeshCollider>();
  // A quad in the plane x = 0 whose corners run clockwise seen from -X: its front faces -X.
  ASSERT_TRUE(mesh->SetMesh({{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, {0, 2, 1, 0, 3, 2}));

  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    GameObject* expected;
    float distance;
    Vector3 normal;
  };
  // Half the diagonal of a 2 by 2 square, which is how far the turned box reaches towards the ray:
  // 10 - 1.414 = 8.586.
  const float diag = std::sqrt(2.0f);
  // Distances run to the near surface. The box face is at 10 - 1 = 9, the sphere at 10 - 1.5 = 8.5
  // and the capsule side at 10 - 0.5 = 9.5. The cap is at y = 1.5, half the height of 3, so a ray
  // from y = 10 travels 8.5.
  const Case cases[] = {
      {"box face", {0, 0, 0}, {1, 0, 0}, box, 9.0f, {-1, 0, 0}},
      {"box from above", {10, 5, 0}, {0, -1, 0}, box, 4.0f, {0, 1, 0}},
      {"box unnormalised direction", {0, 0.5f, 0}, {4, 0, 0}, box, 9.0f, {-1, 0, 0}},
      {"sphere", {0, 0, 10}, {1, 0, 0}, sphere, 8.5f, {-1, 0, 0}},
      {"capsule side", {0, 0, 20}, {1, 0, 0}, capsuleGo, 9.5f, {-1, 0, 0}},
      {"capsule cap", {10, 10, 20}, {0, -1, 0}, capsuleGo, 8.5f, {0, 1, 0}},
      {"rotated box edge", {0, 0, 30}, {1, 0, 0}, rotated, 10.0f - diag, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
      {"mesh front", {0, 0, 40}, {1, 0, 0}, meshGo, 10.0f, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << c.name;
    EXPECT_EQ(hit.collider->gameObject(), c.expected) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    // The direction is normalised here because distance is in world units: direction (4, 0, 0)
    // still reports 9, not 9 / 4.
    ExpectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance, 1e-4f, c.name);
    // On the edge two faces meet and either normal would do, so that row's normal isn't compared.
    if (std::string(c.name) != "rotated box edge") ExpectNear(hit.normal, c.normal, 1e-4f, c.name);
    EXPECT_EQ(hit.transform(), c.expected->transform()) << c.name;
  }
}

TEST_F(QueriesTest, MeshIsHitFromItsFrontOnly) {
  GameObject* meshGo = GameObject::Create("mesh");
  auto* mesh = meshGo->AddComponent<MeshCollider>();
  ASSERT_TRUE(mesh->SetMesh({{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, {0, 2, 1, 0, 3, 2}));
  EXPECT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0)));
  // From +X the ray meets the back of the quad and passes through.
  EXPECT_FALSE(Physics::Raycast(Vector3(5, 0, 0), Vector3(-1, 0, 0)));
  LogCapture log;
  // Index 1 has no vertex, as the list holds just one. The call after it fails because two indices
  // don't make a triangle.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0, 1}));
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0}));
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_TRUE(Physics::Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0))) << "a rejected mesh keeps the old one";
}

TEST_F(QueriesTest, RayStartingInsideAColliderDoesNotHitIt) {
  // Each shape contains the origin; a wall behind it at x = 5 is what the ray reports.
  GameObject* wall = Box("wall", Vector3(5.5f, 0, 0), Vector3(1, 10, 10));
  struct Case {
    const char* name;
    ColliderShape shape;
  };
  const Case cases[] = {
      {"box", ColliderShape::Box}, {"sphere", ColliderShape::Sphere}, {"capsule", ColliderShape::Capsule}};
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.name);
    if (c.shape == ColliderShape::Box) {
      go->AddComponent<BoxCollider>()->set_size(Vector3(2, 2, 2));
    } else if (c.shape == ColliderShape::Sphere) {
      go->AddComponent<SphereCollider>()->set_radius(1.0f);
    } else {
      // The default capsule, radius 0.5 and height 2, already contains the ray's start.
      go->AddComponent<CapsuleCollider>();
    }
    RaycastHit hit;
    // The wall's near face is at x = 5 and the ray starts at 0.2, hence the 4.8.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 0.1f, 0), Vector3(1, 0, 0), hit)) << c.name;
    EXPECT_EQ(hit.collider->gameObject(), wall) << c.name;
    EXPECT_NEAR(hit.distance, 4.8f, 1e-4f) << c.name;
    // The same collider is hit by a ray that starts outside it.
    ASSERT_TRUE(Physics::Raycast(Vector3(-3, 0.1f, 0), Vector3(1, 0, 0), hit)) << c.name;
    EXPECT_EQ(hit.collider->gameObject(), go) << c.name;
    // Left in place, the box would reach x = -1 and be hit before the sphere by the next ray from
    // outside.
    Object::DestroyImmediate(go);
  }
}

TEST_F(QueriesTest, LayerMasksSelectColliders) {
  Box("near", Vector3(3, 0, 0), Vector3(1, 1, 1), 8);
  Box("far", Vector3(6, 0, 0), Vector3(1, 1, 1), 9);
  Box("ignored", Vector3(1.5f, 0, 0), Vector3(1, 1, 1), 2);  // "Ignore Raycast"
  struct Case {
    const char* name;
    int mask;
    const char* expected;  // null: no hit
  };
  // The box on layer 2 is the nearest, starting at x = 1, so it wins whenever the mask lets it
  // through. An empty mask matches no layer.
  const Case cases[] = {
      {"default mask skips Ignore Raycast", Physics::kDefaultRaycastLayers, "near"},
      {"all layers", Physics::kAllLayers, "ignored"},
      {"layer 9 only", 1 << 9, "far"},
      {"layers 8 and 9", (1 << 8) | (1 << 9), "near"},
      {"layer 2 explicitly", 1 << 2, "ignored"},
      {"empty mask", 0, nullptr},
      {"unused layer", 1 << 20, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit, 100.0f, c.mask);
    // Stops the test on a mismatch, so the hit is read only after a query that reported one.
    ASSERT_EQ(got, c.expected != nullptr) << c.name;
    if (got) {
      EXPECT_EQ(hit.collider->gameObject()->name(), c.expected) << c.name;
    }
  }
}

// The trigger stands in front of the solid box, so the closest hit alone tells whether triggers
// were counted.
TEST_F(QueriesTest, TriggerRuleFollowsTheQueryAndTheGlobalDefault) {
  Box("trigger", Vector3(3, 0, 0), Vector3(1, 1, 1), 0, true);
  Box("solid", Vector3(6, 0, 0), Vector3(1, 1, 1));
  struct Case {
    bool global;
    QueryTriggerInteraction rule;
    const char* expected;
  };
  // The global flag matters only in the UseGlobal rows; Ignore and Collide give the same answer
  // for both of its values.
  const Case cases[] = {
      {true, QueryTriggerInteraction::UseGlobal, "trigger"}, {false, QueryTriggerInteraction::UseGlobal, "solid"},
      {true, QueryTriggerInteraction::Ignore, "solid"},      {false, QueryTriggerInteraction::Ignore, "solid"},
      {true, QueryTriggerInteraction::Collide, "trigger"},   {false, QueryTriggerInteraction::Collide, "trigger"},
  };
  EXPECT_TRUE(Physics::queriesHitTriggers()) << "queries hit triggers by default";
  std::vector<Collider*> found;
  for (const Case& c : cases) {
    Physics::set_queriesHitTriggers(c.global);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit, 100.0f, Physics::kAllLayers, c.rule));
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected) << c.global << " " << static_cast<int>(c.rule);
    const bool triggerSeen = std::string(c.expected) == "trigger";
    // The sphere lies wholly inside the trigger and far from the solid box, so the count is 1 or
    // 0.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(3, 0, 0), 0.2f, found, Physics::kAllLayers, c.rule), triggerSeen ? 1 : 0);
    std::vector<RaycastHit> all;
    // The solid box is found either way, and the trigger adds one more.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), all, 100.0f, Physics::kAllLayers, c.rule),
              triggerSeen ? 2 : 1);
  }
}

TEST_F(QueriesTest, RaycastAllIsSortedAndBoundedByDistance) {
  // Created out of order on purpose: the result has to be sorted by distance, not by creation.
  Box("c", Vector3(9, 0, 0), Vector3(1, 1, 1));
  Box("a", Vector3(3, 0, 0), Vector3(1, 1, 1));
  Sphere("b", Vector3(6, 0, 0), 0.5f);
  std::vector<RaycastHit> hits;
  ASSERT_EQ(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), hits), 3);
  EXPECT_EQ(hits[0].collider->gameObject()->name(), "a");
  EXPECT_EQ(hits[1].collider->gameObject()->name(), "b");
  EXPECT_EQ(hits[2].collider->gameObject()->name(), "c");
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
  // The surfaces are at 2.5, 5.5 and 8.5, so a limit of 6 leaves out the last.
  EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), hits, 6.0f), 2);
  // A query that finds nothing also empties the list, so hits from the call before don't linger.
  EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), hits, 2.0f), 0);
  EXPECT_TRUE(hits.empty());
  // maxDistance is inclusive of a hit exactly at the limit.
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), 2.5f));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), 2.49f));
}

TEST_F(QueriesTest, OverlapSphereFindsTouchingShapesOnly) {
  GameObject* rotated = Box("rotated", Vector3(0, 0, 0), Vector3(2, 2, 2));
  rotated->transform()->set_rotation(Quat::Euler(0, 45, 0));
  Sphere("ball", Vector3(0, 0, 5), 1.0f);
  GameObject* capsuleGo = GameObject::Create("capsule");
  capsuleGo->transform()->set_position(Vector3(5, 0, 0));
  capsuleGo->AddComponent<CapsuleCollider>();  // radius 0.5, height 2 along Y
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    int count;
  };
  const float corner = std::sqrt(2.0f);  // the rotated box reaches x = 1.414
  // The first row proves that the rotation counts: an unrotated box would end at x = 1, more than
  // 0.6 m from the centre, out of reach of a 0.25 m sphere. The other pairs sit just inside and
  // just outside a surface, such as the ball's at z = 4, where 3.5 + 0.51 reaches it and 3.5 +
  // 0.49 does not. A sphere fully inside a shape counts as well, unlike a ray that starts inside.
  const Case cases[] = {
      {"near the rotated corner", {corner + 0.2f, 0, 0}, 0.25f, 1},
      {"just off the rotated corner", {corner + 0.3f, 0, 0}, 0.25f, 0},
      {"inside the box", {0, 0, 0}, 0.1f, 1},
      {"touching the ball", {0, 0, 3.5f}, 0.51f, 1},
      {"short of the ball", {0, 0, 3.5f}, 0.49f, 0},
      {"above the capsule cap", {5, 1.15f, 0}, 0.2f, 1},
      {"short of the capsule cap", {5, 1.25f, 0}, 0.2f, 0},
      {"beside the capsule", {5.8f, 0, 0}, 0.2f, 0},
      {"everything", {2.5f, 0, 2.5f}, 10.0f, 3},
  };
  std::vector<Collider*> found;
  for (const Case& c : cases) {
    EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, found), c.count) << c.name;
    EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.count > 0) << c.name;
  }
  // The sphere covers all three shapes, but none of them is on layer 8.
  EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 0), 10.0f, found, 1 << 8), 0);
}

TEST_F(QueriesTest, DisabledAndInactiveCollidersAreNotSeen) {
  GameObject* go = Box("box", Vector3(3, 0, 0), Vector3(1, 1, 1));
  auto* box = go->GetComponent<BoxCollider>();
  std::vector<Collider*> found;
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0)));
  // Unlike a moved transform, switching a collider off or on shows in the very next query, with no
  // sync or new frame. The same holds below for the object's active state and for its destruction.
  box->set_enabled(false);
  EXPECT_FALSE(box->inWorld());
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0)));
  EXPECT_EQ(Physics::OverlapSphere(Vector3(3, 0, 0), 1.0f, found), 0);
  box->set_enabled(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0)));
  go->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0)));
  go->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0)));
  Object::DestroyImmediate(go);
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0)));
}

TEST_F(QueriesTest, BadArgumentsHitNothing) {
  Box("box", Vector3(3, 0, 0), Vector3(1, 1, 1));
  // Each ordered comparison with NaN is false, so a plain check for negative values would let it
  // through.
  const float nan = std::nanf("");
  std::vector<Collider*> found;
  std::vector<RaycastHit> hits;
  // A zero vector has no direction and can't be normalised.
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0)));
  EXPECT_FALSE(Physics::Raycast(Vector3(nan, 0, 0), Vector3(1, 0, 0)));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, nan, 0)));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), -1.0f));
  EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), nan));
  EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 0), hits), 0);
  EXPECT_EQ(Physics::OverlapSphere(Vector3(3, 0, 0), -1.0f, found), 0);
  EXPECT_EQ(Physics::OverlapSphere(Vector3(3, 0, 0), nan, found), 0);
  // The same box is hit by a valid ray, so the misses above come from the arguments and not from
  // the scene. This also covers the overload that takes a Ray.
  EXPECT_TRUE(Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0))));
}

TEST_F(QueriesTest, MovedTransformsReachQueriesAtTheNextSyncPoint) {
  GameObject* go = Box("box", Vector3(3, 0, 0), Vector3(1, 1, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  // Same frame, no sync: the query still sees the old pose.
  go->transform()->set_position(Vector3(5, 0, 0));
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  // After the sync the near face is at 5 - 0.5 = 4.5.
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  // The next frame's first query pushes moves by itself.
  go->transform()->set_position(Vector3(7, 0, 0));
  Frames(1);
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
  // With autoSyncTransforms every query does.
  Physics::set_autoSyncTransforms(true);
  go->transform()->set_position(Vector3(9, 0, 0));
  // Doubling the scale makes the box 2 m wide, so its near face is at 9 - 1 = 8. Scale reaches the
  // physics shape along with position.
  go->transform()->set_localScale(Vector3(2, 2, 2));
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
  EXPECT_NEAR(go->GetComponent<Collider>()->bounds().size().y, 2.0f, 1e-4f);
}

TEST_F(QueriesTest, BoundsFollowCentreScaleAndRotation) {
  GameObject* go = Box("box", Vector3(1, 2, 3), Vector3(2, 4, 6));
  auto* box = go->GetComponent<BoxCollider>();
  // The centre is an offset in the object's local space, so it turns with the object later in the
  // test.
  box->set_center(Vector3(1, 0, 0));
  Bounds b = box->bounds();
  ExpectNear(b.center, Vector3(2, 2, 3), 1e-5f, "centre");
  // Extents are half sizes: (2, 4, 6) gives (1, 2, 3).
  ExpectNear(b.extents, Vector3(1, 2, 3), 1e-5f, "extents");
  go->transform()->set_rotation(Quat::Euler(0, 90, 0));
  b = box->bounds();  // brings itself up to date, no sync needed
  // A quarter turn about Y swaps the x and z extents.
  ExpectNear(b.extents, Vector3(3, 2, 1), 1e-4f, "rotated extents");
  ExpectNear(b.center, Vector3(1, 2, 2), 1e-4f, "rotated centre");  // +X local turns to -Z
  RaycastHit hit;
  // The turned box spans z = -1 to 5, so a ray from z = -10 travels 9 to reach it.
  EXPECT_TRUE(box->Raycast(Ray(Vector3(1, 2, -10), Vector3(0, 0, 1)), hit, 100.0f));
  EXPECT_NEAR(hit.distance, 11.0f, 1e-4f);
  EXPECT_FALSE(box->Raycast(Ray(Vector3(1, 2, -10), Vector3(0, 0, 1)), hit, 5.0f));
}

TEST_F(QueriesTest, MeshAndCapsuleAxesInOverlapsAndRays) {
  GameObject* meshGo = GameObject::Create("mesh");
  meshGo->transform()->set_position(Vector3(0, 0, 10));
  auto* mesh = meshGo->AddComponent<MeshCollider>();
  // Six indices make two triangles, which together cover the quad.
  ASSERT_TRUE(mesh->SetMesh({{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, {0, 2, 1, 0, 3, 2}));
  EXPECT_EQ(mesh->triangleCount(), 2u);
  GameObject* capsuleGo = GameObject::Create("capsuleX");
  auto* capsule = capsuleGo->AddComponent<CapsuleCollider>();
  // Direction 0 lays the capsule along X. The height includes the caps, so it reaches x = -2 to 2,
  // with the straight part ending at 1.5.
  capsule->set_direction(0);
  capsule->set_height(4.0f);
  capsule->set_radius(0.5f);
  struct Case {
    const char* name;
    Vector3 center;
    float radius;
    int count;
  };
  // The first mesh row touches the quad from behind, since its front faces -X: overlaps have no
  // front-only rule, unlike rays. At the capsule end, 2.2 - 0.3 = 1.9 reaches inside x = 2, while
  // 2.2 - 0.15 = 2.05 does not.
  const Case cases[] = {
      {"touching the mesh", {0.3f, 0, 10}, 0.35f, 1},     {"short of the mesh", {0.3f, 0, 10}, 0.25f, 0},
      {"beyond the mesh edge", {0, 0, 11.5f}, 0.3f, 0},   {"capsule X end", {2.2f, 0, 0}, 0.3f, 1},
      {"past the capsule X end", {2.2f, 0, 0}, 0.15f, 0}, {"above the X capsule", {1.5f, 0.9f, 0}, 0.3f, 0},
  };
  std::vector<Collider*> found;
  for (const Case& c : cases) EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, found), c.count) << c.name;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vector3(10, 0, 0), Vector3(-1, 0, 0), hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-4f) << "an X capsule of height 4 ends at x = 2";
  LogCapture log;
  // Axes run from 0 to 2. A bad value logs an error and leaves the direction as it was.
  capsule->set_direction(3);
  EXPECT_EQ(log.Count(LogType::Error, "direction"), 1);
  EXPECT_EQ(capsule->direction(), 0);
}

TEST_F(QueriesTest, NamedLayersDriveMasks) {
  LayerMask::SetLayerName(8, "Walls");
  LayerMask::SetLayerName(9, "Players");
  Box("wall", Vector3(5, 0, 0), Vector3(1, 1, 1), LayerMask::NameToLayer("Walls"));
  Box("body", Vector3(2, 0, 0), Vector3(1, 1, 1), LayerMask::NameToLayer("Players"));
  RaycastHit hit;
  // The body at x = 2 is nearer, but its layer isn't in the mask, so the ray goes through it to
  // the wall.
  ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit, 100.0f, LayerMask::GetMask({"Walls"})));
  EXPECT_EQ(hit.collider->gameObject()->name(), "wall");
  ASSERT_TRUE(
      Physics::Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit, 100.0f, LayerMask::GetMask({"Walls", "Players"})));
  EXPECT_EQ(hit.collider->gameObject()->name(), "body");
  // These boxes carry a collider and no Rigidbody, so the hit reports null for it.
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

}  // namespace
}  // namespace PhysicsTesting
