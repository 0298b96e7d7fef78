/*
 * Simulates rooms full of players over loopback and measures how a server process copes. RunLoad
 * deals the rooms out to threads, each driving its clients through one ENet host, and waits for
 * them to be ready before it releases the traffic and opens the measurement. Calls carry their
 * send time, so the receiving client can work out the latency. Threads keep their own results,
 * which are merged after they are joined, while the server's CPU time and memory are read through
 * Child. IdleClientKiB separately measures the memory taken by connected clients that send no game
 * traffic.
 */
#include "tools/loadgen/LoadClients.h"

#include <enet/enet.h>

#include "service/protocol/TransportMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>

#include "service/protocol/Handshake.h"
#include "service/protocol/Message.h"

namespace LoadGen {

namespace {

using Clock = std::chrono::steady_clock;
using Service::MessageReader;
using Service::MessageWriter;
using Service::Op;

// Sender and receiver live in this process and share the steady clock, so one stamp can be
// subtracted from another directly.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Service clients pass through these in order, except that a refused join falls back from Joining
// to Welcomed. Bare relay clients go straight from Connecting to Ready.
enum class Phase { Connecting, Welcomed, Joining, Instantiating, Ready };

// The next times are milliseconds since the owning thread's epoch. The actor and view id stay 0
// with the bare relay, which assigns neither.
struct SimPeer {
  ENetPeer* peer = nullptr;
  int room = 0;
  int index = 0;  // in the room; 0 creates it
  int actor = 0;
  int viewId = 0;
  Phase phase = Phase::Connecting;
  double nextJoinMs = 0;
  double nextStreamMs = 0;
  double nextCallMs = 0;
};

// Client threads only raise ready; RunLoad sets the rest, turning on go, measuring and stop in
// that order.
struct Shared {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};  // traffic starts once every client is in its room
  std::atomic<bool> measuring{false};
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> measureStartNs{0};
};

// Written by one thread alone and read by RunLoad after the join, so it needs no lock.
struct ThreadResult {
  std::vector<Window> windows;
  std::uint64_t sent = 0;
};

// Channel 0 is reliable and the other is not. ENet owns the packet once it is queued; if queuing
// fails, it is still ours to destroy.
void Send(ENetPeer* peer, const MessageWriter& w, std::uint8_t channel) {
  ENetPacket* p = enet_packet_create(w.Data(), w.Size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(peer, channel, p) != 0) enet_packet_destroy(p);
}

void ClientThread(const LoadConfig& config, Target target, std::uint16_t port, std::vector<int> rooms, Shared& shared,
                  ThreadResult& out) {
  const bool service = target == Target::Service;
  const std::size_t count = rooms.size() * static_cast<std::size_t>(config.clientsPerRoom);
  ENetHost* host = enet_host_create(nullptr, count, 2, 0, 0);
  if (!host) return;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  // The service takes a connect only with the cookie it handed to this socket's address.
  enet_uint32 cookie = 0;
  // One cookie serves all clients of the thread because they share the host's socket.
  if (service) {
    Service::Handshake::Answer answer;
    if (!Service::Handshake::FetchCookie(host, address, answer) || answer.status != Service::Handshake::Status::Ok) {
      enet_host_destroy(host);
      return;
    }
    cookie = answer.cookie;
  }
  std::vector<SimPeer> peers;
  peers.reserve(count);
  // Seeding from the first room gives each thread its own spread, and the same one on every run.
  std::mt19937 rng(static_cast<unsigned>(rooms.empty() ? 0 : rooms[0]));
  std::uniform_real_distribution<double> phase(0.0, 1.0);
  const double streamInterval = 1000.0 / config.streamHz;
  // With calls turned off, the huge interval puts the first call practically out of reach.
  const double callInterval = config.callsPerSecond > 0 ? 1000.0 / config.callsPerSecond : 1e18;
  for (int room : rooms) {
    for (int i = 0; i < config.clientsPerRoom; ++i) {
      SimPeer p;
      p.room = room;
      p.index = i;
      // The relay groups peers by connect data, so it gets the room number where the service gets
      // the cookie.
      p.peer = enet_host_connect(host, &address, 2, service ? cookie : static_cast<enet_uint32>(room));
      // The size before push_back is the index this client will have, which is how events find
      // their SimPeer.
      p.peer->data = reinterpret_cast<void*>(peers.size());
      peers.push_back(p);
    }
  }
  // Rounds up so a shorter last window still counts: 10 s in 3 s windows gives 4. RunLoad indexes
  // these windows with its own count, so both formulas must stay the same.
  const std::size_t windowCount =
      config.windowSeconds > 0 ? static_cast<std::size_t>(std::ceil(config.seconds / config.windowSeconds)) : 1;
  out.windows.resize(windowCount);
  const auto epoch = Clock::now();
  auto nowMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - epoch).count(); };
  // Raises the count RunLoad waits on, so it must run once per client. The send times set here are
  // replaced when go is seen.
  auto becomeReady = [&](SimPeer& p) {
    p.phase = Phase::Ready;
    p.nextStreamMs = nowMs() + phase(rng) * streamInterval;
    p.nextCallMs = nowMs() + phase(rng) * callInterval;
    shared.ready.fetch_add(1);
  };
  MessageWriter w;
  MessageReader r;
  // Picks the window by arrival time, or null outside the measured span. With 3 s windows, 7.5 s
  // falls in window 2; the min keeps a rounding error at the very end inside the vector.
  auto windowOf = [&]() -> Window* {
    if (!shared.measuring.load(std::memory_order_relaxed)) return nullptr;
    const double s = static_cast<double>(NowNs() - shared.measureStartNs.load()) / 1e9;
    if (s < 0 || s >= config.seconds) return nullptr;
    std::size_t i = config.windowSeconds > 0 ? static_cast<std::size_t>(s / config.windowSeconds) : 0;
    return &out.windows[std::min(i, windowCount - 1)];
  };

  ENetEvent e;
  bool phased = false;
  while (!shared.stop.load(std::memory_order_relaxed)) {
    bool busy = false;
    if (!phased && shared.go.load()) {
      // Spread every client's sends over the interval from the start, as independent phones are.
      phased = true;
      const double start = nowMs();
      for (SimPeer& p : peers) {
        p.nextStreamMs = start + phase(rng) * streamInterval;
        p.nextCallMs = start + phase(rng) * callInterval;
      }
    }
    while (enet_host_service(host, &e, 0) > 0) {
      busy = true;
      SimPeer& p = peers[reinterpret_cast<std::size_t>(e.peer->data)];
      if (e.type == ENET_EVENT_TYPE_CONNECT) {
        // The relay has no hello or rooms to join, so a connected client is already ready.
        if (!service) {
          becomeReady(p);
          continue;
        }
        w.Begin(Op::Hello).String("stowaway").String("1").Int(Service::kProtocolVersion);
        std::string nickname = "c";
        nickname += std::to_string(p.room);
        nickname += '-';
        nickname += std::to_string(p.index);
        w.String(nickname).String("");
        Send(p.peer, w, 0);
        continue;
      }
      // Connect and disconnect events carry no packet, so they must not reach the reading and
      // destroying below.
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      r.Reset(e.packet->data, e.packet->dataLength);
      Op op{};
      if (!r.ReadOp(op)) {
        enet_packet_destroy(e.packet);
        continue;
      }
      Window* win = windowOf();
      // The service delivers a call under a different op than it was sent with, while the relay
      // forwards the sender's bytes unchanged.
      if ((service && op == Op::RpcCall) || (!service && op == Op::Rpc)) {
        std::int64_t skip = 0, sentNs = 0;
        std::string_view method;
        msgpack::object args;
        if (service) {
          r.Int(skip), r.Int(skip), r.String(method, 64), r.Next(args);
        } else {
          // The sent form has three integers before the method name, the delivered form two.
          r.Int(skip), r.Int(skip), r.Int(skip), r.String(method, 64), r.Next(args);
        }
        if (win && r.Ok() && args.type == msgpack::type::ARRAY && args.via.array.size > 0 &&
            Service::ObjectInt(args.via.array.ptr[0], sentNs)) {
          // Nanoseconds become whole microseconds, so 1234567 ns counts as 1234. Negative
          // differences are clamped before the cast to unsigned, which would turn them into huge
          // values.
          win->latency.Add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, NowNs() - sentNs) / 1000));
          ++win->delivered;
        }
      } else if ((service && op == Op::StreamData) || (!service && op == Op::Stream)) {
        // Stream data counts as delivered but adds no latency, since only calls carry a send
        // stamp.
        if (win) ++win->delivered;
      } else if (op == Op::Welcome) {
        p.phase = Phase::Welcomed;
        if (p.index == 0) {
          w.Begin(Op::CreateRoom).String("room" + std::to_string(p.room)).Int(config.clientsPerRoom).Bool(true);
          w.Bool(true).Bool(false).Bool(true).MapHeader(0).ArrayHeader(0);
          Send(p.peer, w, 0);
          p.phase = Phase::Joining;
        } else {
          // The creator's request may not have been handled yet, so the others wait 20 ms before
          // their first join.
          p.nextJoinMs = nowMs() + 20;
        }
      } else if (op == Op::Error && p.phase == Phase::Joining && p.index != 0) {
        p.phase = Phase::Welcomed;  // the room is not there yet: ask again shortly
        p.nextJoinMs = nowMs() + 20;
      } else if (op == Op::JoinedRoom) {
        std::string_view name;
        std::int32_t actor = 0;
        r.String(name, 64), r.Int32(actor);
        p.actor = actor;
        // A client needs an object of its own before it can stream; the view id that comes back
        // goes into each stream message.
        w.Begin(Op::Instantiate).Int(1).String("Character").ArrayHeader(3).Float32(0).Float32(0).Float32(0);
        w.ArrayHeader(4).Float32(0).Float32(0).Float32(0).Float32(1).Int(0).Nil();
        Send(p.peer, w, 0);
        p.phase = Phase::Instantiating;
      } else if (op == Op::Instantiated && p.phase == Phase::Instantiating) {
        std::int32_t owner = 0, viewId = 0;
        r.Int32(owner), r.Int32(viewId);
        // Objects of other players are announced too, so only the one owned by this actor
        // completes the setup.
        if (owner == p.actor) {
          p.viewId = viewId;
          becomeReady(p);
        }
      }
      enet_packet_destroy(e.packet);
    }
    const double now = nowMs();
    const bool measuring = shared.measuring.load(std::memory_order_relaxed);
    for (SimPeer& p : peers) {
      if (p.phase == Phase::Welcomed && p.index != 0 && now >= p.nextJoinMs) {
        w.Begin(Op::JoinRoom).String("room" + std::to_string(p.room));
        Send(p.peer, w, 0);
        p.phase = Phase::Joining;
        continue;
      }
      if (p.phase != Phase::Ready || !shared.go.load(std::memory_order_relaxed)) continue;
      if (now >= p.nextStreamMs) {
        // Counting from the previous due time keeps the rate steady when a pass runs late. With a
        // 50 ms interval due at 100, a send at 120 sets the next to 150. At 180 that would already
        // be past, so it restarts at 230 instead of sending a burst to catch up.
        p.nextStreamMs += streamInterval;
        if (p.nextStreamMs < now) p.nextStreamMs = now + streamInterval;
        const float x = static_cast<float>(std::fmod(now / 1000.0, 10.0));
        // The record's nine elements are the view id, seven floats and the nested pair.
        w.Begin(Op::Stream).Int(static_cast<std::int64_t>(now)).ArrayHeader(1).ArrayHeader(9).Int(p.viewId);
        w.Float32(x).Float32(0).Float32(1).Float32(0).Float32(0).Float32(0).Float32(1);
        w.ArrayHeader(2).Float32(1).Float32(0);
        Send(p.peer, w, 1);
        if (measuring) ++out.sent;
        busy = true;
      }
      if (now >= p.nextCallMs) {
        p.nextCallMs += callInterval;
        if (p.nextCallMs < now) p.nextCallMs = now + callInterval;
        w.Begin(Op::Rpc).Int(static_cast<int>(Service::RpcTarget::Others)).Int(0).Int(999).String("Ping");
        // The send time must be the first argument, because that is where the receiving client
        // looks for it.
        w.ArrayHeader(1).Int(NowNs());
        Send(p.peer, w, 0);
        if (measuring) ++out.sent;
        busy = true;
      }
    }
    enet_host_flush(host);
    // Sleeps only after a pass with no events or sends. A packet arriving meanwhile waits out the
    // rest of the sleep, and that wait is part of the measured latency.
    if (!busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (SimPeer& p : peers) enet_peer_disconnect_now(p.peer, 1);
  enet_host_flush(host);
  enet_host_destroy(host);
}

}  // namespace

// Blocks for the whole run and expects the child to be up already. If some clients are not ready
// within 30 seconds the run goes on without them, and result.ready tells how many took part.
LoadResult RunLoad(const LoadConfig& config, Target target, const Child& child) {
  Service::InitializeTransport();
  LoadResult result;
  result.clients = config.rooms * config.clientsPerRoom;
  int threads = config.threads;
  if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 2, 1, 12);
  // Each client thread's host holds at most 4095 peers.
  threads = std::max(threads, (result.clients + 4000) / 4000);
  // A room is never split between threads, so more threads than rooms would leave some without
  // work.
  threads = std::min(threads, config.rooms);
  std::vector<std::vector<int>> roomsOf(static_cast<std::size_t>(threads));
  // Deals rooms out in turn: with 4 threads and 10 rooms, thread 1 gets rooms 1, 5 and 9.
  for (int room = 0; room < config.rooms; ++room) roomsOf[static_cast<std::size_t>(room % threads)].push_back(room);
  Shared shared;
  std::vector<ThreadResult> outs(static_cast<std::size_t>(threads));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back(ClientThread, std::cref(config), target, child.port, roomsOf[static_cast<std::size_t>(t)],
                      std::ref(shared), std::ref(outs[static_cast<std::size_t>(t)]));
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (shared.ready.load() < result.clients && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  result.ready = shared.ready.load();
  shared.go = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // settle into the streaming rhythm
  // Taken after the settling time, so connecting and joining do not count towards the server's CPU
  // seconds.
  const double cpu0 = ChildCpuSeconds(child);
  // The start time is stored before measuring is turned on, because windowOf computes its offset
  // from it.
  shared.measureStartNs = NowNs();
  shared.measuring = true;
  const std::size_t windowCount =
      config.windowSeconds > 0 ? static_cast<std::size_t>(std::ceil(config.seconds / config.windowSeconds)) : 1;
  std::vector<double> rss(windowCount, 0.0);
  const auto start = Clock::now();
  for (std::size_t i = 0; i < windowCount; ++i) {
    // Window ends are measured from the common start, so time spent reading /proc does not add up
    // from window to window. The last end is capped at the configured length.
    const double end =
        config.windowSeconds > 0 ? std::min(config.seconds, (i + 1) * config.windowSeconds) : config.seconds;
    std::this_thread::sleep_until(start + std::chrono::duration<double>(end));
    rss[i] = ChildRssMiB(child);
  }
  result.serverCpuSeconds = ChildCpuSeconds(child) - cpu0;
  result.serverPeakRssMiB = ChildPeakRssMiB(child);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // in-flight calls land (and are not counted)
  shared.stop = true;
  // Joining comes before the merge, since the threads write their results without locks.
  for (auto& t : pool) t.join();
  result.windows.resize(windowCount);
  for (std::size_t i = 0; i < windowCount; ++i) {
    for (const ThreadResult& o : outs) {
      result.windows[i].latency.Merge(o.windows[i].latency);
      result.windows[i].delivered += o.windows[i].delivered;
    }
    result.windows[i].serverRssMiB = rss[i];
    result.latency.Merge(result.windows[i].latency);
    result.delivered += result.windows[i].delivered;
  }
  for (const ThreadResult& o : outs) result.sent += o.sent;
  return result;
}

// Divides the growth in the server's resident memory by the clients that were welcomed, not by the
// number asked for. Growth of 12 MiB over 1000 welcomed clients gives about 12.3 KiB each. Returns
// 0 when none was welcomed.
double IdleClientKiB(const Child& child, int count) {
  Service::InitializeTransport();
  const double before = ChildRssMiB(child);
  ENetHost* host = enet_host_create(nullptr, static_cast<std::size_t>(count), 2, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = child.port;
  Service::Handshake::Answer answer;
  if (!Service::Handshake::FetchCookie(host, address, answer)) answer = {};
  for (int i = 0; i < count; ++i) enet_host_connect(host, &address, 2, answer.cookie);
  MessageWriter w;
  int welcomed = 0;
  ENetEvent e;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (welcomed < count && Clock::now() < deadline) {
    while (enet_host_service(host, &e, 1) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) {
        w.Begin(Op::Hello).String("stowaway").String("1").Int(Service::kProtocolVersion).String("idle").String("");
        Send(e.peer, w, 0);
      } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        // The op is the first byte of a message, so a Welcome can be recognised without a reader.
        if (e.packet->dataLength > 0 && static_cast<Op>(e.packet->data[0]) == Op::Welcome) ++welcomed;
        enet_packet_destroy(e.packet);
      }
    }
  }
  // Idle: let pings settle, then measure.
  const auto until = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < until) enet_host_service(host, &e, 5);
  // Read while the host still holds its connections, so their memory is included.
  const double after = ChildRssMiB(child);
  enet_host_destroy(host);
  return welcomed > 0 ? (after - before) * 1024.0 / welcomed : 0.0;
}

}  // namespace LoadGen
