#include <gtest/gtest.h>

#include "service/protocol/Codec.h"
#include "service/protocol/Message.h"

namespace Service {
namespace {

Value RoundTrip(const Value& v) {
  msgpack::sbuffer buffer;
  EncodeValue(v, buffer);
  Value out;
  EXPECT_TRUE(DecodeValue(buffer.data(), buffer.size(), out));
  return out;
}

TEST(CodecTest, EveryValueKindSurvivesARoundTrip) {
  const Value cases[] = {
      Value(),
      Value(true),
      Value(false),
      Value(0),
      Value(-1),
      Value(std::int64_t{1} << 40),
      Value(-(std::int64_t{1} << 40)),
      Value(0.25),
      Value(1.0),  // integral floats stay floats
      Value(1e19),
      Value("chat message"),
      Value(std::string()),
      Value(Bytes{0, 1, 2, 255}),
      Value::IntArray({3, -1, 7}),
      Value(ValueArray{ValueArray{1, ValueArray{"deep"}}, Bytes{9}}),
      Value(ValueMap{{"lg", 2}, {"ic", 1}, {"mp", 10}}),
  };
  for (const Value& v : cases) {
    const Value out = RoundTrip(v);
    EXPECT_EQ(out.Type(), v.Type()) << v.ToDebugString();
    EXPECT_EQ(out, v) << v.ToDebugString();
  }
}

TEST(CodecTest, DecodeRefusesWhatAValueCannotHold) {
  // Each buffer is valid MessagePack that no Value represents, or is not valid at all.
  const std::vector<std::vector<unsigned char>> cases = {
      {0xd4, 0x01, 0x00},                                      // extension type
      {0x81, 0x01, 0x02},                                      // map with an int key
      {0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},  // uint64 past the signed range
      {0x92, 0x01},                                            // truncated array
      {0xda, 0x00, 0x10, 'a'},                                 // truncated string
      {0xc1},                                                  // never-used byte
      {0x01, 0x02},                                            // trailing data
      {},
  };
  for (const auto& bytes : cases) {
    Value out;
    EXPECT_FALSE(DecodeValue(bytes.data(), bytes.size(), out)) << "case of " << bytes.size() << " bytes";
  }
}

TEST(CodecTest, DecodeLimitsBoundStringsArraysAndDepth) {
  DecodeLimits limits;
  limits.maxString = 8;
  limits.maxArray = 4;
  limits.maxDepth = 3;
  auto decodes = [&](const Value& v) {
    msgpack::sbuffer buffer;
    EncodeValue(v, buffer);
    Value out;
    return DecodeValue(buffer.data(), buffer.size(), out, limits);
  };
  EXPECT_TRUE(decodes(Value("12345678")));
  EXPECT_FALSE(decodes(Value("123456789")));
  EXPECT_TRUE(decodes(Value::IntArray({1, 2, 3, 4})));
  EXPECT_FALSE(decodes(Value::IntArray({1, 2, 3, 4, 5})));
  EXPECT_TRUE(decodes(Value(ValueArray{ValueArray{ValueArray{}}})));
  EXPECT_FALSE(decodes(Value(ValueArray{ValueArray{ValueArray{ValueArray{}}}})));
}

TEST(CodecTest, ReaderReadsFieldsInOrderAndFailuresStick) {
  MessageWriter w;
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("ReceiveChatMessage").Val(Value(ValueArray{2, "hi", false}));
  MessageReader r;
  r.Reset(w.Data(), w.Size());
  Op op{};
  std::int32_t target = 0, actor = 0, view = 0;
  std::string_view method;
  Value args;
  ASSERT_TRUE(r.ReadOp(op));
  EXPECT_EQ(op, Op::Rpc);
  EXPECT_TRUE(r.Int32(target) && r.Int32(actor) && r.Int32(view) && r.String(method, 64) && r.Val(args));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(view, 999);
  EXPECT_EQ(method, "ReceiveChatMessage");
  EXPECT_EQ(args[1].AsString(), "hi");

  // Ill-typed: a string where an int belongs. The error sticks for every later read.
  r.Reset(w.Data(), w.Size());
  ASSERT_TRUE(r.ReadOp(op));
  std::string_view s;
  EXPECT_FALSE(r.String(s, 64));
  EXPECT_FALSE(r.Int32(target));
  EXPECT_EQ(r.Error(), ErrorCode::Malformed);

  // Truncated at every length: reading all fields fails, never crashes.
  for (std::size_t len = 0; len < w.Size(); ++len) {
    r.Reset(w.Data(), len);
    r.ReadOp(op);
    r.Int32(target);
    r.Int32(actor);
    r.Int32(view);
    r.String(method, 64);
    r.Val(args);
    EXPECT_FALSE(r.Ok()) << "length " << len;
  }

  // A string over the caller's bound is its own error.
  r.Reset(w.Data(), w.Size());
  r.ReadOp(op);
  r.Int32(target);
  r.Int32(actor);
  r.Int32(view);
  EXPECT_FALSE(r.String(method, 4));
  EXPECT_EQ(r.Error(), ErrorCode::StringTooLong);
}

}  // namespace
}  // namespace Service
