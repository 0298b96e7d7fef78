// Vector, math, layer, bounds and colour helpers, against numbers worked out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "src/common/ColorExtensions.h"
#include "src/common/VectorExtensions.h"

namespace CommonTests {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Pins the value helpers to results computed by hand: clamping and projecting vectors, rounding,
// layer masks, random points in a box and hex colours. Vector3 results go through ExpectNear,
// which allows 1e-5 per component, while Vector2 and parsed colours are compared component by
// component in place. Several tests loop over a table of inputs and expected values. The random
// test seeds the engine's generator first, and the hex test also captures the log because bad text
// is reported there.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(VectorExtensions, ClampInBounds) {
  const Engine::Bounds box(Vector3(0, 0, 0), Vector3(2, 4, 6));  // extents 1, 2, 3
  // Each axis is clamped on its own: the box spans -1 to 1, -2 to 2 and -3 to 3, so 5 becomes 1,
  // -5 becomes -2 and z stays 1.
  ExpectNear(VectorExtensions::ClampInBounds(Vector3(5, -5, 1), box), Vector3(1, -2, 1));
  ExpectNear(VectorExtensions::ClampInBounds(Vector3(0.5f, 1, -2), box), Vector3(0.5f, 1, -2));
}

TEST(VectorExtensions, ClampInRadius) {
  struct Case {
    Vector2 point, center;
    float radius;
    Vector2 expected;
  };
  const Case cases[] = {
      {{3, 4}, {0, 0}, 5.0f, {3, 4}},   // exactly at the radius: unchanged
      {{6, 8}, {0, 0}, 5.0f, {3, 4}},   // outside: pulled in along the same direction
      {{1, 1}, {1, 0}, 2.0f, {1, 1}},   // inside
      {{1, 10}, {1, 2}, 2.0f, {1, 4}},  // around a centre that is not the origin
  };
  // The offset from the centre is shortened, not the point itself: (1, 10) lies 8 above (1, 2), so
  // the offset shrinks to 2 and gives (1, 4).
  for (const Case& c : cases) {
    const Vector2 r = VectorExtensions::ClampInRadius(c.point, c.center, c.radius);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
  }
}

TEST(VectorExtensions, DirectionClampsTheLength) {
  // The length is 0.5, under the limit of 1, so the vector must come back as it was and not be
  // stretched to unit length.
  const Vector2 shortOne = VectorExtensions::Direction(Vector2(0.3f, 0.4f), 1.0f);
  EXPECT_NEAR(shortOne.x, 0.3f, 1e-6f);
  // Length 5 is over the limit, so both components are scaled by 1/5.
  const Vector2 longOne = VectorExtensions::Direction(Vector2(3, 4), 1.0f);
  EXPECT_NEAR(longOne.x, 0.6f, 1e-5f);
  EXPECT_NEAR(longOne.y, 0.8f, 1e-5f);
  ExpectNear(VectorExtensions::Direction(Vector3(0, 0, 10), 2.0f), Vector3(0, 0, 2));
}

TEST(VectorExtensions, ComponentsAndLines) {
  const Vector3 v(1, 2, 3);
  ExpectNear(VectorExtensions::xy(v), Vector3(1, 2, 0));
  ExpectNear(VectorExtensions::xz(v), Vector3(1, 0, 3));
  ExpectNear(VectorExtensions::yz(v), Vector3(0, 2, 3));
  EXPECT_FLOAT_EQ(VectorExtensions::Sum(v), 6.0f);
  EXPECT_FLOAT_EQ(VectorExtensions::MiddleValue(Vector2(3, 5)), 4.0f);
  // The last argument is a distance in units, not a fraction: 2.5 along a segment of length 10.
  ExpectNear(VectorExtensions::LerpByDistance(Vector3(1, 0, 0), Vector3(1, 0, 10), 2.5f), Vector3(1, 0, 2.5f));
  // The arguments are the point, a point on the line and the line's direction. The direction has
  // length 4, and the result still lands on x = 3, so its length must not affect the answer.
  ExpectNear(VectorExtensions::NearestPointOnLine(Vector3(3, 5, 0), Vector3(0, 1, 0), Vector3(4, 0, 0)),
             Vector3(3, 1, 0));
  // The point is projected onto the segment first, so y = 9 has no effect and 5 of 10 gives 0.5.
  EXPECT_FLOAT_EQ(VectorExtensions::InverseLerp(Vector3(5, 9, 0), Vector3(0, 0, 0), Vector3(10, 0, 0)), 0.5f);
  // The fraction is not clamped to 0..1: a point behind the start gives a negative value.
  EXPECT_FLOAT_EQ(VectorExtensions::InverseLerp(Vector3(-10, 0, 0), Vector3(0, 0, 0), Vector3(10, 0, 0)), -1.0f);
}

TEST(MathExtensions, RoundsHalvesToEvenAndBetweenIsInclusive) {
  struct Case {
    float value;
    int expected;
  };
  // Rounding halves away from zero, as std::round does, would give 1, 3 and -1 for 0.5, 2.5 and
  // -0.5, so these cases tell the two rules apart.
  for (const Case& c :
       {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.4f, 2}, Case{2.6f, 3}}) {
    EXPECT_EQ(MathExtensions::RoundToInt(c.value), c.expected) << c.value;
  }
  EXPECT_TRUE(MathExtensions::IsBetween(1.0f, 1.0f, 2.0f));
  EXPECT_TRUE(MathExtensions::IsBetween(2.0f, 1.0f, 2.0f));
  EXPECT_FALSE(MathExtensions::IsBetween(2.01f, 1.0f, 2.0f));
  EXPECT_TRUE(MathExtensions::IsBetween(3, 3, 3));
  EXPECT_FALSE(MathExtensions::IsBetween(0, 1, 3));
}

TEST(LayerExtensions, MaskAndLayer) {
  struct Case {
    int mask, layer;
  };
  // With several bits set the highest one wins, so bits 3 and 5 give 5. An empty mask gives -1,
  // and bit 31 checks a mask that is negative as an int.
  for (const Case& c :
       {Case{(1 << 3) | (1 << 5), 5}, Case{1, 0}, Case{0, -1}, Case{static_cast<int>(0x80000000u), 31}}) {
    EXPECT_EQ(LayerExtensions::ToLayer(c.mask), c.layer) << c.mask;
  }
  EXPECT_EQ(LayerExtensions::ToLayerMask(5), 32);
  // 37 leaves 5, and 1 << 5 is 32. The count has to be reduced before shifting, because shifting a
  // 32-bit int by 37 is undefined in C++.
  EXPECT_EQ(LayerExtensions::ToLayerMask(37), 32) << "taken modulo 32";
  EXPECT_EQ(LayerExtensions::ToLayerMask(0), 1);
}

TEST(BoundsExtensions, RandomPointsStayInsideAndSpreadOver) {
  Engine::Random::InitState(5);
  const Engine::Bounds box(Vector3(10, 0, -5), Vector3(2, 2, 2));
  float minX = 100, maxX = -100;
  for (int i = 0; i < 500; ++i) {
    const Vector3 p = BoundsExtensions::RandomPointInBounds(box);
    EXPECT_TRUE(box.Contains(p));
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // The box runs from x = 9 to 11, so the 500 draws must come within 0.1 of both ends; points
  // bunched around the centre would fail.
  EXPECT_LT(minX, 9.1f);
  EXPECT_GT(maxX, 10.9f);
}

TEST(ColorExtensions, Hex) {
  struct Case {
    const char* text;
    Engine::Color expected;
  };
  const Case cases[] = {
      {"FF0000", Engine::Color(1, 0, 0, 1)},
      {"#00FF00", Engine::Color(0, 1, 0, 1)},
      {"#0000FF80", Engine::Color(0, 0, 1, 128.0f / 255.0f)},
      {"FFFFFF00", Engine::Color(1, 1, 1, 0)},
  };
  for (const Case& c : cases) {
    const Engine::Color got = ColorExtensions::Hex(c.text);
    // One step of an 8-bit channel is about 0.0039, so a channel that is off by a single step
    // fails this tolerance.
    EXPECT_NEAR(got.r, c.expected.r, 1e-3f) << c.text;
    EXPECT_NEAR(got.g, c.expected.g, 1e-3f) << c.text;
    EXPECT_NEAR(got.b, c.expected.b, 1e-3f) << c.text;
    EXPECT_NEAR(got.a, c.expected.a, 1e-3f) << c.text;
  }
  Engine::LogCapture log;
  // Text that cannot be parsed does not throw; the caller gets magenta and a single error is
  // logged.
  EXPECT_EQ(ColorExtensions::Hex("not a colour"), Engine::Color::magenta);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "Wrong HEX format"), 1);
}

TEST(ColorExtensions, InvertIsOpaque) {
  // Each colour channel becomes 1 minus itself, while the input alpha of 0.3 is dropped and
  // replaced by 1.
  const Engine::Color c = ColorExtensions::Invert(Engine::Color(0.25f, 1.0f, 0.0f, 0.3f));
  EXPECT_EQ(c, Engine::Color(0.75f, 0.0f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace CommonTests
