// The crew wins by its tasks across processes: a room server of this test on 127.0.0.1 and five
// headless clients with one task each (--room-param); every client's bot walks to each of its
// stations, uses it and solves the wiring with pointer events through the minigame's camera (the
// impostor's bot has no tasks and stands idle). The test reads the clients' log lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

constexpr int kPlayers = 5;  // four crewmates and one impostor

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TasksE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    Service::ServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    ASSERT_TRUE(server.Start(settings));
    dir = fs::path(::testing::TempDir()) / ("tasks_e2e_" + std::to_string(::getpid()));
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

  std::string Launch(const std::string& nickname, std::vector<std::string> extra) {
    const std::string log = (dir / (nickname + ".log")).string();
    const std::string data = (dir / nickname).string();
    fs::create_directories(data);
    std::vector<std::string> args{
        STOWAWAY_CLIENT_PATH, "--headless", "--server",   "127.0.0.1:" + std::to_string(server.Port()),
        "--nickname",         nickname,     "--data-dir", data};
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

TEST_F(TasksE2ETest, EveryCrewmateSolvesItsWiringAndTheCrewWinsEverywhere) {
  const std::string script = (dir / "tasks.bot").string();
  std::ofstream(script) << "# the tasks are given at the end of the frame the roles arrive in\n"
                           "wait 1\n"
                           "tasks\n"
                           "say done\n";
  const std::vector<std::string> common{"--fast", "--fixed-dt", "0.0333", "--bot-script", script};
  std::vector<std::string> master{"--create", "--start-at", std::to_string(kPlayers), "--room-param",
                                  "CommonTasksCountParameter=1"};
  master.insert(master.end(), common.begin(), common.end());
  std::vector<std::string> logs{Launch("P0", master)};
  std::string code;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string log = ReadAll(logs[0]);
        const std::size_t at = log.find("Joined room ");
        if (at == std::string::npos || log.size() < at + 18) return false;
        code = log.substr(at + 12, 6);
        return true;
      },
      std::chrono::seconds(30)))
      << ReadAll(logs[0]);
  for (int i = 1; i < kPlayers; ++i) {
    std::vector<std::string> joiner{"--join", code};
    joiner.insert(joiner.end(), common.begin(), common.end());
    logs.push_back(Launch("P" + std::to_string(i), joiner));
  }
  const auto report = [&] {
    std::string out;
    for (const std::string& log : logs) {
      std::string text = ReadAll(log);
      if (text.size() > 4000) text = text.substr(text.size() - 4000);
      out += "---- " + log + "\n" + text;
    }
    return out;
  };
  const auto everyone = [&](const std::string& needle) {
    for (const std::string& log : logs)
      if (ReadAll(log).find(needle) == std::string::npos) return false;
    return true;
  };
  const auto started = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return everyone("Match ended: Crewmates"); }, std::chrono::seconds(180))) << report();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  int crewmates = 0;
  int retried = 0;
  for (const std::string& path : logs) {
    const std::string log = ReadAll(path);
    EXPECT_NE(log.find("Task progress: 1.00"), std::string::npos) << path;
    EXPECT_EQ(log.find("Match ended: Impostors"), std::string::npos) << path;
    // A walk blocked by another player is tried again (the bot plans a new round), so a "Bot
    // cannot" line is not a failure by itself; the crew's win above is.
    if (log.find("Bot cannot") != std::string::npos) ++retried;
    if (log.find("Role: Crewmate") == std::string::npos) {
      EXPECT_NE(log.find("Bot has 0 tasks"), std::string::npos) << "the impostor's bot stays idle";
      continue;
    }
    ++crewmates;
    EXPECT_NE(log.find("Bot has 1 tasks"), std::string::npos) << path;
    EXPECT_NE(log.find("Bot solved wiring"), std::string::npos) << path;
    EXPECT_TRUE(std::regex_search(log, std::regex("Task done: [a-z0-9-]+ \\(1/1\\)"))) << path;
  }
  EXPECT_EQ(crewmates, kPlayers - 1);
  std::printf(
      "[ measure  ] four crewmates solved their wiring and the crew won everywhere %.1f s after the start (%d "
      "retried)\n",
      seconds, retried);
}

}  // namespace
