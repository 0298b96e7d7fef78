// A bot drives a real client across the ship: four client processes against a room server of
// this test on 127.0.0.1; the first creates the room, starts the match with --start-at 4 and
// plays a bot script at --fast with a fixed frame. The test reads the clients' log lines.
// With BOT_SCREENSHOT_DIR set (tests/e2e/ship_screenshots.sh) the master runs in a window of
// BOT_SCREEN_SIZE (960x540 by default) and its bot writes ship-*.png there on the way.
#include <cstdlib>
#include <regex>

#include "tests/e2e/ClientProcessTest.h"

namespace {

using namespace E2E;

constexpr int kPlayers = 4;  // the fewest that one impostor needs

class BotE2ETest : public ClientProcessTest {
 protected:
  BotE2ETest() : ClientProcessTest("bot_e2e") {}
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
  // The master stays a crewmate: an impostor's "Use" beside the wiring would climb into the vent.
  std::vector<std::string> masterArgs{"--create",    "--start-at", std::to_string(kPlayers), "--fast",
                                      "--fixed-dt",  "0.0333",     "--bot-script",           script,
                                      "--impostors", "P1"};
  if (shots != nullptr) masterArgs.insert(masterArgs.end(), {"--size", shape});
  const std::string master = Launch("P0", masterArgs, shots != nullptr);
  std::string code;
  ASSERT_TRUE(WaitForRoomCode(master, code)) << ReadAll(master);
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
