#pragma once
// Shared by the end-to-end suites that play through real client processes: a room server of the
// test on 127.0.0.1, a scratch folder per run, clients spawned with their output in one log file
// each, and a teardown that ends every client (SIGTERM, then SIGKILL after ten seconds).
// STOWAWAY_CLIENT_PATH names the client binary (set by tests/e2e/CMakeLists.txt).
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/server/EmbeddedServer.h"

extern char** environ;

namespace E2E {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ClientProcessTest : public ::testing::Test {
 protected:
  explicit ClientProcessTest(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    Service::ServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    ASSERT_TRUE(server.Start(settings));
    dir = fs::path(::testing::TempDir()) / (folder_ + "_" + std::to_string(::getpid()));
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

  // Starts a client under its nickname with its own data folder; returns its log file. Without
  // `nicknameFlag` the name only names the files, and the player types a nickname in the menu.
  std::string Launch(const std::string& nickname, std::vector<std::string> extra, bool windowed = false,
                     bool nicknameFlag = true) {
    const std::string log = (dir / (nickname + ".log")).string();
    const std::string data = (dir / nickname).string();
    fs::create_directories(data);
    std::vector<std::string> args{STOWAWAY_CLIENT_PATH, "--server", "127.0.0.1:" + std::to_string(server.Port()),
                                  "--data-dir", data};
    if (nicknameFlag) args.insert(args.end(), {"--nickname", nickname});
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

  // Waits for the client writing `log` to join a room and reads the room's code from its log line.
  static bool WaitForRoomCode(const std::string& log, std::string& code,
                              std::chrono::seconds limit = std::chrono::seconds(30)) {
    return WaitFor(
        [&] {
          const std::string text = ReadAll(log);
          const std::size_t at = text.find("Joined room ");
          if (at == std::string::npos || text.size() < at + 18) return false;
          code = text.substr(at + 12, 6);
          return true;
        },
        limit);
  }

  Service::EmbeddedServer server;
  fs::path dir;
  std::vector<pid_t> pids;

 private:
  std::string folder_;
};

}  // namespace E2E
