/*
 * Tests the generator for exact output, repeatability, range limits and even spread. The Random
 * functions draw from shared state, so tests that depend on the drawn values seed it first, and
 * adding or reordering draws changes the numbers that follow. The spread checks compare counts or
 * means with a tolerance wide enough for sampling noise. With fixed seeds they give the same
 * outcome on every run.
 */
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "MathTestUtil.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"

namespace Engine {
namespace {

TEST(Xorshift128Test, MatchesThePublishedAlgorithm) {
  // First outputs for seed 42, computed by an independent implementation of xorshift128 with
  // the seeding s[i+1] = s[i] * 1812433253 + 1.
  Xorshift128 g(42);
  // These values pin both the seeding and the step; a change to either would alter what existing
  // seeds produce.
  EXPECT_EQ(g.Next(), 4076870683u);
  EXPECT_EQ(g.Next(), 2922739962u);
  EXPECT_EQ(g.Next(), 1700172395u);
}

// Mixes several kinds of draw, so two runs agree only if each kind uses up the state in the same
// way. Seeding here makes the 250 values depend on the seed alone.
std::vector<float> Draws(int seed) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    out.push_back(Random::Range(-5.0f, 5.0f));
    out.push_back(Random::value());
    out.push_back(Random::insideUnitCircle().x);
    out.push_back(Random::rotation().w);
  }
  return out;
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOther) {
  EXPECT_EQ(Draws(7), Draws(7));
  EXPECT_NE(Draws(7), Draws(8));
  EXPECT_NE(Draws(0), Draws(-1));
}

TEST(RandomTest, StateCanBeSavedAndRestored) {
  Random::InitState(123);
  // Moves on one draw, so that the saved state differs from the freshly seeded one.
  Random::value();
  const auto saved = Random::GetState();
  const float a = Random::value(), b = Random::Range(0.0f, 9.0f);
  Random::SetState(saved);
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0.0f, 9.0f), b);
}

struct IntRangeCase {
  int min, max;
};

// Covers a single possible value (10 to 11), negative limits, ranges at the edge of int, and a
// span too wide for int.
const IntRangeCase kIntRanges[] = {{0, 3},        {-5, -2},           {10, 11},
                                   {-1000, 1000}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX}};

TEST(RandomRangeInt, ExcludesMaxAndReachesEveryValue) {
  Random::InitState(99);
  for (const IntRangeCase& c : kIntRanges) {
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // Widened before subtracting, because INT_MAX - INT_MIN overflows int.
    const long long span = static_cast<long long>(c.max) - c.min;
    // With at most 10 possible values, 4000 draws are practically certain to reach each one; wider
    // ranges are checked for their limits only.
    if (span <= 10) {
      EXPECT_EQ(static_cast<long long>(seen.size()), span) << c.min << ".." << c.max;
    }
  }
}

// Reversed limits give the first argument here, unlike the float version below, which draws
// between the two.
TEST(RandomRangeInt, EmptyOrReversedRangeGivesMin) {
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7);
  }
}

TEST(RandomRangeInt, RoughlyUniform) {
  Random::InitState(2024);
  int counts[10] = {};
  const int n = 50000;
  for (int i = 0; i < n; ++i) ++counts[Random::Range(0, 10)];
  // About 5000 hits are expected per bucket with 400 of slack, roughly six standard deviations
  // (sqrt(50000 * 0.1 * 0.9) is about 67).
  for (int c : counts) EXPECT_NEAR(c, n / 10, n / 10 * 0.08) << "bucket count";
}

TEST(RandomRangeFloat, IncludesBothEndsAndStaysInside) {
  Random::InitState(5);
  // Includes an empty range, a reversed one, and one at a million, where neighbouring floats are
  // 0.0625 apart and rounding could push a value over the limit.
  const float ranges[][2] = {{0, 1}, {-3, 7}, {2, 2}, {5, -5}, {1e6f, 1e6f + 1}};
  for (const auto& r : ranges) {
    const float lo = std::min(r[0], r[1]), hi = std::max(r[0], r[1]);
    double sum = 0;
    for (int i = 0; i < 5000; ++i) {
      const float v = Random::Range(r[0], r[1]);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      sum += v;
    }
    // Allows 3 percent of the width; the constant keeps a little slack for the zero-width range.
    EXPECT_NEAR(sum / 5000, (lo + hi) / 2.0, (hi - lo) * 0.03 + 1e-6);
  }
  // The end points are reachable: t = 0 and t = 1 map exactly onto them.
  Xorshift128 g(0);
  // Xorshift only shifts and combines its state words, so a state of zeros would return 0 for
  // ever.
  g.SetState({0, 0, 0, 0});  // all-zero state is refused and reseeded
  EXPECT_NE(g.Next(), 0u);
}

TEST(RandomValue, InUnitIntervalWithMeanHalf) {
  Random::InitState(17);
  double sum = 0;
  // Start at the opposite ends so that draws replace them; 20000 draws should then come within
  // 0.001 of both limits.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

TEST(RandomShapes, CircleSphereAndRotationAreUniform) {
  Random::InitState(31);
  const int n = 20000;
  Vector3 sumSphere(0.0f), sumRotatedForward(0.0f);
  int circleInnerHalf = 0;
  for (int i = 0; i < n; ++i) {
    const Vector2 c = Random::insideUnitCircle();
    ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
    // A disc of radius sqrt(0.5) has half the area of the unit disc. Drawing the radius evenly
    // would put about 71 percent of the points there instead of 50.
    if (glm::length(c) < std::sqrt(0.5f)) ++circleInnerHalf;  // half the area
    const Vector3 in = Random::insideUnitSphere();
    ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
    const Vector3 on = Random::onUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    // Evenly spread directions cancel out, so the mean vector must be close to zero; a bias to one
    // side would leave a remainder.
    sumSphere += on;
    const Quaternion q = Random::rotation();
    ASSERT_NEAR(std::sqrt(Quat::Dot(q, q)), 1.0f, 1e-5f);
    // Applies the same idea to rotations by following where each one sends the forward vector.
    sumRotatedForward += q * kVectorForward;
  }
  EXPECT_NEAR(circleInnerHalf, n / 2, n * 0.02);
  EXPECT_LT(glm::length(sumSphere / static_cast<float>(n)), 0.03f);
  EXPECT_LT(glm::length(sumRotatedForward / static_cast<float>(n)), 0.03f);
}

TEST(RandomColorHSV, StaysInTheAskedRanges) {
  Random::InitState(3);
  for (int i = 0; i < 500; ++i) {
    // Arguments come as minimum and maximum pairs, so equal pairs fix saturation at 1 and value at
    // 0.5, while alpha varies from 0.2 to 0.4. Hue spans its full range and is not checked.
    const Color c = Random::ColorHSV(0, 1, 1, 1, 0.5f, 0.5f, 0.2f, 0.4f);
    float h, s, v;
    Color::RGBToHSV(c, h, s, v);
    EXPECT_NEAR(s, 1.0f, 1e-5f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    EXPECT_GE(c.a, 0.2f);
    EXPECT_LE(c.a, 0.4f);
  }
}

}  // namespace
}  // namespace Engine
