// The front door with real client processes driven by scripted pointer and key input: a
// first-time player accepts the consent, types a nickname and hosts with Play; a second one
// accepts, types a nickname, and joins by typing the first one's room code. Both reach the lobby.
// Windows open on the X display when there is one (tests/e2e/frontdoor_screenshots.sh runs it
// under Xvfb and writes a PNG of every screen), else on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ClientProcessTest.h"
#include "FrontDoorScript.h"

namespace E2E {
namespace {

std::string LineAfter(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t begin = at + marker.size();
  return text.substr(begin, text.find_first_of(" \n", begin) - begin);
}

class FrontDoorE2ETest : public ClientProcessTest {
 protected:
  FrontDoorE2ETest() : ClientProcessTest("frontdoor_e2e") {}
  void SetUp() override {
    ClientProcessTest::SetUp();
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* shots = std::getenv("FRONTDOOR_SCREENSHOTS");
    shotDir = shots != nullptr ? shots : "";
    const char* size = std::getenv("FRONTDOOR_SCREEN_SIZE");
    screenSize = size != nullptr && *size != 0 ? size : "540x960";
  }
  // A client of a person: no room flag, no nickname flag, a window, the script.
  std::string Start(const std::string& name, const FrontDoorScript& script) {
    const std::string path = (dir / (name + ".input")).string();
    std::ofstream(path) << script.text();
    return Launch(name, {"--size", screenSize, "--input-script", path}, true, false);
  }
  std::string Shot(const std::string& screen) const {
    return shotDir.empty() ? std::string() : shotDir + "/frontdoor-" + screen + ".png";
  }
  // Adds a screenshot step when screenshots were asked for.
  void MaybeShoot(FrontDoorScript& script, const std::string& screen) const {
    if (!shotDir.empty()) script.Screenshot(Shot(screen));
  }
  static bool Saved(const fs::path& data, const std::string& file, const std::string& needle) {
    return ReadAll((data / file).string()).find(needle) != std::string::npos;
  }

  std::string shotDir;
  std::string screenSize;
};

TEST_F(FrontDoorE2ETest, AFirstTimePlayerHostsAndASecondJoinsByTypingTheCode) {
  FrontDoorScript host;
  host.WaitFor("Accept");
  MaybeShoot(host, "consent");
  host.AcceptConsent().TypeNickname("Nova");
  MaybeShoot(host, "play");
  if (!shotDir.empty()) {
    // Every screen of the menu on the way, then back to the play page.
    host.OpenPage("Settings").WaitFor("SoundContent");
    MaybeShoot(host, "settings-sound");
    host.Click("ProfileTab").WaitFor("ProfileContent");
    MaybeShoot(host, "settings-profile");
    host.Click("OpenLanguages").Then("wait @Norwegian", 0.3);
    MaybeShoot(host, "settings-languages");
    host.Click("German").Click("AboutTab").WaitFor("AboutContent");
    MaybeShoot(host, "settings-about");
    host.OpenPage("Friends").WaitFor("CodeInput").Click("CodeInput").Then("text qwert1", 0.2).Click("JoinButton");
    MaybeShoot(host, "friends-refused");
    host.OpenPage("Play");
  }
  host.Play().InLobby();
  MaybeShoot(host, "lobby");
  const std::string hostLog = Start("host", host);

  std::string code;
  ASSERT_TRUE(WaitFor(
      [&] {
        code = LineAfter(ReadAll(hostLog), "Joined room ");
        return code.size() == 6;
      },
      std::chrono::seconds(90)))
      << "the host never reached a room:\n"
      << ReadAll(hostLog);
  const std::string hostText = ReadAll(hostLog);
  EXPECT_NE(hostText.find("Consent window shown"), std::string::npos);
  EXPECT_NE(hostText.find("Consent accepted"), std::string::npos);
  EXPECT_NE(hostText.find("Analytics started: session"), std::string::npos);

  FrontDoorScript guest;
  guest.AcceptConsent().TypeNickname("Orion").JoinByCode(code).InLobby();
  const std::string guestLog = Start("guest", guest);
  ASSERT_TRUE(WaitFor([&] { return ReadAll(guestLog).find("Joined room " + code) != std::string::npos; },
                      std::chrono::seconds(90)))
      << "the guest never joined " << code << ":\n"
      << ReadAll(guestLog);
  for (const std::string& log : {hostLog, guestLog}) {
    EXPECT_TRUE(WaitFor([&] { return ReadAll(log).find("Input script: found RoomCode") != std::string::npos; },
                        std::chrono::seconds(30)))
        << "no lobby with its room code:\n"
        << ReadAll(log);
    EXPECT_NE(ReadAll(log).find("Loading scene Lobby"), std::string::npos);
  }
  EXPECT_TRUE(Saved(dir / "host", "gameSettings.json", "\"Nova\"")) << "the typed nickname is saved";
  EXPECT_TRUE(Saved(dir / "guest", "gameSettings.json", "\"Orion\""));
  EXPECT_TRUE(Saved(dir / "guest", "prefs.json", "\"GDPRAccepted\""));
  if (!shotDir.empty()) {
    EXPECT_TRUE(WaitFor([&] { return ReadAll(hostLog).find("frontdoor-lobby.png") != std::string::npos; },
                        std::chrono::seconds(20)));
    EXPECT_NE(ReadAll(hostLog).find("Menu message: Room codes have no 1"), std::string::npos);
  }
}

}  // namespace
}  // namespace E2E
