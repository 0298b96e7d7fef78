#include <gtest/gtest.h>

#include <cmath>

#include "service/client/Interpolation.h"

namespace Service {
namespace {

TransformState At(float x, float anim = 0) {
  TransformState s;
  s.position = {x, 0, 0};
  s.anim[0] = anim;
  s.animCount = 1;
  return s;
}

TEST(InterpolationTest, SamplesBetweenSnapshotsAtTheDelay) {
  SnapshotBuffer b;
  // Sender clock 1000, 1066, 1133; each arrives 5 ms later on a clock offset by +50000.
  b.Push(1000, 51005, At(0, 0));
  b.Push(1066, 51071, At(1, 1));
  b.Push(1133, 51138, At(2, 2));
  TransformState out;
  // Local 51138 - offset 50005 - delay 100 = 1033 on the sender's clock: halfway 1000..1066.
  ASSERT_TRUE(b.Sample(51138, 100, out));
  EXPECT_NEAR(out.position.x, 0.5f, 0.01f);
  EXPECT_NEAR(out.anim[0], 0.5f, 0.01f);
  // Past the newest: held at the newest, never extrapolated.
  ASSERT_TRUE(b.Sample(60000, 100, out));
  EXPECT_FLOAT_EQ(out.position.x, 2.0f);
  // Before the oldest: the oldest.
  ASSERT_TRUE(b.Sample(50000, 100, out));
  EXPECT_FLOAT_EQ(out.position.x, 0.0f);
}

TEST(InterpolationTest, LateAndDuplicateSnapshotsAreDroppedAndCapacityIsBounded) {
  SnapshotBuffer b;
  TransformState out;
  EXPECT_FALSE(b.Sample(0, 100, out));
  b.Push(100, 100, At(1));
  b.Push(100, 101, At(5));  // duplicate stamp
  b.Push(50, 102, At(9));   // reordered datagram
  EXPECT_EQ(b.Count(), 1u);
  for (int i = 0; i < 100; ++i) b.Push(200 + i, 200 + i, At(static_cast<float>(i)));
  EXPECT_EQ(b.Count(), SnapshotBuffer::kCapacity);
}

TEST(InterpolationTest, RotationTakesTheShorterArcAndStaysNormalised) {
  TransformState a, b;
  a.rotation = {0, 0, 0, 1};
  b.rotation = {0, 0, 0, -1};  // the same orientation, opposite sign
  const TransformState mid = Interpolate(a, b, 0.5f);
  EXPECT_NEAR(std::fabs(mid.rotation.w), 1.0f, 1e-5f);
  b.rotation = {0, std::sin(0.5f), 0, std::cos(0.5f)};  // 60 degrees about y
  const TransformState half = Interpolate(a, b, 0.5f);
  const float len = std::sqrt(half.rotation.y * half.rotation.y + half.rotation.w * half.rotation.w);
  EXPECT_NEAR(len, 1.0f, 1e-5f);
  EXPECT_NEAR(half.rotation.y, std::sin(0.25f), 0.01f);
}

}  // namespace
}  // namespace Service
