// The server's work per relayed call (decode, check, stamp the sender, re-frame) and the client's
// decode of a call, each against the same work written directly with msgpack-cxx in the same run:
// unpack every field with msgpack::unpack, check the arguments are an array, pack the stamped
// header into a reused buffer and append the untouched tail. Goal: within 1.2x of the direct form.
// The call codec on its own: encoding a call (from arguments already held as values, and built
// from plain arguments through values as game code does) against packing the same data with
// msgpack-cxx's packer into a reused buffer. Goal: within 1.2x.
#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/BenchVerdict.h"
#include "service/protocol/Message.h"

namespace {

using namespace Service;

MessageWriter& TypicalCall() {
  static MessageWriter w;
  w.Begin(Op::Rpc).Int(4).Int(0).Int(999).String("ReceiveChatMessage");
  w.Val(Value(ValueArray{3, "where is everyone?", false}));
  return w;
}

// Reads the next value of a message of concatenated values, as a relay without our codec would.
bool UnpackNext(msgpack::zone& zone, const char* data, std::size_t size, std::size_t& off, msgpack::object& out) {
  try {
    out = msgpack::unpack(zone, data, size, off);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void DirectRelay(benchmark::State& state) {
  const MessageWriter& in = TypicalCall();
  msgpack::zone zone;
  msgpack::sbuffer out(256);
  msgpack::packer<msgpack::sbuffer> packer(out);
  for (auto _ : state) {
    zone.clear();
    std::size_t off = 0;
    msgpack::object op, target, actor, view, method, args;
    bool ok = UnpackNext(zone, in.Data(), in.Size(), off, op) && UnpackNext(zone, in.Data(), in.Size(), off, target) &&
              UnpackNext(zone, in.Data(), in.Size(), off, actor);
    const std::size_t tail = off;
    ok = ok && UnpackNext(zone, in.Data(), in.Size(), off, view) &&
         UnpackNext(zone, in.Data(), in.Size(), off, method) && UnpackNext(zone, in.Data(), in.Size(), off, args);
    if (!ok || op.type != msgpack::type::POSITIVE_INTEGER || target.type != msgpack::type::POSITIVE_INTEGER ||
        method.type != msgpack::type::STR || method.via.str.size > 64 || args.type != msgpack::type::ARRAY)
      state.SkipWithError("decode failed");
    out.clear();
    packer.pack_uint8(static_cast<std::uint8_t>(Op::RpcCall));
    packer.pack_int64(2);
    out.write(in.Data() + tail, in.Size() - tail);
    benchmark::DoNotOptimize(out.data());
  }
}

MessageWriter& TypicalDelivery() {
  static MessageWriter w;
  w.Begin(Op::RpcCall).Int(2).Int(999).String("ReceiveChatMessage");
  w.Val(Value(ValueArray{3, "where is everyone?", false}));
  return w;
}

void DirectClientDecode(benchmark::State& state) {
  const MessageWriter& in = TypicalDelivery();
  msgpack::zone zone;
  for (auto _ : state) {
    zone.clear();
    std::size_t off = 0;
    msgpack::object op, sender, view, method, args;
    const bool ok =
        UnpackNext(zone, in.Data(), in.Size(), off, op) && UnpackNext(zone, in.Data(), in.Size(), off, sender) &&
        UnpackNext(zone, in.Data(), in.Size(), off, view) && UnpackNext(zone, in.Data(), in.Size(), off, method) &&
        UnpackNext(zone, in.Data(), in.Size(), off, args);
    if (!ok || method.type != msgpack::type::STR || args.type != msgpack::type::ARRAY)
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(args);
  }
}

void ServerRelay(benchmark::State& state) {
  const MessageWriter& in = TypicalCall();
  MessageReader reader;
  MessageWriter out;
  for (auto _ : state) {
    reader.Reset(in.Data(), in.Size());
    Op op{};
    std::int32_t target = 0, actor = 0, view = 0;
    std::string_view method;
    msgpack::object args;
    reader.ReadOp(op);
    reader.Int32(target);
    reader.Int32(actor);
    const std::size_t tail = reader.Offset();
    reader.Int32(view);
    reader.String(method, 64);
    reader.Next(args);
    if (!reader.Ok() || args.type != msgpack::type::ARRAY) state.SkipWithError("decode failed");
    out.Begin(Op::RpcCall).Int(2).Raw(reader.Data() + tail, reader.Size() - tail);
    benchmark::DoNotOptimize(out.Data());
  }
}

constexpr std::string_view kMethod = "ReceiveChatMessage";

void RawPack(msgpack::sbuffer& out, msgpack::packer<msgpack::sbuffer>& packer, std::string_view text) {
  out.clear();
  packer.pack_uint8(static_cast<std::uint8_t>(Op::Rpc));
  packer.pack_int64(4);
  packer.pack_int64(0);
  packer.pack_int64(999);
  packer.pack_str(static_cast<std::uint32_t>(kMethod.size()));
  packer.pack_str_body(kMethod.data(), static_cast<std::uint32_t>(kMethod.size()));
  packer.pack_array(3);
  packer.pack_int64(3);
  packer.pack_str(static_cast<std::uint32_t>(text.size()));
  packer.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
  packer.pack_false();
}

void CodecPack(MessageWriter& writer, const ValueArray& args) {
  writer.Begin(Op::Rpc).Int(4).Int(0).Int(999).String(kMethod);
  writer.ArrayHeader(static_cast<std::uint32_t>(args.size()));
  for (const Value& v : args) writer.Val(v);
}

constexpr std::string_view kText = "where is everyone?";

void RawEncode(benchmark::State& state) {
  msgpack::sbuffer out(256);
  msgpack::packer<msgpack::sbuffer> packer(out);
  std::string_view text = kText;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);  // the text is the caller's, not a constant to fold
    RawPack(out, packer, text);
    benchmark::DoNotOptimize(out.data());
  }
}

// Both sides must write the same bytes, or the ratio compares different work.
bool SameEncoding() {
  msgpack::sbuffer out(256);
  msgpack::packer<msgpack::sbuffer> packer(out);
  RawPack(out, packer, kText);
  MessageWriter writer;
  CodecPack(writer, ValueArray{3, std::string(kText), false});
  return out.size() == writer.Size() && std::memcmp(out.data(), writer.Data(), out.size()) == 0;
}

// The client's own encoding of a call (the arguments already values, as Client::Rpc receives them).
void CodecEncode(benchmark::State& state) {
  MessageWriter writer;
  const ValueArray args{3, std::string(kText), false};
  for (auto _ : state) {
    CodecPack(writer, args);
    benchmark::DoNotOptimize(writer.Data());
  }
}

// The same, with the arguments turned into values on each call, as a game's typed call does.
void CodecEncodeThroughValues(benchmark::State& state) {
  MessageWriter writer;
  const std::string text(kText);
  for (auto _ : state) {
    CodecPack(writer, ValueArray{3, text, false});
    benchmark::DoNotOptimize(writer.Data());
  }
}

void ClientDecode(benchmark::State& state) {
  const MessageWriter& in = TypicalDelivery();
  MessageReader reader;
  for (auto _ : state) {
    reader.Reset(in.Data(), in.Size());
    Op op{};
    std::int32_t sender = 0, view = 0;
    std::string_view method;
    Value args;
    reader.ReadOp(op);
    reader.Int32(sender);
    reader.Int32(view);
    reader.String(method, 64);
    reader.Val(args);
    benchmark::DoNotOptimize(args);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("relay/direct_msgpack_relay", DirectRelay);
  benchmark::RegisterBenchmark("relay/server_decode_stamp", ServerRelay);
  benchmark::RegisterBenchmark("relay/direct_msgpack_client_decode", DirectClientDecode);
  benchmark::RegisterBenchmark("relay/client_decode_values", ClientDecode);
  benchmark::RegisterBenchmark("codec/raw_msgpack_encode", RawEncode);
  benchmark::RegisterBenchmark("codec/encode_call", CodecEncode);
  benchmark::RegisterBenchmark("codec/encode_call_through_values", CodecEncodeThroughValues);
  std::printf("typical call message: %zu bytes\n", TypicalCall().Size());
  if (!SameEncoding()) {
    std::printf("codec: the raw packer and the call encoder write different bytes\nverdict: MISS\n");
    return 1;
  }
  BenchVerdict::Goals goals;
  goals.Ratio("relay/server_decode_stamp", "relay/direct_msgpack_relay", 1.2);
  goals.Ratio("relay/client_decode_values", "relay/direct_msgpack_client_decode", 1.2);
  goals.Ratio("codec/encode_call", "codec/raw_msgpack_encode", 1.2);
  goals.Ratio("codec/encode_call_through_values", "codec/raw_msgpack_encode", 1.2);
  return BenchVerdict::Run(argc, argv, goals);
}
