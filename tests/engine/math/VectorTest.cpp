/*
 * Checks the vector helpers for angles, stepping, blending, projection, length and smoothing.
 * Signed angles are tied to the quaternion yaw, so both must keep the same turn direction. Zero
 * and tiny vectors are included, since they have no usable direction. The smoothing tests run many
 * steps in a loop and pass the same velocity back in, because the motion depends on it.
 */
#include <cmath>

#include "MathTestUtil.h"
#include "engine/math/Math.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace Engine {
namespace {

// from and to need not be unit length, and the axis settles only the sign: the same pair gives 90
// about up and -90 about down.
struct SignedAngleCase {
  Vector3 from, to, axis;
  float expected;
};

// Positive is the turn Euler yaw makes about +Y: forward towards right.
const SignedAngleCase kSignedAngleCases[] = {
    {kVectorForward, kVectorRight, kVectorUp, 90},
    {kVectorForward, kVectorLeft, kVectorUp, -90},
    {kVectorForward, kVectorRight, kVectorDown, -90},
    {kVectorRight, kVectorUp, kVectorForward, 90},    // roll: right towards up
    {kVectorForward, kVectorDown, kVectorRight, 90},  // pitch: forward towards down
    {kVectorForward, {1, 0, 1}, kVectorUp, 45},
    {{2, 0, 0}, {0, 0, -3}, kVectorUp, 90},
    {kVectorForward, kVectorForward, kVectorUp, 0},
    {kVectorForward, kVectorBack, kVectorUp, 180},  // no turn direction: sign(0) is +1
    {Vector3(0.0f), kVectorRight, kVectorUp, 0},
};

class SignedAngleTable : public testing::TestWithParam<SignedAngleCase> {};

TEST_P(SignedAngleTable, SignFollowsTheAxis) {
  const SignedAngleCase& c = GetParam();
  EXPECT_NEAR(Vec::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
  // The unsigned angle must be the size of the signed one, which also covers the zero vector,
  // where both are 0.
  EXPECT_NEAR(Vec::Angle(c.from, c.to), std::fabs(c.expected), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, SignedAngleTable, testing::ValuesIn(kSignedAngleCases));

TEST(SignedAngle, AgreesWithYaw) {
  // Stops short of 180, where the turn direction is ambiguous and either sign would describe the
  // same vector.
  for (float yaw : {-170.0f, -90.0f, -20.0f, 15.0f, 90.0f, 135.0f}) {
    const Vector3 dir = Quat::Euler(0, yaw, 0) * kVectorForward;
    EXPECT_NEAR(Vec::SignedAngle(kVectorForward, dir, kVectorUp), yaw, 1e-3f) << yaw;
  }
}

TEST(SignedAngle2D, CounterClockwiseIsPositive) {
  EXPECT_NEAR(Vec::SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec::SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90.0f, 1e-4f);
  // Uses lengths other than 1, so the vectors have to be normalised or their lengths cancelled.
  EXPECT_NEAR(Vec::SignedAngle(Vector2(1, 1), Vector2(-1, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec::Angle(Vector2(1, 0), Vector2(-3, 0)), 180.0f, 1e-4f);
}

TEST(MoveTowards, StepsArriveAndRetreat) {
  const Vector3 target(10, 0, 0);
  EXPECT_VEC3_NEAR(Vec::MoveTowards(Vector3(0.0f), target, 3), Vector3(3, 0, 0), 1e-6f);
  // The zero tolerance demands the target itself, not a sum that lands close to it.
  EXPECT_VEC3_NEAR(Vec::MoveTowards(Vector3(0.0f), target, 20), target, 0.0f);
  // A negative step moves directly away from the target.
  EXPECT_VEC3_NEAR(Vec::MoveTowards(Vector3(0.0f), target, -1), Vector3(-1, 0, 0), 1e-6f);
  // The offset (3, 4, 0) has length 5, so a step of 2.5 covers half of it: (1, 1, 1) + (1.5, 2,
  // 0).
  EXPECT_VEC3_NEAR(Vec::MoveTowards(Vector3(1, 1, 1), Vector3(4, 5, 1), 2.5f), Vector3(2.5f, 3, 1), 1e-6f);
  EXPECT_VEC2_NEAR(Vec::MoveTowards(Vector2(0, 0), Vector2(0, -4), 1), Vector2(0, -1), 1e-6f);
}

TEST(VectorLerp, ClampedAndUnclamped) {
  const Vector3 a(0, 0, 0), b(10, -20, 4);
  EXPECT_VEC3_NEAR(Vec::Lerp(a, b, 0.25f), Vector3(2.5f, -5, 1), 1e-6f);
  // Clamping has to return the end points without rounding error, hence the zero tolerance.
  EXPECT_VEC3_NEAR(Vec::Lerp(a, b, 2.0f), b, 0.0f);
  EXPECT_VEC3_NEAR(Vec::Lerp(a, b, -1.0f), a, 0.0f);
  EXPECT_VEC3_NEAR(Vec::LerpUnclamped(a, b, 2.0f), Vector3(20, -40, 8), 1e-6f);
  EXPECT_VEC2_NEAR(Vec::LerpUnclamped(Vector2(1, 1), Vector2(2, 3), -1.0f), Vector2(0, -1), 1e-6f);
}

TEST(Projection, OntoNormalsAndPlanes) {
  EXPECT_VEC3_NEAR(Vec::Project({1, 2, 3}, {0, 2, 0}), Vector3(0, 2, 0), 1e-6f);
  // The normal need not be unit length: dot is 1 and its squared length 2, so the result is 0.5 *
  // (1, 0, 1).
  EXPECT_VEC3_NEAR(Vec::Project({1, 1, 0}, {1, 0, 1}), Vector3(0.5f, 0, 0.5f), 1e-6f);
  // A zero normal would divide by zero, so the projection is zero instead.
  EXPECT_VEC3_NEAR(Vec::Project({1, 2, 3}, Vector3(0.0f)), Vector3(0.0f), 0.0f);
  EXPECT_VEC3_NEAR(Vec::ProjectOnPlane({1, 2, 3}, kVectorUp), Vector3(1, 0, 3), 1e-6f);
  // Neither the length nor the sign of the normal changes the plane.
  EXPECT_VEC3_NEAR(Vec::ProjectOnPlane({1, 2, 3}, {0, -5, 0}), Vector3(1, 0, 3), 1e-6f);
  EXPECT_VEC3_NEAR(Vec::Reflect({1, -1, 0}, kVectorUp), Vector3(1, 1, 0), 1e-6f);
  // v - 2 * dot(v, n) * n with dot = -2 gives x = 2 - 4 = -2 and leaves y alone. The normal is
  // already unit length here.
  EXPECT_VEC2_NEAR(Vec::Reflect(Vector2(2, 3), Vector2(-1, 0)), Vector2(-2, 3), 1e-6f);
}

TEST(Magnitude, ClampAndNormalize) {
  // Length 5 is cut to 2.5, which halves the components; a vector under the limit comes back
  // unchanged.
  EXPECT_VEC3_NEAR(Vec::ClampMagnitude({3, 4, 0}, 2.5f), Vector3(1.5f, 2, 0), 1e-6f);
  EXPECT_VEC3_NEAR(Vec::ClampMagnitude({3, 4, 0}, 6), Vector3(3, 4, 0), 0.0f);
  EXPECT_VEC2_NEAR(Vec::ClampMagnitude(Vector2(0, -10), 1), Vector2(0, -1), 1e-6f);
  EXPECT_VEC3_NEAR(Vec::Normalize({3, 4, 0}), Vector3(0.6f, 0.8f, 0), 1e-6f);
  // A length this small gives zero rather than a unit vector made out of rounding noise.
  EXPECT_VEC3_NEAR(Vec::Normalize({1e-6f, 0, 0}), Vector3(0.0f), 0.0f);
  EXPECT_VEC2_NEAR(Vec::Normalize(Vector2(0, 1e-6f)), Vector2(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Vec::Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
  EXPECT_FLOAT_EQ(Vec::SqrMagnitude(Vector3(1, 2, 2)), 9.0f);
  // A quarter turn counter-clockwise, which matches the positive direction of the 2D signed angle.
  EXPECT_VEC2_NEAR(Vec::Perpendicular(Vector2(1, 0)), Vector2(0, 1), 0.0f);
}

TEST(VectorSmoothDamp, ApproachesWithoutOvershootAndStopsAtTarget) {
  const Vector3 target(10, -5, 2);
  // The position starts at the origin, so target doubles as the approach direction in the
  // overshoot check below.
  Vector3 pos(0.0f), vel(0.0f);
  float lastDistance = Vec::Distance(pos, target);
  for (int i = 0; i < 200; ++i) {
    pos = Vec::SmoothDamp(pos, target, vel, 0.3f, Mathf::kInfinity, 0.02f);
    const float d = Vec::Distance(pos, target);
    EXPECT_LE(d, lastDistance + 1e-5f) << "step " << i;
    // Never past the target along the approach direction.
    EXPECT_GE(Vec::Dot(target - pos, target), -1e-4f) << "step " << i;
    lastDistance = d;
  }
  EXPECT_LT(lastDistance, 1e-3f);
  // Arriving is not enough; the leftover velocity must have died away as well, or later steps
  // would drift off.
  EXPECT_LT(Vec::Magnitude(vel), 0.05f);
}

TEST(VectorSmoothDamp, MaxSpeedBoundsEachStep) {
  Vector3 pos(0.0f), vel(0.0f);
  const Vector3 target(100, 100, 0);
  for (int i = 0; i < 100; ++i) {
    const Vector3 before = pos;
    pos = Vec::SmoothDamp(pos, target, vel, 0.5f, 2.0f, 0.05f);
    // Speed 2 for 0.05 seconds allows 0.1 units per step, with 1 percent for rounding. The limit
    // applies to the length of the move, not to x and y separately.
    EXPECT_LE(Vec::Distance(before, pos), 2.0f * 0.05f * 1.01f) << "step " << i;
  }
  // 100 steps of 0.1 could cover 10 units at most, so half of that rules out a limit that slows
  // the motion too much.
  EXPECT_GT(Vec::Distance(Vector3(0.0f), pos), 5.0f);  // it did move, close to full speed
}

TEST(VectorSmoothDamp, ZeroDeltaTimeStaysPut) {
  Vector3 vel(1, 0, 0);
  const Vector3 out = Vec::SmoothDamp(Vector3(1, 2, 3), Vector3(9, 9, 9), vel, 0.2f, Mathf::kInfinity, 0.0f);
  EXPECT_VEC3_NEAR(out, Vector3(1, 2, 3), 1e-6f);
  // Deriving a velocity by dividing by the elapsed time would give NaN or infinity here and spoil
  // later calls that reuse it.
  EXPECT_TRUE(std::isfinite(vel.x));
}

TEST(Vector2SmoothDamp, ReachesTarget) {
  Vector2 pos(0.0f), vel(0.0f);
  // 300 steps of 1/60 make 5 seconds, 50 times the smoothing time, so the remaining distance
  // should be negligible.
  for (int i = 0; i < 300; ++i) pos = Vec::SmoothDamp(pos, Vector2(-3, 4), vel, 0.1f, Mathf::kInfinity, 1.0f / 60);
  EXPECT_VEC2_NEAR(pos, Vector2(-3, 4), 1e-3f);
}

}  // namespace
}  // namespace Engine
