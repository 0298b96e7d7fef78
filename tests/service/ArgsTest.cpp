/*
 * Checks that loosely typed call arguments reach typed variables only if their count and every
 * type fit. ReadArgs does the matching, and TypedRpc uses the outcome to call either the handler
 * or the callback for ill-typed calls.
 */
#include <gtest/gtest.h>

#include "service/client/Args.h"

namespace Service {
namespace {

TEST(ArgsTest, ReadsEveryArgumentKindOfTheGamesCalls) {
  const ValueArray args = {3, "hello", false, std::uint8_t{200}, Value::IntArray({1, 4}), Bytes{1, 2}, 0.5};
  std::int32_t actor = 0;
  std::string text;
  // Starts as the opposite of the expected value, so a read that skips it is noticed.
  bool dead = true;
  std::uint8_t colour = 0;
  std::vector<int> impostors;
  Bytes data;
  float f = 0;
  ASSERT_TRUE(ReadArgs(args, actor, text, dead, colour, impostors, data, f));
  EXPECT_EQ(actor, 3);
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(dead);
  EXPECT_EQ(colour, 200);
  EXPECT_EQ(impostors, (std::vector<int>{1, 4}));
  EXPECT_EQ(data, (Bytes{1, 2}));
  EXPECT_FLOAT_EQ(f, 0.5f);
}

TEST(ArgsTest, WrongCountOrTypeFailsTheWholeRead) {
  std::int32_t a = 0;
  std::uint8_t b = 0;
  const std::vector<ValueArray> bad = {
      {},            // missing
      {1},           // one short
      {1, 2, 3},     // one too many
      {"1", 2},      // string for int
      {1, 300},      // past a byte
      {1.0, 2},      // float for int
      {Value(), 2},  // nil
  };
  for (const ValueArray& args : bad) EXPECT_FALSE(ReadArgs(args, a, b)) << Value(args).ToDebugString();
  std::vector<int> ints;
  // A list fails as a whole when one element has the wrong type, even if those before it fit.
  EXPECT_FALSE(ReadArgs(ValueArray{ValueArray{1, "x"}}, ints));
}

TEST(ArgsTest, TypedRpcCallsTheHandlerOnlyWithWellTypedArguments) {
  int calls = 0, illTyped = 0;
  std::int32_t owner = 0;
  std::uint8_t colour = 0;
  RpcHandler h = TypedRpc<std::int32_t, std::uint8_t>(
      [&](const CallInfo&, std::int32_t o, std::uint8_t c) {
        ++calls;
        owner = o;
        colour = c;
      },
      [&](const CallInfo&) { ++illTyped; });
  CallInfo info;
  // Only this call fits. "red" is no byte and the last call lacks an argument, so both go to the
  // second callback and leave owner and colour untouched.
  h(info, {7, 2});
  h(info, {7, "red"});
  h(info, {7});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(illTyped, 2);
  EXPECT_EQ(owner, 7);
  EXPECT_EQ(colour, 2);
}

}  // namespace
}  // namespace Service
