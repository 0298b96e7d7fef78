// The crew wins by its tasks across processes: a room server of this test on 127.0.0.1 and five
// headless clients with one task each (--room-param); every client's bot walks to each of its
// stations, uses it and solves its minigame with pointer events through the minigame's camera (the
// impostor's bot has no tasks and stands idle). The test reads the clients' log lines.
#include <cstdlib>
#include <regex>

#include "tests/e2e/ClientProcessTest.h"

namespace {

using namespace E2E;

constexpr int kPlayers = 5;  // four crewmates and one impostor

class TasksE2ETest : public ClientProcessTest {
 protected:
  TasksE2ETest() : ClientProcessTest("tasks_e2e") {}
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
  ASSERT_TRUE(WaitForRoomCode(logs[0], code)) << ReadAll(logs[0]);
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
    // Whichever minigame the task's station drew, the bot played it by pointer.
    EXPECT_TRUE(std::regex_search(log, std::regex("Bot solved [a-z ]+\\n"))) << path;
    EXPECT_TRUE(std::regex_search(log, std::regex("Task done: [a-z0-9-]+ \\(1/1\\)"))) << path;
  }
  EXPECT_EQ(crewmates, kPlayers - 1);
  std::printf(
      "[ measure  ] four crewmates solved their minigames and the crew won everywhere %.1f s after the start (%d "
      "retried)\n",
      seconds, retried);
}

}  // namespace
