// One address with 200 connections against honest rooms. Each of the 200 sends calls to its room
// at the full per-client rate (every recipient's copy is work for the server), as a single host
// would to starve a server within every per-connection limit. Honest rooms (pairs from another
// address) time a call and its answer. The baseline is the same rooms on an idle server, measured
// in the same run; the goal is the flood's median within 1.5x of it. A new connection must also
// get its welcome within 2 s during the flood. The same flood against a server without
// per-address limits is shown for comparison (no goal). Exits 1 when a goal is missed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "service/client/Client.h"
#include "service/protocol/Handshake.h"
#include "service/protocol/Message.h"
#include "service/protocol/TransportMemory.h"
#include "service/server/EmbeddedServer.h"

using namespace Service;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFloodPeers = 200;
constexpr int kFloodRoomSize = 10;
constexpr double kFloodCallsPerSecond = 120.0;  // the server's per-client default
constexpr int kHonestRooms = 5;
constexpr double kSampleSeconds = 3.0;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// 200 bare transport connections from 127.0.0.2, in rooms of ten, each calling its room as fast
// as its own rate limit allows.
class Flood {
 public:
  explicit Flood(std::uint16_t port) : port_(port) {}
  ~Flood() { Stop(); }
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int InRooms() const { return inRooms_.load(); }

 private:
  struct Peer {
    ENetPeer* peer = nullptr;
    int index = 0;
    int stage = 0;  // 0 connecting, 1 welcomed, 2 asked to join, 3 in room
    double nextSendMs = 0;
  };
  void Send(ENetPeer* p, const MessageWriter& w) {
    ENetPacket* packet = enet_packet_create(w.Data(), w.Size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(p, 0, packet) != 0) enet_packet_destroy(packet);
  }
  void Run() {
    InitializeTransport();
    ENetAddress local{};
    enet_address_set_host_ip(&local, "127.0.0.2");
    ENetHost* host = enet_host_create(&local, kFloodPeers, kChannelCount, 0, 0);
    ENetAddress server{};
    enet_address_set_host_ip(&server, "127.0.0.1");
    server.port = port_;
    Handshake::Answer answer;
    if (!host || !Handshake::FetchCookie(host, server, answer)) {
      std::fprintf(stderr, "flood: no cookie\n");
      if (host) enet_host_destroy(host);
      return;
    }
    std::vector<Peer> peers(kFloodPeers);
    for (int i = 0; i < kFloodPeers; ++i) {
      peers[static_cast<std::size_t>(i)].index = i;
      peers[static_cast<std::size_t>(i)].peer = enet_host_connect(host, &server, kChannelCount, answer.cookie);
      peers[static_cast<std::size_t>(i)].peer->data = &peers[static_cast<std::size_t>(i)];
    }
    const auto epoch = Clock::now();
    MessageWriter w;
    const std::string payload(100, 'f');
    ENetEvent e;
    while (!stop_) {
      while (enet_host_service(host, &e, 0) > 0) {
        auto* p = static_cast<Peer*>(e.peer->data);
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
          w.Begin(Op::Hello).String("stowaway").String("1").Int(kProtocolVersion);
          w.String("flood" + std::to_string(p->index)).String("");
          Send(e.peer, w);
        } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          const Op op = e.packet->dataLength ? static_cast<Op>(e.packet->data[0]) : Op::Hello;
          if (op == Op::Welcome) p->stage = 1;
          if (op == Op::JoinedRoom && p->stage != 3) {
            p->stage = 3;
            ++inRooms_;
          }
          if (op == Op::Error && p->stage == 2) p->stage = 1;  // the room is not there yet
          enet_packet_destroy(e.packet);
        }
      }
      const double now = Ms(Clock::now() - epoch);
      for (Peer& p : peers) {
        if (p.stage == 1 && now >= p.nextSendMs) {
          const std::string room = "FLOOD" + std::to_string(p.index / kFloodRoomSize);
          if (p.index % kFloodRoomSize == 0)
            w.Begin(Op::CreateRoom).String(room).Int(kFloodRoomSize).Bool(true).Bool(false).Bool(false).Bool(true);
          else
            w.Begin(Op::JoinRoom).String(room);
          if (p.index % kFloodRoomSize == 0) w.MapHeader(0).ArrayHeader(0);
          Send(p.peer, w);
          p.stage = 2;
          p.nextSendMs = now + 100;
        } else if (p.stage == 3) {
          while (p.nextSendMs <= now) {
            w.Begin(Op::Rpc).Int(static_cast<int>(RpcTarget::All)).Int(0).Int(1).String("Flood");
            w.ArrayHeader(1).String(payload);
            Send(p.peer, w);
            p.nextSendMs = std::max(p.nextSendMs + 1000.0 / kFloodCallsPerSecond, now - 50.0);
          }
        }
      }
      enet_host_flush(host);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    enet_host_destroy(host);
  }

  std::uint16_t port_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> inRooms_{0};
};

// Honest pairs from 127.0.0.1: one calls, the other answers at once; the caller times the answer.
struct Honest {
  struct Pair {
    Client caller, answerer;
    std::map<std::int64_t, Clock::time_point> sent;
  };
  std::vector<std::unique_ptr<Pair>> pairs;
  std::vector<double> samples;
  bool recording = false;

  template <typename F>
  bool PumpUntil(F done, int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  void Pump() {
    for (auto& p : pairs) {
      p->caller.Dispatch();
      p->answerer.Dispatch();
    }
  }
  bool Setup(std::uint16_t port) {
    for (int i = 0; i < kHonestRooms; ++i) {
      auto pair = std::make_unique<Pair>();
      Pair* p = pair.get();
      pairs.push_back(std::move(pair));
      ConnectOptions o;
      o.port = port;
      o.nickname = "caller";
      if (!p->caller.Connect(o)) return false;
      o.nickname = "answerer";
      if (!p->answerer.Connect(o)) return false;
      if (!PumpUntil([&] { return p->caller.IsConnectedAndReady() && p->answerer.IsConnectedAndReady(); }, 3000))
        return false;
      const std::string room = "HONEST" + std::to_string(i);
      p->caller.CreateRoom(room, {});
      if (!PumpUntil([&] { return p->caller.InRoom(); }, 3000)) return false;
      p->answerer.JoinRoom(room);
      if (!PumpUntil([&] { return p->answerer.InRoom(); }, 3000)) return false;
      p->answerer.Callbacks().unhandledRpc = [p](const CallInfo&, const ValueArray& args) {
        p->answerer.Rpc(1, "Answer", RpcTarget::Others, args);
      };
      p->caller.Callbacks().unhandledRpc = [this, p](const CallInfo&, const ValueArray& args) {
        if (args.empty()) return;
        auto it = p->sent.find(args[0].AsInt());
        if (it == p->sent.end()) return;
        if (recording) samples.push_back(Ms(Clock::now() - it->second) * 1000.0);
        p->sent.erase(it);
      };
    }
    return true;
  }
  // Calls every 20 ms in each pair for `seconds`; the round trips in microseconds.
  std::vector<double> Measure(double seconds) {
    samples.clear();
    recording = true;
    std::int64_t seq = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto next = Clock::now();
    while (Clock::now() < end) {
      if (Clock::now() >= next) {
        next += std::chrono::milliseconds(20);
        for (auto& p : pairs) {
          p->sent[++seq] = Clock::now();
          p->caller.Rpc(1, "Call", RpcTarget::Others, {Value(seq)});
          if (p->sent.size() > 200) p->sent.erase(p->sent.begin());  // lost answers do not pile up
        }
      }
      Pump();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recording = false;
    return samples;
  }
};

// A fresh client's time to its welcome, in ms (-1: none within 2 s).
double TimeToWelcome(std::uint16_t port) {
  Client c;
  ConnectOptions o;
  o.port = port;
  const auto start = Clock::now();
  if (!c.Connect(o)) return -1;
  while (Ms(Clock::now() - start) < 2000) {
    c.Dispatch();
    if (c.IsConnectedAndReady()) return Ms(Clock::now() - start);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

struct Run {
  std::vector<double> idle, flooded;
  double welcomeMs = -1;
  int floodInRooms = 0;
};

bool Measure(bool perAddressLimits, Run& out) {
  ServerSettings s;
  s.maxConnectionsPerAddress = kFloodPeers + 50;  // admitted: the limits on work are under test
  if (!perAddressLimits) {
    s.messagesPerSecondPerAddress = 0;
    s.datagramsPerSecondPerAddress = 0;
  }
  EmbeddedServer server;
  if (!server.Start(s)) return false;
  Honest honest;
  if (!honest.Setup(server.Port())) {
    std::fprintf(stderr, "honest rooms could not be set up\n");
    return false;
  }
  honest.Measure(0.5);  // warm up
  out.idle = honest.Measure(kSampleSeconds);
  Flood flood(server.Port());
  flood.Start();
  honest.PumpUntil([&] { return flood.InRooms() >= kFloodPeers; }, 5000);
  out.floodInRooms = flood.InRooms();
  honest.Measure(0.5);
  out.flooded = honest.Measure(kSampleSeconds);
  out.welcomeMs = TimeToWelcome(server.Port());
  flood.Stop();
  return true;
}

void Print(const char* what, const Run& r) {
  std::printf(
      "%s: flood connections in rooms %d/%d, honest call round trip idle p50 %.0f us p99 %.0f us (%zu), "
      "flooded p50 %.0f us p99 %.0f us (%zu), new connection welcomed in %s\n",
      what, r.floodInRooms, kFloodPeers, Percentile(r.idle, 0.5), Percentile(r.idle, 0.99), r.idle.size(),
      Percentile(r.flooded, 0.5), Percentile(r.flooded, 0.99), r.flooded.size(),
      r.welcomeMs < 0 ? "never (2 s)" : (std::to_string(static_cast<int>(r.welcomeMs)) + " ms").c_str());
}

}  // namespace

int main() {
  Run limited, unlimited;
  if (!Measure(true, limited) || !Measure(false, unlimited)) return 1;
  Print("per-address limits on", limited);
  Print("per-address limits off (for comparison)", unlimited);
  const double idle = Percentile(limited.idle, 0.5);
  const double ratio = idle > 0 ? Percentile(limited.flooded, 0.5) / idle : 0.0;
  const double ratioOff =
      Percentile(unlimited.idle, 0.5) > 0 ? Percentile(unlimited.flooded, 0.5) / Percentile(unlimited.idle, 0.5) : 0.0;
  const bool latencyOk = !limited.flooded.empty() && ratio <= 1.5;
  const bool welcomeOk = limited.welcomeMs >= 0;
  std::printf(
      "honest round trip under one address's flood vs idle: ratio %.2f, goal <= 1.50, verdict %s "
      "(without per-address limits: %.2f)\n",
      ratio, latencyOk ? "PASS" : "FAIL", ratioOff);
  std::printf("new connection during the flood: welcome within 2 s, verdict %s\n", welcomeOk ? "PASS" : "FAIL");
  return latencyOk && welcomeOk ? 0 : 1;
}
