/*
 * Pins down how a Value answers when it is read as a type it may not hold. The As accessors return
 * a fallback or something empty, the TryGet ones report failure through their result, and indexing
 * something absent gives nil.
 */
#include <gtest/gtest.h>

#include "service/protocol/Value.h"

namespace Service {
namespace {

TEST(ValueTest, TypedAccessorsFailSoftlyOnTheWrongType) {
  const Value s("text");
  EXPECT_EQ(s.AsInt(7), 7);
  EXPECT_EQ(s.AsFloat(1.5), 1.5);
  EXPECT_TRUE(s.AsBool(true));
  EXPECT_TRUE(s.AsArray().empty());
  EXPECT_TRUE(s.AsBytes().empty());
  // Nil instead of an error is what lets lookups be chained without checking each step.
  EXPECT_TRUE(s[3].IsNil());
  EXPECT_TRUE(s["key"].IsNil());
  EXPECT_EQ(Value(42).AsString(), "");
  EXPECT_EQ(s.AsString(), "text");
}

TEST(ValueTest, IntegerRangesAreChecked) {
  std::int32_t i32 = 0;
  std::uint8_t byte = 0;
  EXPECT_TRUE(Value(255).TryGetByte(byte));
  EXPECT_EQ(byte, 255);
  EXPECT_FALSE(Value(256).TryGetByte(byte));
  EXPECT_FALSE(Value(-1).TryGetByte(byte));
  // The lowest 32-bit integer fits; the next line is one above the highest, 2147483647, and is
  // refused.
  EXPECT_TRUE(Value(-2147483648LL).TryGetInt32(i32));
  EXPECT_FALSE(Value(2147483648LL).TryGetInt32(i32));
  double f = 0;
  EXPECT_TRUE(Value(3).TryGetFloat(f));  // ints read as floats
  EXPECT_EQ(f, 3.0);
  std::int64_t i = 0;
  EXPECT_FALSE(Value(3.0).TryGetInt(i));  // floats do not read as ints
}

TEST(ValueTest, NumbersCompareByValueAcrossIntAndFloat) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(std::uint8_t{1}), Value(1));
  EXPECT_FALSE(Value(1) == Value(2));
  EXPECT_FALSE(Value(1) == Value("1"));
  // Booleans stay apart from numbers, although an integer equals a float of the same value.
  EXPECT_FALSE(Value(true) == Value(1));
  EXPECT_EQ(Value(ValueArray{1, "a"}), Value(ValueArray{1, "a"}));
}

TEST(ValueTest, NestedArraysAndMapsIndex) {
  ValueMap m{{"lg", 3}, {"list", Value::IntArray({4, 5, 6})}};
  const Value v(ValueArray{Value(m), ValueArray{ValueArray{1}}});
  EXPECT_EQ(v[0]["lg"].AsInt(), 3);
  EXPECT_EQ(v[0]["list"].AsIntArray(), (std::vector<int>{4, 5, 6}));
  // Steps to the second element, its inner array, then the 1; index 1 on the next line is past the
  // end.
  EXPECT_EQ(v[1][0][0].AsInt(), 1);
  EXPECT_TRUE(v[1][0][1].IsNil());
  EXPECT_EQ(v.Size(), 2u);
}

}  // namespace
}  // namespace Service
