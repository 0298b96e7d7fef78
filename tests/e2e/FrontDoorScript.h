#pragma once
// Input scripts of a person at the front door, for end-to-end runs of real clients
// (`--input-script`): each step names the on-screen element it presses ("@Name"), so it waits
// for it to appear instead of guessing times. Steps chain; later suites add their own (colours,
// chat, settings, the start) after these.
//
//   FrontDoorScript s;
//   s.AcceptConsent().TypeNickname("Nova").Play();
//   std::ofstream(path) << s.text();
#include <string>

namespace E2E {

class FrontDoorScript {
 public:
  // A line as the input script reads it, "+<seconds> <event>" after the previous one.
  FrontDoorScript& Then(const std::string& event, double afterSeconds = 0.3) {
    text_ += "+" + std::to_string(afterSeconds) + " " + event + "\n";
    return *this;
  }
  FrontDoorScript& Click(const std::string& element, double afterSeconds = 0.3) {
    return Then("pointer click @" + element, afterSeconds);
  }
  FrontDoorScript& WaitFor(const std::string& element) { return Then("wait @" + element, 0.0); }
  // A PNG of the screen as it is now (windowed runs), half a second after the previous step.
  FrontDoorScript& Screenshot(const std::string& file) { return Then("screenshot " + file, 0.5); }

  // The consent window of a first launch; the menu follows.
  FrontDoorScript& AcceptConsent() { return WaitFor("Accept").Click("Accept").WaitFor("NicknameInput"); }
  // Replaces the default name in the play page's field and ends the edit.
  FrontDoorScript& TypeNickname(const std::string& name) {
    Click("NicknameInput");
    Then("key down LeftControl", 0.2).Then("key press A", 0.05).Then("key up LeftControl", 0.05);
    return Then("text " + name, 0.1).Then("key press Return", 0.2);
  }
  // Play: join any open room or create one (waits until the client is in the service's lobby).
  FrontDoorScript& Play() { return WaitFor("PlayIcon").Click("PlayButton"); }
  FrontDoorScript& OpenPage(const std::string& page) { return Click("Tab " + page); }
  // The friends page: type a code and join.
  FrontDoorScript& JoinByCode(const std::string& code) {
    OpenPage("Friends").WaitFor("CodeInput").Click("CodeInput");
    Then("key down LeftControl", 0.2).Then("key press A", 0.05).Then("key up LeftControl", 0.05);
    return Then("text " + code, 0.1).Click("JoinButton");
  }
  // The lobby scene shows the room code.
  FrontDoorScript& InLobby() { return WaitFor("RoomCode"); }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace E2E
