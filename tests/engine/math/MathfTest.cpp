/*
 * Runs the scalar helpers through small tables and single worked values. The tables cover
 * rounding, wrapping and angle differences, with edge cases such as halves, negative input and
 * values too large for int. The streamed input in a failure message identifies the row. The
 * smoothing test differs in that it carries a velocity from call to call, so its steps must run in
 * order.
 */
#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/math/Mathf.h"

namespace Engine {
namespace {

// The three expected values belong to the same input, so one row shows where the conversions part:
// -2.5 gives -2, -3 and -2.
struct RoundCase {
  float in;
  int round, floor, ceil;
};

// Halves go to the even neighbour: 2.5 gives 2 while 3.5 gives 4. The last two rows do not fit an
// int, where a plain cast would be undefined, so the result must stop at the nearest limit.
const RoundCase kRoundCases[] = {
    {2.5f, 2, 2, 3},
    {3.5f, 4, 3, 4},
    {-2.5f, -2, -3, -2},
    {-3.5f, -4, -4, -3},
    {0.5f, 0, 0, 1},
    {-0.5f, 0, -1, 0},
    {1.4f, 1, 1, 2},
    {1.6f, 2, 1, 2},
    {-1.6f, -2, -2, -1},
    {7.0f, 7, 7, 7},
    {1e20f, INT_MAX, INT_MAX, INT_MAX},
    {-1e20f, INT_MIN, INT_MIN, INT_MIN},
};

TEST(MathfRounding, HalvesToEvenAndSaturates) {
  for (const RoundCase& c : kRoundCases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
  // NaN has no nearest limit to stop at, so it maps to 0.
  EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
  EXPECT_EQ(Mathf::Round(4.5f), 4.0f);
}

// Negative zero compares equal to zero and so counts as positive, while -1e-30 shows that no
// tolerance is applied around zero.
TEST(MathfSign, ZeroIsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

struct WrapCase {
  float t, length, repeat, pingPong;
};

// Repeat stays below length, so 720 over 360 gives 0, and negative input wraps up: -10 gives 350.
// PingPong runs up and back with period 2 * length: 370 over 360 gives 720 - 370 = 350.
const WrapCase kWrapCases[] = {
    {370, 360, 10, 350}, {-10, 360, 350, 10},   {720, 360, 0, 0}, {3, 2, 1, 1},
    {5, 2, 1, 1},        {1.5f, 2, 1.5f, 1.5f}, {4, 2, 0, 0},     {-1, 2, 1, 1},
};

TEST(MathfWrap, RepeatAndPingPong) {
  for (const WrapCase& c : kWrapCases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-4f) << c.t << " over " << c.length;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-4f) << c.t << " over " << c.length;
  }
}

struct AngleCase {
  float a, b, delta;
};

// Results lie above -180 and up to 180. A half turn is therefore reported as +180 even for 0 to
// -180, and 0 to 181 flips to -179.
const AngleCase kAngleCases[] = {
    {1080, 90, 90}, {10, 350, -20}, {350, 10, 20}, {0, 180, 180},  {0, -180, 180},
    {-45, 45, 90},  {0, 540, 180},  {90, 90, 0},   {0, 181, -179},
};

TEST(MathfAngles, DeltaAngleIsShortestSigned) {
  for (const AngleCase& c : kAngleCases) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << "->" << c.b;
}

TEST(MathfAngles, LerpAndMoveTowardsAngleGoTheShortWay) {
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);  // not wrapped, as the engine does
  // The signed difference is -20, and a quarter of it gives 10 - 5 = 5.
  EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
  // t is clamped to 1, so the result is 10 - 20 = -10, again without wrapping to 350.
  EXPECT_NEAR(Mathf::LerpAngle(10, 350, 3.0f), -10.0f, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
  // The step of 30 covers the gap of 20, so the target comes back as given, 10 and not 370.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f, 1e-4f);
  // 270 is -90 away by the short side, so the step goes below zero.
  EXPECT_NEAR(Mathf::MoveTowardsAngle(0, 270, 10), -10.0f, 1e-4f);
}

TEST(MathfInterpolation, LerpsAndInverse) {
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
  EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20.0f);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 25), 1.0f);
  // A reversed range works too: (12 - 20) / (10 - 20) = 0.8.
  EXPECT_EQ(Mathf::InverseLerp(20, 10, 12), 0.8f);
  // Equal ends would divide by zero, so the answer is fixed at 0.
  EXPECT_EQ(Mathf::InverseLerp(5, 5, 5), 0.0f);
  EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.5f), 5.0f, 1e-5f);
  EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);  // 10 * (3/16 - 2/64)
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 7), 10.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 2, 3), 2.0f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
}

TEST(MathfApproximately, RelativeTolerance) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // The tolerance grows with the operands: a gap of 0.5 passes at a million, while 1e-10 next to
  // zero does not.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-10f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershoot) {
  // v is read and updated by the calls, so the same variable has to go into the whole run.
  float v = 0, x = 0;
  for (int i = 0; i < 200; ++i) {
    x = Mathf::SmoothDamp(x, 10, v, 0.25f, Mathf::kInfinity, 0.02f);
    ASSERT_LE(x, 10.0f) << "step " << i;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  float v2 = 0;
  // At most 3 units per second for 0.1 seconds allows 0.3 units; the small extra term absorbs
  // rounding.
  EXPECT_LE(Mathf::SmoothDamp(0, 100, v2, 1.0f, 3.0f, 0.1f), 0.3f + 1e-5f);  // speed bound
  float v3 = 4;
  // With no time elapsed the current value must come back unchanged, even with a starting velocity
  // of 4.
  EXPECT_EQ(Mathf::SmoothDamp(2, 8, v3, 0.5f, Mathf::kInfinity, 0.0f), 2.0f);
}

TEST(MathfConstants, DegreeRadianRoundTrip) {
  EXPECT_NEAR(180.0f * Mathf::kDeg2Rad, Mathf::kPI, 1e-6f);
  EXPECT_NEAR(Mathf::kPI * Mathf::kRad2Deg, 180.0f, 1e-4f);
  EXPECT_GT(Mathf::Epsilon, 0.0f);
}

}  // namespace
}  // namespace Engine
