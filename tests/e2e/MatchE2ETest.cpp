// Whole matches across processes: a room server of this test on 127.0.0.1 and six headless game
// clients (the real client binary), the first creating the room and starting with --start-at 6.
// The test reads each client's log lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/server/EmbeddedServer.h"

// Plays whole matches with six spawned client processes against an in-process server, and judges
// them purely by the text each client writes to its log. StartMatch launches the host, reads the
// room code from its log, launches the other clients with that code and returns the index of the
// impostor. The tests then end chosen clients through Stop and poll the remaining logs with
// Everyone until the expected outcome appears. The `clients` list ties these steps together:
// Launch appends to it, Stop marks entries gone, and the log checks skip those entries.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Short, so a killed client is noticed quickly; the clients keep their own defaults.
constexpr std::uint32_t kPeerTimeoutMs = 3000;
// The expected "Match started (6 players, ..." text in StartMatch and the four departures in the
// second test are written out for this value, so change them together.
constexpr int kPlayers = 6;

// Reopens the file on each call, so polling sees whatever has been written so far; a log that does
// not exist yet reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// The rest of the line after `prefix`, without a trailing context "(...)"; empty when absent.
std::string LineAfter(const std::string& text, const std::string& prefix) {
  // Only the first occurrence counts. With "Impostors: 3 (x)" the rest of the line is "3 (x)", and
  // cutting at " (" leaves "3". A line still being written has no newline yet and comes back
  // partial, so callers that poll must check that the value is complete.
  const std::size_t at = text.find(prefix);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find('\n', at);
  std::string rest =
      text.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size());
  if (const std::size_t paren = rest.find(" ("); paren != std::string::npos) rest.resize(paren);
  return rest;
}

struct Client {
  std::string nickname;
  std::string logPath;
  pid_t pid = -1;
  // Set once the process has been reaped. From then on its pid may belong to another process and
  // must not be signalled.
  bool gone = false;
  std::string Log() const { return ReadAll(logPath); }
};

class MatchE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    Service::ServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port; Launch asks the server for the actual one.
    settings.port = 0;
    settings.peerTimeoutMs = kPeerTimeoutMs;
    ASSERT_TRUE(server.Start(settings));
    // The process id and the test name keep concurrent runs and the tests of this suite out of
    // each other's folders.
    dir = fs::path(::testing::TempDir()) / ("match_e2e_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (Client& c : clients) Stop(c, SIGTERM);
    server.Stop();
    // The logs stay for a look after a failure.
    if (!HasFailure()) fs::remove_all(dir);
  }

  // The returned reference points into `clients`, so the next Launch may invalidate it when the
  // vector grows.
  Client& Launch(const std::string& nickname, std::vector<std::string> roomArgs) {
    Client c;
    c.nickname = nickname;
    c.logPath = (dir / (nickname + ".log")).string();
    const std::string data = (dir / nickname).string();
    fs::create_directories(data);
    std::vector<std::string> args{
        STOWAWAY_CLIENT_PATH, "--headless", "--server",   "127.0.0.1:" + std::to_string(server.Port()),
        "--nickname",         nickname,     "--data-dir", data};
    args.insert(args.end(), roomArgs.begin(), roomArgs.end());
    std::vector<char*> argv;
    // These pointers refer to the strings inside `args`, which must stay unchanged until the spawn
    // call returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      // rfind with position 0 is a prefix test. Inherited values of the two variables are dropped
      // so that each appears only once, with the value set above.
      if (entry.rfind("SDL_AUDIODRIVER=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, c.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error duplicates the already opened standard output, so this has to follow the
    // open. Both share one file offset and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
    clients.push_back(c);
    return clients.back();
  }

  static void Stop(Client& c, int signal) {
    // Makes a second Stop harmless, which TearDown relies on for clients a test has already ended.
    // A pid of 0 or below would make kill address a group of processes.
    if (c.gone || c.pid <= 0) return;
    kill(c.pid, signal);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(c.pid, &status, WNOHANG) != c.pid) {
      if (Clock::now() > deadline) {
        kill(c.pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait may block; it also reaps the child.
        waitpid(c.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    c.gone = true;
  }

  static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last check, so a condition that came true during the final sleep still counts.
    return done();
  }
  // Searches each remaining client's whole log, so a line written before the call satisfies it at
  // once.
  bool Everyone(const std::string& needle, std::chrono::milliseconds limit) {
    return WaitFor(
        [&] {
          for (const Client& c : clients)
            if (!c.gone && c.Log().find(needle) == std::string::npos) return false;
          return true;
        },
        limit);
  }

  // Six clients in one room; the match started on every one with the same impostor set. Returns
  // the index of the impostor's client.
  int StartMatch() {
    Launch("P0", {"--create", "--start-at", std::to_string(kPlayers)});
    std::string code;
    WaitFor(
        [&] {
          code = LineAfter(clients[0].Log(), "Joined room ");
          // A room code has six characters; a shorter result means the line is absent or only
          // partly written.
          return code.size() == 6;
        },
        std::chrono::seconds(20));
    EXPECT_EQ(code.size(), 6u) << "the first client never joined its room:\n" << clients[0].Log();
    // ASSERT macros need a void function, so failure is reported as -1 and the tests assert on the
    // result.
    if (code.size() != 6) return -1;
    for (int i = 1; i < kPlayers; ++i) Launch("P" + std::to_string(i), {"--join", code});
    const std::string started = "Match started (6 players, 1 impostors)";
    EXPECT_TRUE(Everyone(started, std::chrono::seconds(40))) << Report();
    std::string set;
    int impostor = -1;
    for (int i = 0; i < kPlayers; ++i) {
      const std::string log = clients[static_cast<std::size_t>(i)].Log();
      EXPECT_EQ(Count(log, started), 1) << clients[static_cast<std::size_t>(i)].nickname;
      const std::string mine = LineAfter(log, "Impostors: ");
      EXPECT_FALSE(mine.empty()) << clients[static_cast<std::size_t>(i)].nickname;
      // The first client's set is the reference the other five are compared with.
      if (i == 0) set = mine;
      EXPECT_EQ(mine, set) << clients[static_cast<std::size_t>(i)].nickname << " sees other impostors";
      // Adding both counts catches a client with no role as well as one given two.
      const int roles = Count(log, "Role: Impostor") + Count(log, "Role: Crewmate");
      EXPECT_EQ(roles, 1) << clients[static_cast<std::size_t>(i)].nickname;
      if (log.find("Role: Impostor") != std::string::npos) {
        EXPECT_EQ(impostor, -1) << "two clients are the impostor";
        impostor = i;
      }
    }
    EXPECT_EQ(set.find(' '), std::string::npos) << "one impostor expected, got " << set;
    EXPECT_GE(impostor, 0) << "no client is the impostor";
    return impostor;
  }

  std::string Report() const {
    std::string out;
    for (const Client& c : clients) {
      std::string log = c.Log();
      // Keeps the tail, where the latest events are: a log of 5000 bytes is cut to its last 3000.
      if (log.size() > 3000) log = log.substr(log.size() - 3000);
      out += "---- " + c.nickname + "\n" + log;
    }
    return out;
  }

  Service::EmbeddedServer server;
  fs::path dir;
  std::vector<Client> clients;
};

TEST_F(MatchE2ETest, TheCrewWinsEverywhereWhenTheImpostorsClientDies) {
  const int impostor = StartMatch();
  ASSERT_GE(impostor, 0);
  Client& killed = clients[static_cast<std::size_t>(impostor)];
  const auto killedAt = Clock::now();
  // SIGKILL leaves the client no chance to announce its departure, unlike the SIGTERM used in the
  // other test.
  Stop(killed, SIGKILL);
  // The server notices the silence after its timeout; every other client then counts it out.
  EXPECT_TRUE(Everyone("Match ended: Crewmates", std::chrono::milliseconds(kPeerTimeoutMs + 7000))) << Report();
  const double seconds = std::chrono::duration<double>(Clock::now() - killedAt).count();
  std::printf("the crew won everywhere %.2f s after the impostor's client was killed\n", seconds);
  // The leave is logged once it has been handled, just after the end it caused.
  EXPECT_TRUE(Everyone("disconnected: destroying imposter", std::chrono::seconds(3))) << Report();
  for (const Client& c : clients) {
    if (c.gone) continue;
    const std::string log = c.Log();
    // Everyone only proves the line is present; counting also rules out a match that ends twice.
    EXPECT_EQ(Count(log, "Match ended: "), 1) << c.nickname;
    EXPECT_EQ(Count(log, "disconnected: destroying imposter"), 1) << c.nickname;
  }
}

TEST_F(MatchE2ETest, TheImpostorsWinWhenCrewmatesLeaveUntilTheyAreAsMany) {
  const int impostor = StartMatch();
  ASSERT_GE(impostor, 0);
  std::vector<std::size_t> crew;
  for (std::size_t i = 0; i < clients.size(); ++i)
    if (static_cast<int>(i) != impostor) crew.push_back(i);
  // Five crewmates against one impostor: the fourth to leave makes them as many.
  for (int left = 0; left < 4; ++left) {
    Client& leaver = clients[crew[static_cast<std::size_t>(left)]];
    Stop(leaver, SIGTERM);
    const std::string seen = "Player " + leaver.nickname + " disconnected: destroying alive crew member";
    // Each departure must be seen by all remaining clients before the next one starts, so the
    // check below refers to a known crew size.
    EXPECT_TRUE(Everyone(seen, std::chrono::milliseconds(kPeerTimeoutMs + 7000))) << seen << "\n" << Report();
    // After the first three departures 4, 3 and 2 crewmates face one impostor, so the match must
    // still be running; the fourth leaves 1 against 1.
    if (left < 3) {
      for (const Client& c : clients) {
        if (c.gone) continue;
        EXPECT_EQ(Count(c.Log(), "Match ended: "), 0) << c.nickname << " after " << left + 1;
      }
    }
  }
  EXPECT_TRUE(Everyone("Match ended: Impostors", std::chrono::seconds(5))) << Report();
  for (const Client& c : clients) {
    if (c.gone) continue;
    EXPECT_EQ(Count(c.Log(), "Match ended: "), 1) << c.nickname;
  }
}

}  // namespace
