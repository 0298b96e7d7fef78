// Two costs of running several nodes, each against a baseline measured in the same run:
//  1. join by code: a room on another node (lookup, redirect, a second connection, the token) vs
//     a room on the node the client is on; the ratio is the redirect's cost.
//  2. the directory's cost per room per second at 1,000 rooms (heartbeats with claim refreshes,
//     room updates, lobby lists, lookups and random joins of one node) vs the plainest design,
//     one Redis round trip per room per second.
// Prints figures, ratio, goal and verdict; exits 1 when a goal is missed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "service/client/Client.h"
#include "service/directory/RoomDirectory.h"
#include "service/server/EmbeddedServer.h"
#include "support/RedisProcess.h"

using namespace Service;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kSecret = "bench-cluster-secret-0123456789";

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

template <typename F>
bool Pump(Client& c, F done, int timeoutMs = 5000) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < until) {
    c.Dispatch();
    if (done()) return true;
  }
  return false;
}

bool Connect(Client& c, std::uint16_t port) {
  ConnectOptions o;
  o.port = port;
  o.nickname = "bench";
  return c.Connect(o) && Pump(c, [&] { return c.IsConnectedAndReady(); }) && c.JoinLobby("NC") &&
         Pump(c, [&] { return c.InLobby(); });
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

ServerSettings NodeSettings(const std::string& id, std::uint16_t redisPort) {
  ServerSettings s;
  s.cluster.redisHost = "127.0.0.1";
  s.cluster.redisPort = redisPort;
  s.cluster.nodeId = id;
  s.cluster.secret = kSecret;
  s.maxConnectionsPerAddress = 0;  // every simulated player comes from 127.0.0.1
  s.messagesPerSecondPerAddress = 0;
  s.datagramsPerSecondPerAddress = 0;
  return s;
}

// Join latency from JoinRoom() to InRoom, for a room held by `holder`, asked at `entry`.
std::vector<double> JoinTimes(std::uint16_t entry, const std::string& room, int rounds) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    Client c;
    if (!Connect(c, entry)) return {};
    const auto start = Clock::now();
    if (!c.JoinRoom(room) || !Pump(c, [&] { return c.InRoom(); })) return {};
    times.push_back(Ms(Clock::now() - start));
    c.Disconnect();
    c.Dispatch();
  }
  return times;
}

double RedisCpuSeconds(std::uint16_t port) {
  Directory::RedisClient r;
  Directory::RedisReply info;
  if (!r.Connect("127.0.0.1", port, 500) || !r.Command({"INFO", "cpu"}, info)) return 0;
  double total = 0;
  for (const char* key : {"used_cpu_sys:", "used_cpu_user:"}) {
    const auto at = info.text.find(key);
    if (at != std::string::npos) total += std::stod(info.text.substr(at + std::string(key).size()));
  }
  return total;
}

bool Verdict(const char* what, double ratio, double goal) {
  const bool ok = ratio <= goal;
  std::printf("%s: ratio %.2f, goal <= %.2f, verdict %s\n", what, ratio, goal, ok ? "PASS" : "FAIL");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;
  Test::RedisProcess redis;
  if (!redis.Start()) {
    std::fprintf(stderr, "redis-server did not start (scripts/setup installs it)\n");
    return 2;
  }
  bool ok = true;

  // 1. Join by code.
  {
    EmbeddedServer a, b;
    if (!a.Start(NodeSettings("a", redis.Port())) || !b.Start(NodeSettings("b", redis.Port()))) return 2;
    Client owner;
    RoomOptions options;
    options.maxPlayers = 20;
    if (!Connect(owner, a.Port()) || !owner.CreateRoom("BENCH2", options) ||
        !Pump(owner, [&] { return owner.InRoom(); }))
      return 2;
    Directory::DirectorySettings d;
    d.port = redis.Port();
    Directory::RoomDirectory probe(d, "probe");
    probe.Connect();
    Pump(owner, [&] {
      Directory::RoomLocation where;
      return probe.Lookup("BENCH2", where) == Directory::Status::Ok;
    });
    std::vector<double> local, across;
    for (int i = 0; i < rounds; ++i) {  // interleaved, so drift hits both alike
      auto l = JoinTimes(a.Port(), "BENCH2", 1);
      auto x = JoinTimes(b.Port(), "BENCH2", 1);
      owner.Dispatch();
      if (l.empty() || x.empty()) {
        std::fprintf(stderr, "a join failed\n");
        return 2;
      }
      local.push_back(l[0]);
      across.push_back(x[0]);
    }
    const double ml = Median(local), mx = Median(across);
    std::printf("join by code, median of %d: same node %.3f ms, across nodes (redirect) %.3f ms, added %.3f ms\n",
                rounds, ml, mx, mx - ml);
    // One extra connection setup and a directory lookup: a few loopback round trips.
    ok &= Verdict("join across nodes / join on one node", mx / ml, 6.0);
    owner.Disconnect();
    owner.Dispatch();
    a.Stop();
    b.Stop();
  }

  // 2. The directory's cost at 1,000 rooms, as one node's worker pays it, per simulated second.
  {
    constexpr int kRooms = 1000, kSeconds = 5;
    Directory::DirectorySettings d;
    d.port = redis.Port();
    Directory::RoomDirectory node(d, "bench-node");
    if (!node.Connect()) return 2;
    Directory::NodeInfo self;
    self.host = "127.0.0.1";
    self.port = 5055;
    node.Heartbeat(self);
    std::vector<Directory::RoomRecord> rooms(kRooms);
    std::vector<std::string> names;
    const std::int64_t now = Directory::RoomDirectory::WallMs();
    for (int i = 0; i < kRooms; ++i) {
      auto& r = rooms[static_cast<std::size_t>(i)];
      r.name = "R" + std::to_string(100000 + i);
      r.lobby = "NC";
      r.players = i % 10;
      r.maxPlayers = 10;
      r.createdMs = now - i;
      r.listedProps = {{"lg", i % 4}, {"ic", 1}, {"mp", 10}};
      node.UpsertRoom(r);
      names.push_back(r.name);
    }
    const double cpu0 = RedisCpuSeconds(redis.Port());
    const auto start = Clock::now();
    std::vector<Directory::Claim> claims;
    std::vector<Directory::RoomRecord> found;
    std::vector<Directory::NodeInfo> nodes;
    for (int second = 0; second < kSeconds; ++second) {
      if (second % 2 == 0) {  // heartbeat every 2 s: node hash, every claim refreshed, node list
        node.Heartbeat(self);
        node.RefreshRooms(names, claims);
        node.ListNodes(nodes);
      }
      // Each room changes about every 10 s; a node sends what changed every 100 ms.
      std::vector<Directory::Status> results;
      for (int batch = 0; batch < 10; ++batch) {
        std::vector<Directory::RoomRecord> changed;
        for (int i = 0; i < kRooms / 100; ++i) {
          auto& r = rooms[static_cast<std::size_t>((second * 100 + batch * 10 + i) % kRooms)];
          r.players = (r.players + 1) % 10;
          changed.push_back(r);
        }
        node.UpsertRooms(changed, results);
      }
      node.ListRooms("NC", 500, found);  // the lobby's list, once a second
      for (int i = 0; i < 10; ++i) {     // ten joins by code and ten random joins a second
        Directory::RoomLocation where;
        node.Lookup(names[static_cast<std::size_t>(i * 37)], where);
        node.FindOpenRooms("NC", {{"lg", i % 4}, {"ic", 1}, {"mp", 10}}, 0, MatchmakingMode::FillRoom, 8, found);
      }
    }
    const double busy = Ms(Clock::now() - start) / 1000.0;
    const double redisCpu = RedisCpuSeconds(redis.Port()) - cpu0;

    // Baseline: one round trip per room per second, the plainest way to keep rooms alive.
    const double cpu1 = RedisCpuSeconds(redis.Port());
    const auto baseStart = Clock::now();
    Directory::RedisReply reply;
    Directory::RedisClient plain;
    plain.Connect("127.0.0.1", redis.Port(), 500);
    for (int second = 0; second < kSeconds; ++second)
      for (int i = 0; i < kRooms; ++i)
        plain.Command({"PEXPIRE", "stowaway:room:" + names[static_cast<std::size_t>(i)], "6000"}, reply);
    const double baseBusy = Ms(Clock::now() - baseStart) / 1000.0;
    const double baseRedisCpu = RedisCpuSeconds(redis.Port()) - cpu1;

    const double perRoom = busy / kSeconds / kRooms * 1e6, basePerRoom = baseBusy / kSeconds / kRooms * 1e6;
    std::printf(
        "directory at %d rooms: %.2f us of node time and %.2f us of Redis CPU per room per second "
        "(%.2f %% of one core for Redis); baseline one round trip per room per second: %.2f us and %.2f us\n",
        kRooms, perRoom, redisCpu / kSeconds / kRooms * 1e6, redisCpu / kSeconds * 100, basePerRoom,
        baseRedisCpu / kSeconds / kRooms * 1e6);
    ok &=
        Verdict("directory cost per room per second / one round trip per room per second", perRoom / basePerRoom, 1.0);
  }
  return ok ? 0 : 1;
}
