// Sabotage across processes: a room server of this test on 127.0.0.1 and four headless clients
// whose bots play the same script; the impostor's bot launches the critical sabotage (the others'
// refuse, being crewmates). Nobody repairs: every client ends the match for the impostors when
// its countdown runs out. Or the crewmates' bots walk to the two repair stations and solve them:
// the sabotage ends on every client and the match goes on past the countdown.
#include <regex>

#include "tests/e2e/ClientProcessTest.h"

namespace {

using namespace E2E;

constexpr int kPlayers = 4;  // three crewmates and one impostor

class SabotageE2ETest : public ClientProcessTest {
 protected:
  SabotageE2ETest() : ClientProcessTest("sabotage_e2e") {}

  // The ship with a shorter critical countdown, so a run takes seconds, not minutes.
  std::string ShipWithCountdown(int seconds) {
    std::string ship = ReadAll(SHIP_MAP_PATH);
    const std::regex countdown("\"countdown\": [0-9]+");
    EXPECT_TRUE(std::regex_search(ship, countdown));
    ship = std::regex_replace(ship, countdown, "\"countdown\": " + std::to_string(seconds));
    const std::string path = (dir / "ship.json").string();
    std::ofstream(path) << ship;
    return path;
  }

  void StartMatch(const std::string& script, const std::string& map) {
    const std::string file = (dir / "sabotage.bot").string();
    std::ofstream(file) << script;
    const std::vector<std::string> common{"--fast", "--fixed-dt", "0.0333", "--bot-script", file, "--map", map};
    std::vector<std::string> master{"--create",
                                    "--start-at",
                                    std::to_string(kPlayers),
                                    "--room-param",
                                    "CommonTasksCountParameter=0",
                                    "--room-param",
                                    "PlayerSpeedParameter=3"};
    master.insert(master.end(), common.begin(), common.end());
    logs.push_back(Launch("P0", master));
    std::string code;
    ASSERT_TRUE(WaitForRoomCode(logs[0], code)) << ReadAll(logs[0]);
    for (int i = 1; i < kPlayers; ++i) {
      std::vector<std::string> joiner{"--join", code};
      joiner.insert(joiner.end(), common.begin(), common.end());
      logs.push_back(Launch("P" + std::to_string(i), joiner));
    }
  }

  std::string Report() const {
    std::string out;
    for (const std::string& log : logs) {
      std::string text = ReadAll(log);
      if (text.size() > 4000) text = text.substr(text.size() - 4000);
      out += "---- " + log + "\n" + text;
    }
    return out;
  }
  bool Everyone(const std::string& needle) const {
    for (const std::string& log : logs)
      if (ReadAll(log).find(needle) == std::string::npos) return false;
    return true;
  }
  int Count(const std::string& needle) const {
    int n = 0;
    for (const std::string& log : logs) n += ReadAll(log).find(needle) != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<std::string> logs;
};

TEST_F(SabotageE2ETest, ACriticalSabotageNobodyRepairsEndsTheMatchForTheImpostorsEverywhere) {
  StartMatch("wait 1\nsabotage critical\nsay done\n", ShipWithCountdown(8));
  const auto started = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return Everyone("Sabotage reactor-meltdown launched"); }, std::chrono::seconds(90)))
      << Report();
  const auto launched = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return Everyone("Match ended: Impostors"); }, std::chrono::seconds(60))) << Report();
  EXPECT_EQ(Count("Bot sabotaged critical"), 1) << "only the impostor launches";
  EXPECT_EQ(Count("not an impostor"), kPlayers - 1);
  EXPECT_EQ(Count("Sabotage reactor-meltdown ran out"), kPlayers) << "each client ends it by its own countdown";
  EXPECT_EQ(Count("Match ended: Crewmates"), 0);
  std::printf("[ measure  ] launched %.1f s after the start; every client ended %.1f s after the launch\n",
              std::chrono::duration<double>(launched - started).count(),
              std::chrono::duration<double>(Clock::now() - launched).count());
}

TEST_F(SabotageE2ETest, TwoCrewmatesRepairTheCriticalSabotageInTimeAndTheMatchGoesOn) {
  // Each bot waits 50 s of its own game time after its part, past the 45 s countdown.
  StartMatch("wait 1\nsabotage critical\nrepair\nwait 50\nsay past\n", ShipWithCountdown(45));
  ASSERT_TRUE(WaitFor([&] { return Everyone("Sabotage reactor-meltdown launched"); }, std::chrono::seconds(90)))
      << Report();
  const auto launched = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return Everyone("Sabotage reactor-meltdown ended"); }, std::chrono::seconds(120)))
      << Report();
  const double repaired = std::chrono::duration<double>(Clock::now() - launched).count();
  // The repair stations open their own minigames (a code lock on the left, the reactor cells on the
  // right); the bots play whichever by pointer.
  EXPECT_GE(Count("Bot solved "), 2) << Report();
  EXPECT_EQ(Count("Bot repairs reactor-left"), 2) << "three crewmates share two stations by actor order";
  EXPECT_EQ(Count("Bot repairs reactor-right"), 1);
  // The countdown was halted: past its 45 s the match still runs everywhere.
  ASSERT_TRUE(WaitFor([&] { return Everyone("Bot says past"); }, std::chrono::seconds(150))) << Report();
  EXPECT_EQ(Count("Match ended"), 0) << Report();
  EXPECT_EQ(Count("ran out"), 0);
  std::printf("[ measure  ] the crew repaired the critical sabotage %.1f s after its launch\n", repaired);
}

TEST_F(SabotageE2ETest, AnImpostorVentsBetweenTwoLinkedVentsAndTheOthersSeeItReappear) {
  // Everyone walks to the admin vent; only the impostor gets in, moves to the navigation vent and
  // climbs out there; the crewmates watch the navigation vent.
  StartMatch("wait 1\ngoto vent-admin\nuse\nwait 1\nvent vent-navigation\nwait 2\nuse\nsay out\nsee vent-navigation\n",
             ShipWithCountdown(45));
  std::string impostor;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string log = ReadAll(logs[0]);
        std::smatch m;
        if (!std::regex_search(log, m, std::regex("Impostors: ([0-9]+)"))) return false;
        impostor = m[1];
        return true;
      },
      std::chrono::seconds(60)))
      << Report();
  ASSERT_TRUE(WaitFor([&] { return Count("Vent out at vent-navigation") == 1; }, std::chrono::seconds(120)))
      << Report();
  const std::string seen = "Bot sees " + impostor + " at vent-navigation";
  ASSERT_TRUE(WaitFor([&] { return Count(seen) == kPlayers - 1; }, std::chrono::seconds(60))) << Report();
  for (const std::string& path : logs) {
    const std::string log = ReadAll(path);
    if (log.find("Role: Impostor") == std::string::npos) {
      EXPECT_EQ(log.find("Vent in at"), std::string::npos) << "crewmates cannot enter: " << path;
      continue;
    }
    EXPECT_NE(log.find("Vent in at vent-admin"), std::string::npos);
    EXPECT_NE(log.find("Bot vented to vent-navigation"), std::string::npos);
    EXPECT_NE(log.find("Vent moved to vent-navigation"), std::string::npos);
  }
}

}  // namespace
