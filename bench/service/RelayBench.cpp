// The server's work per relayed call (decode, check, stamp the sender, re-frame) and the client's
// decode of a call, each against the same work written directly with msgpack-cxx in the same run:
// unpack every field with msgpack::unpack, check the arguments are an array, pack the stamped
// header into a reused buffer and append the untouched tail. Goal: within 1.2x of the direct form.
#include <benchmark/benchmark.h>
#include <msgpack.hpp>

#include <cstdio>
#include <string>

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
  std::printf("typical call message: %zu bytes\n", TypicalCall().Size());
  BenchVerdict::Goals goals;
  goals.Ratio("relay/server_decode_stamp", "relay/direct_msgpack_relay", 1.2);
  goals.Ratio("relay/client_decode_values", "relay/direct_msgpack_client_decode", 1.2);
  return BenchVerdict::Run(argc, argv, goals);
}
