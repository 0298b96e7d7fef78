/*
 * Runs cluster tests against one redis-server that the whole suite shares and that is flushed
 * before each test. A test starts nodes, connects clients to their ports and then waits on
 * conditions, because nodes, clients and directory settle at different times. The waiting helpers
 * pump until a condition holds or a timeout passes. To see what nodes have published, they query
 * redis through a directory connection of their own. Nodes and clients belong to the fixture, so
 * tests hold plain references to them.
 */
#pragma once
// Several nodes over one real redis-server: in-process nodes, plus nodes as child processes
// where a test must kill one outright.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "service/ServiceFixture.h"
#include "service/directory/RoomDirectory.h"
#include "service/server/Server.h"
#include "support/RedisProcess.h"

namespace Service::Test {

// In-process nodes, child nodes and the tests that sign join tokens must agree on this value: a
// token signed with another secret is refused as InvalidToken.
inline const std::string kClusterSecret = "test-cluster-secret-0123456789";

// stowaway-server as a child process, on a loopback port it reports.
class NodeProcess {
 public:
  // Ends the child even when a failed ASSERT leaves the test early, so no server process outlives
  // its test.
  ~NodeProcess() { Kill(); }
  // Forks, runs the binary with its stdout on a pipe and blocks until the first line arrives. A
  // line "port 40123" gives true and a port_ of 40123. If the exec fails, the child exits, the
  // pipe closes, fgets returns null and the result is false.
  bool Start(const std::string& binary, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      close(out[0]);
      // Set after the fork, so only the child's environment changes and the test process keeps its
      // own.
      setenv("STOWAWAY_CLUSTER_SECRET", kClusterSecret.c_str(), 1);
      // execv wants a null-terminated array of non-const pointers with the program itself first.
      // The strings belong to the caller and stay alive until the exec replaces the process image.
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
      // the test process, which exit would run and flush a second time.
      _exit(127);
    }
    // The parent has to drop its write end, or fgets would never see end of file when the child
    // dies before printing.
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char line[128] = {};
    unsigned port = 0;
    const bool ok = in && std::fgets(line, sizeof line, in) && std::sscanf(line, "port %u", &port) == 1;
    if (in) std::fclose(in);
    port_ = static_cast<std::uint16_t>(port);
    return ok && port_ != 0;
  }
  // waitpid reaps the child, so the process is gone when this returns and leaves no zombie.
  // Resetting pid_ turns a second call, such as the destructor's, into a no-op instead of a signal
  // to a reused pid.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::uint16_t Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

class ClusterTest : public ServiceTest {
 protected:
  static void SetUpTestSuite() {
    redis = new RedisProcess();
    ASSERT_TRUE(redis->Start()) << "redis-server did not start (scripts/setup installs it)";
  }
  static void TearDownTestSuite() {
    delete redis;
    redis = nullptr;
  }
  // Must run before the first Node(), since a later flush would erase that node's registration. A
  // redis left dead by an earlier test fails here at once.
  void SetUp() override {
    ASSERT_TRUE(redis && redis->Running());
    Directory::RedisClient admin;
    Directory::RedisReply reply;
    ASSERT_TRUE(admin.Connect("127.0.0.1", redis->Port(), 500));
    ASSERT_TRUE(admin.Command({"FLUSHALL"}, reply));
  }
  // Clients and raw peers go while their servers still run, then the nodes stop. The nodes' log
  // callback captures this fixture, so they must be gone before its members are.
  void TearDown() override {
    clients.clear();
    raws.clear();
    for (auto& n : nodes) n->Stop();
    nodes.clear();
    ServiceTest::TearDown();
  }

  static ServerSettings NodeSettings(const std::string& id) {
    ServerSettings s;
    s.bindAddress = "127.0.0.1";
    s.roomListIntervalMs = 50;
    s.tickMs = 1;
    s.cluster.redisHost = "127.0.0.1";
    s.cluster.redisPort = redis->Port();
    s.cluster.nodeId = id;
    s.cluster.secret = kClusterSecret;
    s.cluster.ttlMs = 3000;  // short for the tests, with room for a loaded machine
    s.cluster.syncIntervalMs = 20;
    return s;
  }
  // An in-process node, registered in the directory before this returns.
  EmbeddedServer& Node(const std::string& id) {
    // Held by pointer so that the references returned for earlier nodes stay valid when the vector
    // grows.
    nodes.push_back(std::make_unique<EmbeddedServer>());
    EmbeddedServer& n = *nodes.back();
    EXPECT_TRUE(n.Start(NodeSettings(id), [this](LogLevel level, std::string_view text) {
      if (level >= LogLevel::Warning) {
        // The lock guards serverLog against log calls from other threads. Lines below Warning are
        // dropped, so a test cannot wait for them.
        std::lock_guard<std::mutex> lock(logMutex);
        serverLog.emplace_back(text);
      }
    }));
    EXPECT_TRUE(WaitForNode(id)) << id << " did not register";
    return n;
  }
  // Returns false at once if the probe cannot connect, so redis must be up when this is called. A
  // failed listing settles nothing, neither presence nor absence, and is tried again until the
  // timeout.
  bool WaitForNode(const std::string& id, bool present = true, int timeoutMs = 5000) {
    Directory::DirectorySettings d;
    d.port = redis->Port();
    Directory::RoomDirectory probe(d, "probe");
    if (!probe.Connect()) return false;
    return PumpUntil(
        [&] {
          std::vector<Directory::NodeInfo> live;
          if (probe.ListNodes(live) != Directory::Status::Ok) return false;
          bool found = false;
          for (const auto& n : live) found |= n.id == id;
          return found == present;
        },
        timeoutMs);
  }
  // A client of `port`, connected and (unless told otherwise) in the lobby "NC".
  TestClient& ConnectTo(std::uint16_t port, const std::string& nickname, bool joinLobby = true,
                        ClientSettings settings = {}) {
    clients.push_back(std::make_unique<TestClient>(settings));
    TestClient& c = *clients.back();
    ConnectOptions options;
    options.port = port;
    options.nickname = nickname;
    EXPECT_TRUE(c.client.Connect(options));
    EXPECT_TRUE(PumpUntil([&] { return c.client.IsConnectedAndReady(); })) << nickname << " did not connect";
    if (joinLobby) {
      EXPECT_TRUE(c.client.JoinLobby("NC"));
      EXPECT_TRUE(PumpUntil([&] { return c.client.InLobby(); })) << nickname << " did not reach the lobby";
    }
    return c;
  }
  TestClient& CreateOn(std::uint16_t port, const std::string& nickname, const std::string& room,
                       RoomOptions options = {}) {
    TestClient& c = ConnectTo(port, nickname);
    EXPECT_TRUE(c.client.CreateRoom(room, options));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); })) << nickname << " did not create " << room;
    return c;
  }
  // True once the directory answers a lookup of `room` with `node` (empty: with nothing).
  bool WaitForRoom(const std::string& room, const std::string& node, int timeoutMs = 5000) {
    Directory::DirectorySettings d;
    d.port = redis->Port();
    Directory::RoomDirectory probe(d, "probe");
    if (!probe.Connect()) return false;
    return PumpUntil(
        [&] {
          Directory::RoomLocation where;
          const Directory::Status s = probe.Lookup(room, where);
          // Only a definite NotFound counts as gone. An error status satisfies neither case, so
          // polling goes on.
          return node.empty() ? s == Directory::Status::NotFound : s == Directory::Status::Ok && where.node == node;
        },
        timeoutMs);
  }

  static RedisProcess* redis;
  std::vector<std::unique_ptr<EmbeddedServer>> nodes;
};
inline RedisProcess* ClusterTest::redis = nullptr;

}  // namespace Service::Test
