// The lobby's screens played by scripted pointer input in real client processes (headless,
// 1280 x 720): the master opens the room settings, raises the impostor count and closes them,
// both scripted players write in the chat, and the master starts the match once four are in.
// Every other client sees the new setting and both lines; all four start the match. The test
// reads the clients' log lines.
#include <cstdlib>

#include "tests/e2e/ClientProcessTest.h"

namespace {

using namespace E2E;

// Screen pixels (origin bottom-left) of the lobby's controls on a 1280 x 720 screen, whose canvas
// is 1920 x 1080 units (scale 2/3), from content/lobby's layout.
struct Point {
  int x, y;
};
constexpr Point kSettings{1187, 680};
constexpr Point kImpostorsPlus{867, 514};
constexpr Point kSettingsClose{903, 647};
constexpr Point kChat{1020, 680};
constexpr Point kChatInput{893, 73};
constexpr Point kChatSend{1180, 73};
constexpr Point kChatClose{1217, 603};
constexpr Point kStart{153, 60};

// A press and a release a few frames apart, as a finger does (the event system sees the press
// in one frame and the release over the same control in a later one).
std::string Click(double at, Point p) {
  const std::string where = " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  return std::to_string(at - 0.1) + " pointer move" + where + std::to_string(at) + " pointer down" + where +
         std::to_string(at + 0.1) + " pointer up" + where;
}

std::string Chat(double at, const std::string& text) {
  return Click(at, kChat) + Click(at + 0.5, kChatInput) + std::to_string(at + 0.8) + " text " + text + "\n" +
         Click(at + 1.1, kChatSend) + Click(at + 1.6, kChatClose);
}

class LobbyUiE2ETest : public ClientProcessTest {
 protected:
  LobbyUiE2ETest() : ClientProcessTest("lobby_ui_e2e") {}
};

TEST_F(LobbyUiE2ETest, TheMasterChangesASettingEveryoneSeesBothChatAndTheMasterStarts) {
  const std::string masterScript = (dir / "master.txt").string();
  std::ofstream(masterScript) << "# settings, one more impostor, closed; a line in the chat; start\n"
                              << Click(14.0, kSettings) << Click(14.6, kImpostorsPlus) << Click(15.2, kSettingsClose)
                              << Chat(16.0, "ready when you are") << Click(22.0, kStart);
  const std::string memberScript = (dir / "member.txt").string();
  std::ofstream(memberScript) << Chat(9.0, "hello from the second seat");
  const std::string master = Launch("P0", {"--create", "--input-script", masterScript});
  std::string code;
  ASSERT_TRUE(WaitForRoomCode(master, code)) << ReadAll(master);
  std::vector<std::string> logs{master};
  logs.push_back(Launch("P1", {"--join", code, "--input-script", memberScript}));
  // In the room before the others, so it is actor 2.
  ASSERT_TRUE(
      WaitFor([&] { return ReadAll(logs[1]).find("Joined room ") != std::string::npos; }, std::chrono::seconds(30)))
      << ReadAll(logs[1]);
  logs.push_back(Launch("P2", {"--join", code}));
  logs.push_back(Launch("P3", {"--join", code}));
  for (const std::string& log : logs)
    ASSERT_TRUE(WaitFor([&] { return ReadAll(log).find("Match started (4 players") != std::string::npos; },
                        std::chrono::seconds(90)))
        << log << "\n"
        << ReadAll(log);
  // The master's own actor is 1 and the second seat's 2 (they joined in that order).
  for (std::size_t i = 0; i < logs.size(); ++i) {
    SCOPED_TRACE(logs[i]);
    const std::string log = ReadAll(logs[i]);
    EXPECT_NE(log.find("Chat line from 1 ("), std::string::npos) << "the master's line never arrived";
    EXPECT_NE(log.find("Chat line from 2 ("), std::string::npos) << "the second seat's line never arrived";
    if (i == 0) continue;
    // The master's set with two impostors (grid index 1) reached every member.
    EXPECT_NE(log.find("Room settings from the master: 1,"), std::string::npos) << log;
  }
}

}  // namespace
