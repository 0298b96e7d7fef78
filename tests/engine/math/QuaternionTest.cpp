// LookRotation, FromToRotation, interpolation and angles between rotations.
#include <cmath>

#include "MathTestUtil.h"
#include "engine/math/Math.h"
#include "engine/math/Vector.h"

namespace Engine {
namespace {

// Inputs for one look direction with the expected angles in degrees, ordered pitch (x), yaw (y),
// roll (z). The name is printed when the row fails.
struct LookCase {
  const char* name;
  Vector3 forward;
  Vector3 up;
  Vector3 expectedEuler;
};

// Looking upward is negative pitch, hence -45 for (1, 1, 0). The slanted up (0, 1, -5) loses its
// part along forward, which leaves (0, 1, 0) and so no roll.
const LookCase kLookCases[] = {
    {"identity", kVectorForward, kVectorUp, {0, 0, 0}},
    {"right is yaw 90", kVectorRight, kVectorUp, {0, 90, 0}},
    {"back is yaw 180", kVectorBack, kVectorUp, {0, 180, 0}},
    {"left is yaw -90", kVectorLeft, kVectorUp, {0, -90, 0}},
    {"down-forward is pitch 45", {0, -1, 1}, kVectorUp, {45, 0, 0}},
    {"up-right is pitch -45 yaw 90", {1, 1, 0}, kVectorUp, {-45, 90, 0}},
    {"lengths do not matter", {0, 0, 7}, {0, 3, 0}, {0, 0, 0}},
    {"up = right is roll -90", kVectorForward, kVectorRight, {0, 0, -90}},
    {"up = down is roll 180", kVectorForward, kVectorDown, {0, 0, 180}},
    {"slanted up is projected", kVectorForward, {0, 1, -5}, {0, 0, 0}},
    {"down with up = forward is pitch 90", kVectorDown, kVectorForward, {90, 0, 0}},
};

// gtest turns each table row into a test of its own, so a failing row does not hide the others.
class LookRotationTable : public testing::TestWithParam<LookCase> {};

TEST_P(LookRotationTable, MatchesEuler) {
  const LookCase& c = GetParam();
  const Quaternion q = Quat::LookRotation(c.forward, c.up);
  // Compares rotations rather than angle triples, because different triples can describe one
  // rotation, notably at pitch 90.
  EXPECT_TRUE(Quat::SameRotation(q, Quat::Euler(c.expectedEuler), 1e-2f))
      << c.name << ": euler " << testing::PrintToString(Quat::ToEuler(q));
  // Forward goes exactly where asked; up as close to `up` as a right angle allows.
  EXPECT_VEC3_NEAR(q * kVectorForward, Vec::Normalize(c.forward), 1e-5f);
  // Needs an up that is not parallel to forward, otherwise the projection is zero and has no
  // direction. Keep such rows out of the table; the parallel cases have their own test below.
  EXPECT_VEC3_NEAR(q * kVectorUp, Vec::Normalize(Vec::ProjectOnPlane(c.up, c.forward)), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, LookRotationTable, testing::ValuesIn(kLookCases));

TEST(LookRotation, ZeroForwardIsIdentity) {
  EXPECT_TRUE(Quat::SameRotation(Quat::LookRotation(Vector3(0.0f)), Quat::Identity()));
  // An up vector alone must not bring in a roll when there is no forward.
  EXPECT_TRUE(Quat::SameRotation(Quat::LookRotation(Vector3(0.0f), kVectorRight), Quat::Identity()));
}

// With up parallel to forward, or zero, the roll is undetermined, so only unit length and the
// forward direction are checked. The cross product of such a pair is zero, and normalising it
// blindly would give NaN.
TEST(LookRotation, ForwardParallelToUpStillLooksThere) {
  const Vector3 cases[][2] = {
      {kVectorUp, kVectorUp}, {kVectorDown, kVectorUp}, {{0, 5, 0}, {0, -2, 0}}, {kVectorRight, {0, 0, 0}}};
  for (const auto& c : cases) {
    const Quaternion q = Quat::LookRotation(c[0], c[1]);
    EXPECT_NEAR(std::sqrt(Quat::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_VEC3_NEAR(q * kVectorForward, Vec::Normalize(c[0]), 1e-5f);
  }
}

struct FromToCase {
  Vector3 from, to;
};

// Opposite vectors leave the axis open, since any perpendicular one will do, and the last row sits
// just off that case, where the cross product is tiny. The pair (0, 0, 2) and (0, 3, 3) differs in
// length and is 45 degrees apart.
const FromToCase kFromToCases[] = {
    {kVectorForward, kVectorRight}, {kVectorUp, kVectorUp},      {kVectorForward, kVectorBack},
    {kVectorRight, kVectorLeft},    {kVectorUp, kVectorDown},    {{1, 2, 3}, {-2, 0.5f, 1}},
    {{0, 0, 2}, {0, 3, 3}},         {{1, 0, 0}, {-1, 1e-4f, 0}},
};

class FromToTable : public testing::TestWithParam<FromToCase> {};

TEST_P(FromToTable, TurnsFromOntoToByTheAngleBetween) {
  const FromToCase& c = GetParam();
  const Quaternion q = Quat::FromToRotation(c.from, c.to);
  EXPECT_VEC3_NEAR(q * Vec::Normalize(c.from), Vec::Normalize(c.to), 1e-4f);
  // Landing on the target is not enough: an added twist about it would still pass the check above
  // but make the total angle larger than the one between the vectors.
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), q), Vec::Angle(c.from, c.to), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Table, FromToTable, testing::ValuesIn(kFromToCases));

TEST(FromToRotation, WorkedValuesAndZeroInput) {
  EXPECT_TRUE(Quat::SameRotation(Quat::FromToRotation(kVectorForward, kVectorRight), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(Quat::SameRotation(Quat::FromToRotation(kVectorRight, kVectorUp), Quat::Euler(0, 0, 90)));
  // A zero vector has no direction to turn from, so nothing is turned.
  EXPECT_TRUE(Quat::SameRotation(Quat::FromToRotation(Vector3(0.0f), kVectorUp), Quat::Identity()));
}

TEST(Slerp, HalfwayClampedAndUnclamped) {
  const Quaternion a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, 0.25f), Quat::Euler(0, 22.5f, 0)));
  // Slerp limits t to 0..1 and stops at the ends, whereas SlerpUnclamped below carries on: t = 2
  // doubles 90 degrees to 180 and t = -0.5 turns back by 45.
  EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, -1.0f), a));
  EXPECT_TRUE(Quat::SameRotation(Quat::SlerpUnclamped(a, b, 2.0f), Quat::Euler(0, 180, 0), 1e-2f));
  EXPECT_TRUE(Quat::SameRotation(Quat::SlerpUnclamped(a, b, -0.5f), Quat::Euler(0, -45, 0), 1e-2f));
}

TEST(Slerp, TakesTheShortWayRound) {
  // 10 and 350 degrees of yaw are 20 apart through 0, not 340 through 180.
  const Quaternion a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 350, 0);
  EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, b, 0.5f), Quat::Identity(), 1e-2f));
  EXPECT_TRUE(Quat::SameRotation(Quat::Lerp(a, b, 0.5f), Quat::Identity(), 1e-2f));
  // b and -b are the same rotation, so the sign of a quaternion must not change which way round
  // the blend goes.
  EXPECT_TRUE(Quat::SameRotation(Quat::Slerp(a, -b, 0.5f), Quat::Identity(), 1e-2f));
}

TEST(QuatLerp, IsNormalisedAndClamped) {
  const Quaternion a = Quat::Euler(0, 0, 0), b = Quat::Euler(80, 20, 0);
  // A straight blend of two unit quaternions is shorter than 1 between the ends, so this fails if
  // the result is not scaled back to unit length.
  for (float t : {-1.0f, 0.0f, 0.3f, 0.5f, 0.9f, 1.0f, 3.0f}) {
    const Quaternion q = Quat::Lerp(a, b, t);
    EXPECT_NEAR(std::sqrt(Quat::Dot(q, q)), 1.0f, 1e-5f) << t;
  }
  EXPECT_TRUE(Quat::SameRotation(Quat::Lerp(a, b, 3.0f), b));
  // The midpoint of a normalised lerp equals slerp's.
  EXPECT_TRUE(Quat::SameRotation(Quat::Lerp(a, b, 0.5f), Quat::Slerp(a, b, 0.5f), 1e-2f));
}

TEST(RotateTowards, StepsByAtMostMaxDegrees) {
  const Quaternion from = Quat::Identity(), to = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(Quat::SameRotation(Quat::RotateTowards(from, to, 30), Quat::Euler(0, 30, 0), 1e-2f));
  // 200 is more than the 90 degrees left, so the turn ends at the target.
  EXPECT_TRUE(Quat::SameRotation(Quat::RotateTowards(from, to, 200), to));
  // The gap is zero here, so a step fraction computed as 5 / 0 must not spoil the result.
  EXPECT_TRUE(Quat::SameRotation(Quat::RotateTowards(from, from, 5), from));
  // Negative steps turn away.
  EXPECT_TRUE(Quat::SameRotation(Quat::RotateTowards(from, to, -10), Quat::Euler(0, -10, 0), 1e-2f));
}

TEST(QuatAngle, DegreesBetweenRotations) {
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // The short way through 0 counts, not the 340 degrees between the yaw values.
  EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 10, 0), Quat::Euler(0, 350, 0)), 20.0f, 1e-2f);
  EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::Euler(180, 0, 0)), 180.0f, 1e-2f);
  const Quaternion q = Quat::Euler(10, 20, 30);
  // Exact zero is required. The dot product of q and -q is about -1, so its sign has to be
  // ignored, and rounding near 1 must not leak out as a small angle.
  EXPECT_EQ(Quat::Angle(q, -q), 0.0f);
}

TEST(QuatInverse, UndoesTheRotation) {
  const Quaternion q = Quat::Euler(33, -71, 140);
  // The right factor acts first, so this turns by q and then back.
  EXPECT_TRUE(Quat::SameRotation(Quat::Inverse(q) * q, Quat::Identity()));
  EXPECT_VEC3_NEAR(Quat::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-5f);
}

TEST(AngleAxis, MatchesEulerAndHandlesBadAxes) {
  EXPECT_TRUE(Quat::SameRotation(Quat::AngleAxis(90, kVectorUp), Quat::Euler(0, 90, 0)));
  // The axis need not be unit length; the zero axis below has no direction and yields no rotation.
  EXPECT_TRUE(Quat::SameRotation(Quat::AngleAxis(90, {0, 4, 0}), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(Quat::SameRotation(Quat::AngleAxis(90, Vector3(0.0f)), Quat::Identity()));
  float degrees = 0;
  Vector3 axis;
  // The angle comes back positive with the axis reversed: -60 about right is 60 about left.
  Quat::ToAngleAxis(Quat::AngleAxis(-60, kVectorRight), degrees, axis);
  EXPECT_NEAR(degrees, 60.0f, 1e-3f);
  EXPECT_VEC3_NEAR(axis, kVectorLeft, 1e-5f);
}

TEST(SameRotation, SeesSmallDifferences) {
  EXPECT_FALSE(Quat::SameRotation(Quat::Euler(0, 0.01f, 0), Quat::Identity(), 1e-3f));
  EXPECT_TRUE(Quat::SameRotation(Quat::Euler(0, 0.0005f, 0), Quat::Identity(), 1e-3f));
}

}  // namespace
}  // namespace Engine
