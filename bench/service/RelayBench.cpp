// The server's work per relayed call (decode, check, stamp the sender, re-frame) and the client's
// decode into values, each against copying the same packet, which is all a bare relay does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "service/protocol/Message.h"

namespace {

using namespace Service;

MessageWriter& TypicalCall() {
  static MessageWriter w;
  w.Begin(Op::Rpc).Int(4).Int(0).Int(999).String("ReceiveChatMessage");
  w.Val(Value(ValueArray{3, "where is everyone?", false}));
  return w;
}

void BareCopy(benchmark::State& state) {
  const MessageWriter& in = TypicalCall();
  std::vector<char> out(256);
  for (auto _ : state) {
    std::memcpy(out.data(), in.Data(), in.Size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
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
  MessageWriter in;
  in.Begin(Op::RpcCall).Int(2).Int(999).String("ReceiveChatMessage");
  in.Val(Value(ValueArray{3, "where is everyone?", false}));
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

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("relay/bare_copy", BareCopy);
  benchmark::RegisterBenchmark("relay/server_decode_stamp", ServerRelay);
  benchmark::RegisterBenchmark("relay/client_decode_values", ClientDecode);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double base = reporter.ns["relay/bare_copy"];
  if (base > 0) {
    std::printf("server work per relayed call: %.1f ns, %.1fx a bare copy of the packet\n",
                reporter.ns["relay/server_decode_stamp"], reporter.ns["relay/server_decode_stamp"] / base);
    std::printf("client decode of a call into values: %.1f ns\n", reporter.ns["relay/client_decode_values"]);
    std::printf("typical call message: %zu bytes\n", TypicalCall().Size());
  }
  return 0;
}
