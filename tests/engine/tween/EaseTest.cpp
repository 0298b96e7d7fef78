/*
 * Checks the easing curves against hand-worked values and at their ends, where every listed curve
 * must give 0 at the start and 1 from the end onwards.
 */
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

namespace {

using Engine::Ease;

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesWorkedNumbers) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(Engine::EaseEvaluate(c.ease, c.t), c.expected, 1e-4f);
}

// For example, InOutQuad at 0.25 is 2 * 0.25² = 0.125, and OutBack at 0.5 gives 1.0877 because it
// overshoots 1 before settling.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{Ease::InSine, 0.5f, 0.29289f}, EaseCase{Ease::OutBack, 0.5f, 1.0877f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}));

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number from Unset to OutElastic; a curve placed outside that range would not
  // be tested.
  for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::OutElastic); ++e) {
    EXPECT_FLOAT_EQ(Engine::EaseEvaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
    EXPECT_FLOAT_EQ(Engine::EaseEvaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    EXPECT_FLOAT_EQ(Engine::EaseEvaluate(static_cast<Ease>(e), 2.0f), 1.0f) << "clamped past the end " << e;
  }
}

}  // namespace
