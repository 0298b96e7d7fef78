// stowaway-bot: fills a room with headless bot clients, one process each, and ends with them.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "apps/stowaway-bot/BotLaunchOptions.h"
#include "apps/stowaway-bot/ChildProcesses.h"

namespace fs = std::filesystem;

namespace {

// The handler does no more than store the number, because little else is allowed inside a signal
// handler. The wait loop in main polls it.
volatile sig_atomic_t g_signal = 0;

void OnSignal(int signal) {
  g_signal = signal;
}

// The client binary: as given, else beside this binary (an install), else in the build tree.
std::string FindClient(const std::string& given) {
  // A given path is returned unchecked; main tests that it can be executed.
  if (!given.empty()) return given;
  std::error_code ec;
  // The link names the real executable, whatever the working directory or the way it was started.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // For /opt/bin/stowaway-bot this tries /opt/bin/stowaway, then /opt/stowaway/stowaway.
  for (const fs::path& candidate :
       {self.parent_path() / "stowaway", self.parent_path() / ".." / "stowaway" / "stowaway"})
    if (access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  App::BotLaunch::BotLaunchOptions options;
  const App::BotLaunch::ParseResult parsed = App::BotLaunch::ParseBotLaunchOptions(argc, argv, options);
  if (!parsed.ok) {
    std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), App::BotLaunch::BotLaunchUsage().c_str());
    // Exit code 2 means nothing was started because of the flags or the client path; 1 is for
    // failures after that.
    return 2;
  }
  if (options.help) {
    std::printf("%s", App::BotLaunch::BotLaunchUsage().c_str());
    return 0;
  }
  const std::string client = FindClient(options.clientPath);
  if (client.empty() || access(client.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no client binary%s%s; name it with --client PATH\n", client.empty() ? "" : " at ",
                 client.c_str());
    return 2;
  }
  // The chosen seed is printed below, so a run can be repeated with --seed.
  if (!options.seedGiven) options.seed = std::random_device{}();

  // One data folder per bot so their settings never collide.
  bool scratch = false;
  fs::path dataRoot = options.dataDir;
  if (dataRoot.empty()) {
    std::string pattern = (fs::temp_directory_path() / "stowaway-bot-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("stowaway-bot: scratch folder");
      return 1;
    }
    dataRoot = pattern;
    scratch = true;
  }

  // Installed before the first bot starts, so a signal that arrives during start-up is kept in
  // g_signal until the wait loop passes it on.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Bots make no sound; an audio device per bot would only fail or fight over the card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::printf("stowaway-bot: %d bots for room %s on %s, seed %llu\n", options.count, options.joinCode.c_str(),
              options.server.c_str(), static_cast<unsigned long long>(options.seed));
  std::fflush(stdout);
  int exitCode = 0;
  {
    // The inner block makes the destructor kill and reap leftovers before the scratch folder is
    // removed below.
    App::ChildProcesses children;
    for (const std::string& nickname : App::BotLaunch::BotNicknames(options.seed, options.count)) {
      const fs::path data = dataRoot / nickname;
      std::error_code ec;
      fs::create_directories(data, ec);
      std::vector<std::string> args{client,           "--headless", "--server", options.server, "--join",
                                    options.joinCode, "--nickname", nickname,   "--data-dir",   data.string()};
      if (!options.botScript.empty()) args.insert(args.end(), {"--bot-script", options.botScript});
      args.insert(args.end(), options.clientArgs.begin(), options.clientArgs.end());
      std::string error;
      const pid_t pid = children.Start(args, error);
      if (pid < 0) {
        std::fprintf(stderr, "stowaway-bot: cannot start %s: %s\n", nickname.c_str(), error.c_str());
        // The bots already started are asked to end, and the loop below still waits for them.
        // Their death by this SIGTERM does not count as a failure, so the exit code is set by
        // hand.
        children.Signal(SIGTERM);
        exitCode = 1;
        break;
      }
      std::printf("Bot %s started, pid %d\n", nickname.c_str(), static_cast<int>(pid));
      std::fflush(stdout);
    }
    int forwarded = 0;
    while (children.Reap() > 0) {
      const int signal = g_signal;
      // Each signal is passed on once in a row: a second Ctrl-C is not repeated, but a SIGTERM
      // after it still goes through.
      if (signal != 0 && signal != forwarded) {
        std::printf("stowaway-bot: passing signal %d on to the bots\n", signal);
        std::fflush(stdout);
        children.Signal(signal);
        forwarded = signal;
        g_signal = 0;
      }
      for (const App::ChildProcesses::Ended& ended : children.TakeEnded())
        std::printf("Bot pid %d ended, code %d\n", static_cast<int>(ended.pid), ended.exitCode);
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The loop ends as soon as Reap returns 0, before printing what that last call collected, so
    // the final bots are reported here.
    for (const App::ChildProcesses::Ended& ended : children.TakeEnded())
      std::printf("Bot pid %d ended, code %d\n", static_cast<int>(ended.pid), ended.exitCode);
    if (!children.AllSucceeded()) exitCode = 1;
  }
  // Only the folder made here is deleted; one named with --data-dir keeps its contents.
  if (scratch) {
    std::error_code ec;
    fs::remove_all(dataRoot, ec);
  }
  std::printf("stowaway-bot: all bots ended%s\n", exitCode == 0 ? "" : ", some failed");
  return exitCode;
}
