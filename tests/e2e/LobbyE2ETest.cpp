// Three headless game clients in one room on a room server of this test (127.0.0.1, ephemeral
// port): the first creates the room, the others join it by its code; the first walks by script.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/server/EmbeddedServer.h"

extern char** environ;

namespace {

struct Seen {
  int colour = -1;
  double x = 0, y = 0, z = 0;
  std::string nickname;
};
struct Frame {
  double wall = 0;
  int localActor = 0;
  std::map<int, Seen> characters;
};
struct Report {
  std::string room;
  std::vector<Frame> frames;
};

Report ReadReport(const std::string& path) {
  Report report;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "room") {
      words >> report.room;
    } else if (kind == "frame") {
      Frame frame;
      std::size_t count = 0;
      if (!(words >> frame.wall >> frame.localActor >> count)) continue;
      bool ok = true;
      for (std::size_t i = 0; i < count && ok; ++i) {
        int owner = 0;
        Seen seen;
        ok = static_cast<bool>(words >> owner >> seen.colour >> seen.x >> seen.y >> seen.z >> seen.nickname);
        if (ok) frame.characters[owner] = seen;
      }
      if (ok) report.frames.push_back(frame);  // a line cut short by the end of the run is skipped
    }
  }
  return report;
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Waits for a child; kills it after the deadline. Returns its exit code (-1 when killed).
int WaitFor(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

double Distance(const Seen& a, const Seen& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(LobbyE2ETest, ThreeClientsMeetInOneRoomAndSeeTheFirstWalk) {
  Service::EmbeddedServer server;
  Service::ServerSettings settings;
  settings.bindAddress = "127.0.0.1";
  settings.port = 0;
  ASSERT_TRUE(server.Start(settings));
  const std::string address = "127.0.0.1:" + std::to_string(server.Port());
  const std::string dir = ::testing::TempDir();
  const std::string script = dir + "lobby_e2e_walk.txt";
  {
    // Walk for 1.5 s once everyone has had time to arrive, then stop: left on the joystick leads
    // away from the table (landscape) or round it (portrait) from the first seat.
    std::ofstream out(script);
    out << "5.0 key down A\n6.5 key up A\n";
  }
  const char* nicknames[] = {"Ann", "Bob", "Cy"};
  std::vector<std::string> reports;
  for (const char* n : nicknames) reports.push_back(dir + "lobby_e2e_" + n + ".txt");
  for (const std::string& r : reports) std::remove(r.c_str());

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<pid_t> pids;
  std::vector<std::string> first{LOBBY_CLIENT_PATH, "--server", address,    "--nickname", nicknames[0], "--create",
                                 "--input-script",  script,     "--report", reports[0],   "--seconds",  "10"};
  // With LOBBY_SCREENSHOT=FILE (and LOBBY_SCREEN_SIZE=WxH) the first client opens a window and
  // writes a frame after the walk: run under xvfb-run (tests/e2e/lobby_screenshots.sh).
  if (const char* shot = std::getenv("LOBBY_SCREENSHOT"); shot != nullptr && *shot != 0) {
    const char* size = std::getenv("LOBBY_SCREEN_SIZE");
    first.insert(first.end(), {"--window", "--size", size != nullptr ? size : "1280x720", "--screenshot", shot,
                               "--screenshot-frame", "500"});
  }
  pids.push_back(Spawn(first));
  ASSERT_GT(pids[0], 0);
  std::string room;
  while (room.empty() && std::chrono::steady_clock::now() < deadline) {
    room = ReadReport(reports[0]).room;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(room.size(), 6u) << "the first client never reported its room";
  for (int i = 1; i < 3; ++i) {
    pids.push_back(Spawn({LOBBY_CLIENT_PATH, "--server", address, "--nickname", nicknames[i], "--join", room,
                          "--report", reports[static_cast<std::size_t>(i)], "--seconds", "9"}));
    ASSERT_GT(pids.back(), 0);
  }
  for (pid_t pid : pids) EXPECT_EQ(WaitFor(pid, deadline), 0);
  server.Stop();

  std::vector<Report> seen;
  for (const std::string& r : reports) seen.push_back(ReadReport(r));
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_FALSE(seen[i].frames.empty()) << nicknames[i];

  // The walker's own copy: where it stopped, and when.
  const int walker = seen[0].frames.back().localActor;
  ASSERT_TRUE(seen[0].frames.back().characters.count(walker)) << "the first client has no character";
  const Seen final = seen[0].frames.back().characters.at(walker);
  const Seen start =
      seen[0].frames.front().characters.count(walker) ? seen[0].frames.front().characters.at(walker) : final;
  double stopped = 0;
  for (auto it = seen[0].frames.rbegin(); it != seen[0].frames.rend(); ++it) {
    if (!it->characters.count(walker) || Distance(it->characters.at(walker), final) > 0.005) break;
    stopped = it->wall;
  }
  bool walked = false;
  for (const Frame& f : seen[0].frames)
    if (f.characters.count(walker) && Distance(f.characters.at(walker), final) > 1.0) walked = true;
  EXPECT_TRUE(walked) << "the first client's character never walked (from " << start.x << "," << start.z << ")";

  // Everyone ends with three characters, three distinct colours and the right nicknames.
  std::map<int, std::string> nicknameOf;
  for (std::size_t i = 0; i < seen.size(); ++i) nicknameOf[seen[i].frames.back().localActor] = nicknames[i];
  // A moment when all three still run (the joiners quit first and are then gone for the walker).
  const double settled = stopped + 1.0;
  auto at = [settled](const Report& r) -> const Frame& {
    const Frame* found = &r.frames.front();
    for (const Frame& f : r.frames)
      if (f.wall <= settled) found = &f;
    return *found;
  };
  ASSERT_EQ(nicknameOf.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Frame& last = at(seen[i]);
    ASSERT_EQ(last.characters.size(), 3u) << nicknames[i];
    std::set<int> colours;
    for (const auto& [owner, character] : last.characters) {
      EXPECT_GE(character.colour, 0) << nicknames[i] << " sees no colour on " << owner;
      colours.insert(character.colour);
      EXPECT_EQ(character.nickname, nicknameOf[owner]) << nicknames[i] << " names " << owner;
    }
    EXPECT_EQ(colours.size(), 3u) << nicknames[i];
  }

  // Every other client sees it arrive within 0.1 of that spot within 0.5 s of the stop.
  for (std::size_t i = 1; i < seen.size(); ++i) {
    double arrived = -1;
    for (const Frame& f : seen[i].frames) {
      if (f.wall < stopped - 1.0 || !f.characters.count(walker)) continue;
      if (Distance(f.characters.at(walker), final) <= 0.1) {
        if (arrived < 0) arrived = f.wall;
      } else {
        arrived = -1;  // it must stay there
      }
    }
    ASSERT_GE(arrived, 0) << nicknames[i] << " never saw the walker arrive";
    EXPECT_LE(arrived - stopped, 0.5) << nicknames[i];
    std::printf("%s saw the walker arrive %.3f s after it stopped\n", nicknames[i], arrived - stopped);
  }
}

}  // namespace
