// A bot drives a real client across the ship: four client processes against a room server of
// this test on 127.0.0.1; the first creates the room, starts the match with --start-at 4 and
// plays a bot script at --fast with a fixed frame. The test reads the clients' log lines.
// With BOT_SCREENSHOT_DIR set (tests/e2e/ship_screenshots.sh) the master runs in a window of
// BOT_SCREEN_SIZE (960x540 by default) and its bot writes ship-*.png there on the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/server/EmbeddedServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 4;  // the fewest that one impostor needs

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class BotE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    Service::ServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    ASSERT_TRUE(server.Start(settings));
    dir = fs::path(::testing::TempDir()) / ("bot_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (pid_t pid : pids) {
      kill(pid, SIGTERM);
      int status = 0;
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      while (waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() > deadline) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    server.Stop();
    if (!HasFailure()) fs::remove_all(dir);
  }

  std::string Launch(const std::string& nickname, std::vector<std::string> extra, bool windowed = false) {
    const std::string log = (dir / (nickname + ".log")).string();
    const std::string data = (dir / nickname).string();
    fs::create_directories(data);
    std::vector<std::string> args{
        STOWAWAY_CLIENT_PATH, "--server", "127.0.0.1:" + std::to_string(server.Port()), "--nickname", nickname,
        "--data-dir",         data};
    if (!windowed) args.push_back("--headless");
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    pids.push_back(pid);
    return log;
  }

  static bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

  Service::EmbeddedServer server;
  fs::path dir;
  std::vector<pid_t> pids;
};

TEST_F(BotE2ETest, ABotWalksTheMastersPlayerToAStationAndUsesIt) {
  const char* shots = std::getenv("BOT_SCREENSHOT_DIR");
  const char* size = std::getenv("BOT_SCREEN_SIZE");
  const std::string shape = size != nullptr ? size : "960x540";
  const auto shot = [&](const char* name) {
    return shots != nullptr ? "screenshot " + std::string(shots) + "/ship-" + name + "-" + shape + ".png\n"
                            : std::string();
  };
  const std::string script = (dir / "walk.bot").string();
  std::ofstream(script) << "# from the spawn by the table to the far south-east corner\n"
                        << "wait 0.5\n"
                        << shot("spawn") << "goto electrical-wiring\n"
                        << shot("electrical") << "use\n"
                        << "goto Mess Hall\n"
                        << "say back\n";
  std::vector<std::string> masterArgs{"--create",   "--start-at", std::to_string(kPlayers), "--fast",
                                      "--fixed-dt", "0.0333",     "--bot-script",           script};
  if (shots != nullptr) masterArgs.insert(masterArgs.end(), {"--size", shape});
  const std::string master = Launch("P0", masterArgs, shots != nullptr);
  std::string code;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string log = ReadAll(master);
        const std::size_t at = log.find("Joined room ");
        if (at == std::string::npos || log.size() < at + 18) return false;
        code = log.substr(at + 12, 6);
        return true;
      },
      std::chrono::seconds(30)))
      << ReadAll(master);
  for (int i = 1; i < kPlayers; ++i) Launch("P" + std::to_string(i), {"--join", code});
  ASSERT_TRUE(WaitFor([&] { return ReadAll(master).find("Match started (4 players") != std::string::npos; },
                      std::chrono::seconds(60)))
      << ReadAll(master);
  // 1.5 times the route at walking speed, in frames of 1/30 s; the in-process test measures the
  // same walk at about 1400.
  ASSERT_TRUE(
      WaitFor([&] { return ReadAll(master).find("Bot says back") != std::string::npos; }, std::chrono::seconds(120)))
      << ReadAll(master);
  const std::string log = ReadAll(master);
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(log, frames, std::regex("Bot reached electrical-wiring after ([0-9]+) frames")));
  EXPECT_LT(std::stoi(frames[1]), 2300);
  EXPECT_NE(log.find("Bot pressed Use"), std::string::npos);
  EXPECT_NE(log.find("Bot reached Mess Hall"), std::string::npos);
  EXPECT_EQ(log.find("Bot cannot"), std::string::npos) << log;
  // And the client shuts down cleanly with the bot holding the stick (the sanitizers would fail it).
  const pid_t masterPid = pids.front();
  pids.erase(pids.begin());
  kill(masterPid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(masterPid, &status, 0), masterPid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << ReadAll(master);
  std::printf("[ measure  ] the master's bot reached electrical-wiring after %s frames\n", frames[1].str().c_str());
}

}  // namespace
