/*
 * Checks boxes, rays, planes and rectangles against coordinates worked out by hand. The box tests
 * share a fixture that gtest builds anew for each test, so one test may grow the box without
 * disturbing the next. Rays feed both the box and the plane checks: a ray normalises its
 * direction, so hit distances are in world units however long the given direction was. Boxes count
 * their faces as inside, while rectangles leave out their maximum edges.
 */
#include <cmath>

#include "MathTestUtil.h"
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"

namespace Engine {
namespace {

// Centre (1, 2, 3), size (2, 4, 6): spans (0, 0, 0) to (2, 4, 6).
class BoundsTest : public testing::Test {
 protected:
  // The second argument is the full size, not the half extents, which here come out as (1, 2, 3).
  Bounds box{{1, 2, 3}, {2, 4, 6}};
};

TEST_F(BoundsTest, MinMaxSizeAndSetMinMax) {
  EXPECT_VEC3_NEAR(box.min(), Vector3(0, 0, 0), 0.0f);
  EXPECT_VEC3_NEAR(box.max(), Vector3(2, 4, 6), 0.0f);
  EXPECT_VEC3_NEAR(box.size(), Vector3(2, 4, 6), 0.0f);
  Bounds b;
  // Extents are half of max minus min: on x, (3 - -1) / 2 = 2, with the centre at (3 + -1) / 2 =
  // 1.
  b.SetMinMax({-1, -2, -3}, {3, 2, 1});
  EXPECT_VEC3_NEAR(b.center, Vector3(1, 0, -1), 0.0f);
  EXPECT_VEC3_NEAR(b.extents, Vector3(2, 2, 2), 0.0f);
}

// The outside points leave the box on one axis each (x, then y, then z), so a check that skipped
// an axis would fail here.
TEST_F(BoundsTest, ContainsIncludesFaces) {
  const struct {
    Vector3 p;
    bool inside;
  } cases[] = {{{1, 2, 3}, true},       {{0, 0, 0}, true},      {{2, 4, 6}, true},
               {{2.001f, 2, 3}, false}, {{1, -0.1f, 3}, false}, {{1, 2, 6.5f}, false}};
  for (const auto& c : cases) EXPECT_EQ(box.Contains(c.p), c.inside) << testing::PrintToString(c.p);
}

TEST_F(BoundsTest, EncapsulateAndExpand) {
  // Only min x and max y move; z = 3 already lies inside. The next step builds on this grown box,
  // so the order matters.
  box.Encapsulate(Vector3(-1, 5, 3));
  EXPECT_VEC3_NEAR(box.min(), Vector3(-1, 0, 0), 1e-6f);
  EXPECT_VEC3_NEAR(box.max(), Vector3(2, 5, 6), 1e-6f);
  // This box spans (9, -1, -1) to (11, 1, 1), so the union takes y and z of the minimum and x of
  // the maximum from it.
  box.Encapsulate(Bounds({10, 0, 0}, {2, 2, 2}));
  EXPECT_VEC3_NEAR(box.min(), Vector3(-1, -1, -1), 1e-6f);
  EXPECT_VEC3_NEAR(box.max(), Vector3(11, 5, 6), 1e-6f);
  Bounds b({0, 0, 0}, {2, 2, 2});
  b.Expand(2);  // size grows by 2, extents by 1
  EXPECT_VEC3_NEAR(b.size(), Vector3(4, 4, 4), 0.0f);
  b.Expand(Vector3(0, 2, 0));
  EXPECT_VEC3_NEAR(b.size(), Vector3(4, 6, 4), 0.0f);
}

TEST_F(BoundsTest, IntersectsCountsTouching) {
  EXPECT_TRUE(box.Intersects(Bounds({3, 2, 3}, {2, 2, 2})));  // touches at x = 2
  // Starts at x = 2.5, which leaves a gap of 0.5 although y and z overlap.
  EXPECT_FALSE(box.Intersects(Bounds({3.5f, 2, 3}, {2, 2, 2})));
  // Lies wholly inside, so an overlap must count even where no faces cross.
  EXPECT_TRUE(box.Intersects(Bounds({1, 2, 3}, {0.1f, 0.1f, 0.1f})));
  // Spans z -3 to -1 and is separated on z alone.
  EXPECT_FALSE(box.Intersects(Bounds({1, 2, -2}, {2, 2, 2})));
}

TEST_F(BoundsTest, ClosestPointAndSqrDistance) {
  EXPECT_VEC3_NEAR(box.ClosestPoint({5, 2, 3}), Vector3(2, 2, 3), 0.0f);
  EXPECT_FLOAT_EQ(box.SqrDistance({5, 2, 3}), 9.0f);
  // The axes are clamped one by one, so a point beyond a corner lands on that corner. The offsets
  // 1, 1 and 4 give the squared distance 18.
  EXPECT_VEC3_NEAR(box.ClosestPoint({-1, -1, 10}), Vector3(0, 0, 6), 0.0f);
  EXPECT_FLOAT_EQ(box.SqrDistance({-1, -1, 10}), 1 + 1 + 16);
  EXPECT_VEC3_NEAR(box.ClosestPoint({1, 1, 1}), Vector3(1, 1, 1), 0.0f);
  EXPECT_EQ(box.SqrDistance({1, 1, 1}), 0.0f);
}

// Distances are measured along the normalised direction: from y = 10 with direction (0, -3, 0) the
// top face at y = 4 is 6 away, not 2. The last row enters the x and y slabs at the same distance,
// so it just grazes the edge at x = 0, y = 4 and still counts as a hit.
TEST_F(BoundsTest, IntersectRayTable) {
  const struct {
    Ray ray;
    bool hit;
    float distance;
  } cases[] = {
      {Ray({-5, 2, 3}, {1, 0, 0}), true, 5},
      {Ray({-5, 2, 3}, {-1, 0, 0}), false, 0},
      {Ray({1, 2, 3}, {0, 1, 0}), true, 0},  // origin inside
      {Ray({1, 10, 3}, {0, -3, 0}), true, 6},
      {Ray({-1, -1, 3}, {1, 1, 0}), true, std::sqrt(2.0f)},
      {Ray({-1, 5, 3}, {1, 0, 0}), false, 0},  // parallel, outside the slab
      {Ray({-1, 5, 3}, {1, -1, 0}), true, std::sqrt(2.0f)},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that a hit with expected distance 0 fails if the call leaves the output
    // unwritten.
    float d = -1;
    EXPECT_EQ(box.IntersectRay(c.ray, d), c.hit) << testing::PrintToString(c.ray.origin);
    // The distance is compared for hits only; a miss promises nothing here about the output.
    if (c.hit) {
      EXPECT_NEAR(d, c.distance, 1e-5f) << testing::PrintToString(c.ray.origin);
    }
  }
}

TEST(RayTest, DirectionIsNormalised) {
  const Ray r({1, 0, 0}, {0, 0, 5});
  EXPECT_VEC3_NEAR(r.direction, Vector3(0, 0, 1), 0.0f);
  // Moves 2.5 units rather than 12.5, because the length 5 of the given direction is gone.
  EXPECT_VEC3_NEAR(r.GetPoint(2.5f), Vector3(1, 0, 2.5f), 0.0f);
}

TEST(PlaneTest, DistancesSidesAndRaycast) {
  const Plane floor(Vector3(0, 3, 0), Vector3(0, 2, 0));  // y = 2, normal up
  // The normal is scaled to length 1 first, so distance is -dot((0, 1, 0), (0, 2, 0)) = -2. A
  // point's signed distance is then dot(normal, point) + distance, for example 5 - 2 = 3.
  EXPECT_FLOAT_EQ(floor.distance, -2.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({7, 5, -1}), 3.0f);
  EXPECT_FLOAT_EQ(floor.GetDistanceToPoint({0, 0, 0}), -2.0f);
  EXPECT_TRUE(floor.GetSide({0, 3, 0}));
  EXPECT_FALSE(floor.GetSide({0, 1, 0}));
  EXPECT_TRUE(floor.SameSide({0, 0, 0}, {5, 1, 5}));
  EXPECT_FALSE(floor.SameSide({0, 0, 0}, {5, 3, 5}));
  EXPECT_VEC3_NEAR(floor.ClosestPointOnPlane({4, 9, 1}), Vector3(4, 2, 1), 1e-6f);

  // Shared by the raycasts below, so each expectation must follow its own call directly.
  float enter = -1;
  EXPECT_TRUE(floor.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
  EXPECT_FLOAT_EQ(enter, 3.0f);
  // The normalised direction drops 1/sqrt(2) per unit travelled, so covering the height of 3 takes
  // 3 * sqrt(2).
  EXPECT_TRUE(floor.Raycast(Ray({0, 5, 0}, {0, -1, 1}), enter));
  EXPECT_NEAR(enter, 3.0f * std::sqrt(2.0f), 1e-5f);
  EXPECT_FALSE(floor.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));  // parallel
  // A parallel ray overwrites the previous distance with 0 instead of leaving it alone.
  EXPECT_EQ(enter, 0.0f);
  EXPECT_FALSE(floor.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));  // plane behind
  // A plane behind the ray returns false but still reports its negative distance, which tells this
  // case from the parallel one.
  EXPECT_FLOAT_EQ(enter, -3.0f);
  EXPECT_FLOAT_EQ(floor.flipped().GetDistanceToPoint({0, 5, 0}), -3.0f);
}

TEST(PlaneTest, ThroughThreePoints) {
  // The order of the points decides which way the normal faces: cross((0, 0, 1), (1, 0, 0)) = (0,
  // 1, 0). Swapping the last two points would turn it down.
  const Plane p(Vector3(0, 1, 0), Vector3(0, 1, 1), Vector3(1, 1, 0));
  EXPECT_VEC3_NEAR(p.normal, Vector3(0, 1, 0), 1e-6f);
  EXPECT_NEAR(p.GetDistanceToPoint({3, 4, 5}), 3.0f, 1e-6f);
}

TEST(RectTest, EdgesContainsAndOverlaps) {
  const Rect r(1, 2, 4, 3);  // x 1..5, y 2..5
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.yMax(), 5.0f);
  EXPECT_VEC2_NEAR(r.center(), Vector2(3, 3.5f), 0.0f);
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 5), r);

  // Minimum edges are inside and maximum edges outside, so two rectangles that share an edge do
  // not both claim the points on it.
  const struct {
    Vector2 p;
    bool inside;
  } points[] = {{{1, 2}, true}, {{4.99f, 4.99f}, true}, {{5, 3}, false}, {{3, 5}, false}, {{0.9f, 3}, false}};
  for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << testing::PrintToString(c.p);

  EXPECT_TRUE(r.Overlaps(Rect(4, 4, 2, 2)));
  EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // shares only an edge
  EXPECT_FALSE(r.Overlaps(Rect(-3, -3, 1, 1)));
  // A negative size makes (5, 5) the maximum corner, so this covers the same area as r. Contains
  // and Overlaps accept such a rectangle only when the extra flag is true.
  const Rect inverted(5, 5, -4, -3);
  EXPECT_FALSE(inverted.Contains({3, 3}));
  EXPECT_TRUE(inverted.Contains({3, 3}, true));
  EXPECT_TRUE(inverted.Overlaps(Rect(3, 3, 1, 1), true));
  // 1 + 0.5 * 4 = 3 and 2 + 1 * 3 = 5.
  EXPECT_VEC2_NEAR(r.NormalizedToPoint({0.5f, 1}), Vector2(3, 5), 1e-6f);
  // x is (2 - 1) / 4 = 0.25; y would be (8 - 2) / 3 = 2 and is clamped to 1.
  EXPECT_VEC2_NEAR(r.PointToNormalized({2, 8}), Vector2(0.25f, 1), 1e-6f);
}

}  // namespace
}  // namespace Engine
