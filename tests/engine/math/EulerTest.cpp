// Euler angles: the axis conventions and the Z, X, Y order, checked against hand-worked numbers.
#include <cmath>

#include "MathTestUtil.h"
#include "engine/math/Math.h"
#include "engine/math/Mathf.h"

namespace Engine {
namespace {

struct EulerCase {
  const char* name;
  Vector3 euler;
  Vector3 input;
  Vector3 expected;
};

// Yaw about +Y turns forward (+Z) towards right (+X); pitch about +X turns forward down;
// roll about +Z turns right up.
const EulerCase kEulerCases[] = {
    {"yaw -250: (sin(-250), 0, cos(-250))", {0, -250, 0}, kVectorForward, {0.9396926f, 0, -0.3420201f}},
    {"yaw 90 turns forward to right", {0, 90, 0}, kVectorForward, kVectorRight},
    {"yaw 90 turns right to back", {0, 90, 0}, kVectorRight, kVectorBack},
    {"yaw 30", {0, 30, 0}, kVectorForward, {0.5f, 0, 0.8660254f}},
    {"pitch 90 turns forward down", {90, 0, 0}, kVectorForward, kVectorDown},
    {"pitch -90 turns forward up", {-90, 0, 0}, kVectorForward, kVectorUp},
    {"pitch 90 turns up to forward", {90, 0, 0}, kVectorUp, kVectorForward},
    {"pitch 30", {30, 0, 0}, kVectorForward, {0, -0.5f, 0.8660254f}},
    {"roll 90 turns right up", {0, 0, 90}, kVectorRight, kVectorUp},
    {"roll 90 turns up left", {0, 0, 90}, kVectorUp, kVectorLeft},
    {"roll leaves forward", {0, 0, 45}, kVectorForward, kVectorForward},
    // Order: pitch acts before yaw. X then Y sends forward down (yaw keeps it down); Y then X
    // would give right.
    {"(90,90,0) forward: X before Y", {90, 90, 0}, kVectorForward, kVectorDown},
    // X sends up to forward, then Y sends forward to right. Y first would end at forward.
    {"(90,90,0) up: X before Y", {90, 90, 0}, kVectorUp, kVectorRight},
    // Z sends right up, Y keeps up. Y first would give back.
    {"(0,90,90) right: Z before Y", {0, 90, 90}, kVectorRight, kVectorUp},
    // Z sends right up, X sends up forward. X first would keep right, then Z gives up.
    {"(90,0,90) right: Z before X", {90, 0, 90}, kVectorRight, kVectorForward},
    // All three: Z sends right up, X sends up forward, Y (90) sends forward right.
    {"(90,90,90) right", {90, 90, 90}, kVectorRight, kVectorRight},
    {"(90,90,90) forward", {90, 90, 90}, kVectorForward, kVectorDown},
    {"full turns are identity", {360, -720, 1080}, {0.3f, -0.4f, 0.5f}, {0.3f, -0.4f, 0.5f}},
};

class EulerRotates : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerRotates, VectorLandsWhereWorkedOut) {
  const EulerCase& c = GetParam();
  EXPECT_VEC3_NEAR(Quat::Euler(c.euler) * c.input, c.expected, 1e-5f);
  EXPECT_VEC3_NEAR(Quat::Rotate(Quat::Euler(c.euler.x, c.euler.y, c.euler.z), c.input), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, EulerRotates, testing::ValuesIn(kEulerCases),
                         [](const testing::TestParamInfo<EulerCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(Euler, IsYawTimesPitchTimesRoll) {
  const Quaternion expected =
      Quat::AngleAxis(40, kVectorUp) * Quat::AngleAxis(-25, kVectorRight) * Quat::AngleAxis(70, kVectorForward);
  EXPECT_TRUE(Quat::SameRotation(Quat::Euler(-25, 40, 70), expected));
  // And not any other order.
  const Quaternion xyz =
      Quat::AngleAxis(-25, kVectorRight) * Quat::AngleAxis(40, kVectorUp) * Quat::AngleAxis(70, kVectorForward);
  EXPECT_FALSE(Quat::SameRotation(Quat::Euler(-25, 40, 70), xyz, 1.0f));
}

struct ToEulerCase {
  Vector3 in;
  Vector3 expected;  // in [0, 360)
};

// Away from the poles the answer is unique once x is in [-90, 90]; at the poles yaw and roll
// share one axis and all of it goes into yaw (x = 90: y - z survives; x = 270: y + z).
const ToEulerCase kToEulerCases[] = {
    {{0, 0, 0}, {0, 0, 0}},           {{10, 20, 30}, {10, 20, 30}},
    {{45, -30, 170}, {45, 330, 170}}, {{-60, 200, -10}, {300, 200, 350}},
    {{89, 10, 20}, {89, 10, 20}},     {{-89.5f, 300, 100}, {270.5f, 300, 100}},
    {{0, 359.5f, 0}, {0, 359.5f, 0}}, {{180, 0, 0}, {0, 180, 180}},
    {{120, 10, 0}, {60, 190, 180}},   {{90, 30, 0}, {90, 30, 0}},
    {{90, 30, 20}, {90, 10, 0}},      {{-90, 30, 20}, {270, 50, 0}},
    {{270, 0, 45}, {270, 45, 0}},     {{90, 0, 0}, {90, 0, 0}},
};

class ToEulerTable : public testing::TestWithParam<ToEulerCase> {};

TEST_P(ToEulerTable, InvertsEuler) {
  const ToEulerCase& c = GetParam();
  const Quaternion q = Quat::Euler(c.in);
  const Vector3 e = Quat::ToEuler(q);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f);
    EXPECT_LT(e[i], 360.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.expected[i]), 0.0f, 2e-3f) << "axis " << i << " got " << e[i];
  }
  EXPECT_TRUE(Quat::SameRotation(Quat::Euler(e), q)) << testing::PrintToString(e);
}

INSTANTIATE_TEST_SUITE_P(Table, ToEulerTable, testing::ValuesIn(kToEulerCases));

TEST(ToEuler, RoundTripsOverAGridIncludingPoles) {
  const float pitches[] = {-90, -89.99f, -89, -45, 0, 30, 89.9f, 89.999f, 90, 91, 180, 269.9f};
  for (float x : pitches) {
    for (float y = -180; y <= 360; y += 45) {
      for (float z = -90; z <= 270; z += 60) {
        const Quaternion q = Quat::Euler(x, y, z);
        const Vector3 e = Quat::ToEuler(q);
        EXPECT_TRUE(Quat::SameRotation(Quat::Euler(e), q, 0.02f))
            << "(" << x << ", " << y << ", " << z << ") -> " << testing::PrintToString(e);
      }
    }
  }
}

TEST(ToEuler, NegatedQuaternionGivesSameAngles) {
  const Quaternion q = Quat::Euler(20, 110, -35);
  const Vector3 a = Quat::ToEuler(q), b = Quat::ToEuler(-q);
  EXPECT_VEC3_NEAR(a, b, 1e-3f);
}

}  // namespace
}  // namespace Engine
