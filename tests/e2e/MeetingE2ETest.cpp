// Kills and meetings across processes: a room server of this test on 127.0.0.1 and four headless
// clients whose bots play the match (attack, report, vote, the emergency button). The master
// fixes the impostor (--impostors) so each client's script knows its part, and short room
// settings keep the cooldowns and the meeting brief. The test reads the clients' log lines.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/ClientProcessTest.h"

namespace {

using namespace E2E;

constexpr int kPlayers = 4;  // one impostor, three crewmates: the fewest a match allows

class MeetingE2ETest : public ClientProcessTest {
 protected:
  MeetingE2ETest() : ClientProcessTest("meeting_e2e") {}

  // Starts P0..P3 with their scripts (a player without one stands still); P0 creates the room,
  // names the impostor and starts the match once all four are in.
  void StartMatch(const std::string& impostor, const std::map<std::string, std::string>& scripts) {
    const std::vector<std::string> common{"--fast", "--fixed-dt", "0.0333"};
    for (int i = 0; i < kPlayers; ++i) {
      const std::string nickname = "P" + std::to_string(i);
      const auto found = scripts.find(nickname);
      const std::string path = (dir / (nickname + ".bot")).string();
      // Roles come a moment after the ship: the commands wait for them.
      std::ofstream(path) << "wait 0.5\n" << (found != scripts.end() ? found->second : "") << "say done\n";
      std::vector<std::string> args = common;
      args.insert(args.end(), {"--bot-script", path});
      if (i == 0) {
        args.insert(args.end(), {"--create", "--start-at", std::to_string(kPlayers), "--impostors", impostor});
        for (const char* p : {"KillCooldownParameter=10", "KillDistanceParameter=2.5", "VoteDelayParameter=0",
                              "VotingTimeParameter=15", "EmergencyCooldownParameter=0", "ConfirmEjectsParameter=false"})
          args.insert(args.end(), {"--room-param", p});
        logs.push_back(Launch(nickname, args));
        ASSERT_TRUE(WaitForRoomCode(logs[0], code)) << ReadAll(logs[0]);
        continue;
      }
      args.insert(args.end(), {"--join", code});
      logs.push_back(Launch(nickname, args));
    }
  }

  bool Everyone(const std::string& needle, std::chrono::seconds limit) {
    return WaitFor(
        [&] {
          for (const std::string& log : logs)
            if (ReadAll(log).find(needle) == std::string::npos) return false;
          return true;
        },
        limit);
  }
  static int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }
  std::string Report() const {
    std::string out;
    for (const std::string& log : logs) {
      std::string text = ReadAll(log);
      if (text.size() > 5000) text = text.substr(text.size() - 5000);
      out += "---- " + log + "\n" + text;
    }
    return out;
  }
  // Every client saw each line exactly once.
  void OnceEverywhere(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < logs.size(); ++i) {
      const std::string log = ReadAll(logs[i]);
      for (const std::string& line : lines) EXPECT_EQ(Count(log, line), 1) << "P" << i << ": " << line;
    }
  }

  std::vector<std::string> logs;
  std::string code;
};

TEST_F(MeetingE2ETest, AReportedKillEndsWithTheImpostorVotedOutAndTheCrewWinning) {
  const auto started = Clock::now();
  StartMatch("P1", {{"P1", "attack P2\nvote skip\n"}, {"P3", "report\nvote P1\n"}, {"P0", "vote P1\n"}});
  ASSERT_TRUE(Everyone("Match ended: Crewmates", std::chrono::seconds(150))) << Report();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  OnceEverywhere({"Role: ", "Killed: P2", "Meeting started by P3 (Report)", "Ejected: P1", "Match ended: "});
  EXPECT_NE(ReadAll(logs[1]).find("Bot killed P2"), std::string::npos) << Report();
  EXPECT_NE(ReadAll(logs[3]).find("Bot reported the body of P2"), std::string::npos) << Report();
  for (int voter : {0, 3}) EXPECT_NE(ReadAll(logs[voter]).find("Bot voted for P1"), std::string::npos) << voter;
  EXPECT_NE(ReadAll(logs[1]).find("Bot voted to skip"), std::string::npos);
  std::printf("[ measure  ] kill, report, meeting and ejection: the crew won everywhere %.1f s after the start\n",
              seconds);
}

TEST_F(MeetingE2ETest, TheImpostorKillsUntilTheImpostorsWin) {
  const auto started = Clock::now();
  // Three crewmates: the second kill leaves one, as many as the impostors.
  StartMatch("P2", {{"P2", "attack\nattack\n"}});
  ASSERT_TRUE(Everyone("Match ended: Impostors", std::chrono::seconds(150))) << Report();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  OnceEverywhere({"Match ended: "});
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const std::string log = ReadAll(logs[i]);
    EXPECT_EQ(Count(log, "Killed: "), 2) << "P" << i;
    EXPECT_EQ(Count(log, "Meeting started by "), 0) << "P" << i;
  }
  EXPECT_EQ(Count(ReadAll(logs[2]), "Bot killed "), 2) << Report();
  std::printf("[ measure  ] two kills after the cooldowns: the impostors won everywhere %.1f s after the start\n",
              seconds);
}

TEST_F(MeetingE2ETest, TheEmergencyButtonOpensAMeetingOnEveryClient) {
  StartMatch("P3",
             {{"P2", "emergency\nvote skip\n"}, {"P0", "vote skip\n"}, {"P1", "vote skip\n"}, {"P3", "vote skip\n"}});
  ASSERT_TRUE(Everyone("Ejected: nobody", std::chrono::seconds(120))) << Report();
  OnceEverywhere({"Meeting started by P2 (Emergency)", "Ejected: nobody"});
  // The caller walked to the button, used it and pressed the button in its minigame.
  const std::string caller = ReadAll(logs[2]);
  for (const char* line : {"Bot reached emergency-button", "Bot pressed Use", "Activate ", "Complete ",
                           "Bot called a meeting", "Bot voted to skip"})
    EXPECT_NE(caller.find(line), std::string::npos) << line << "\n" << Report();
  EXPECT_EQ(caller.find("Bot cannot"), std::string::npos) << Report();
  for (const std::string& log : logs) EXPECT_EQ(ReadAll(log).find("Match ended: "), std::string::npos) << log;
}

}  // namespace
