// The menu against a real room server on 127.0.0.1: joining by a typed code, and each refusal
// shown on the menu's message line (unknown code, full room, started match), with the next try
// possible at once; Play joins or creates a room.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "src/menu/HostPanel.h"
#include "src/menu/MenuTabsManager.h"
#include "src/menu/RoomEntryStatus.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using UI::Menu::FriendsPanel;
using UI::Menu::MenuTabsManager;
using UI::Menu::PlayButton;
using UI::Menu::RoomEntryStatus;

// Puts the menu on the friends' page before each test. The tests then work through the same input
// field and buttons a player uses, while raw clients supply the rooms to be refused by or to join.
class JoinErrorsTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // The menu's tab manager may not exist on the first frame, and the page can be selected only
    // once it does.
    ASSERT_TRUE(StepUntil([] { return MenuTabsManager::Instance() != nullptr; }, 100));
    MenuTabsManager::Instance()->SelectPage(2);
    Step();
    friends = Engine::FindObjectOfType<FriendsPanel>(true);
    status = Engine::FindObjectOfType<RoomEntryStatus>(true);
    ASSERT_NE(friends, nullptr);
    ASSERT_NE(status, nullptr);
  }
  // Types the code and joins as a player would; true once the attempt has ended.
  bool TypeAndJoin(const std::string& typed) {
    friends->codeInput->set_text(typed);
    friends->joinButton->Press();
    // The limit of 100 steps is part of the test: a refusal that left the controller busy for
    // longer would return false.
    return StepUntil([this] { return !controller->RoomConnectionInProgress(); }, 100);
  }
  // Opens a room with a raw client as its host and waits until that client is inside, so the game
  // client never tries a room that is still being created.
  Service::Client& RoomOf(const std::string& nickname, const std::string& room, int maxPlayers) {
    Service::Client& host = AddClient(nickname);
    Service::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.props["ic"] = Service::Value(1);
    options.publishUserId = true;
    // These checks cannot be ASSERTs, because the test framework allows those only in functions
    // that return void.
    EXPECT_TRUE(host.CreateRoom(room, options));
    EXPECT_TRUE(StepUntil([&] { return host.InRoom(); }, 300));
    return host;
  }

  FriendsPanel* friends = nullptr;
  RoomEntryStatus* status = nullptr;
};

TEST_F(JoinErrorsTest, EachRefusalIsShownAndTheNextTryIsPossibleAtOnce) {
  ASSERT_TRUE(TypeAndJoin(" zz zz22 ")) << "a refused join must not hold the controller for its whole wait";
  EXPECT_EQ(status->shown(), "No room has the code ZZZZ22");
  EXPECT_EQ(friends->codeInput->text(), "ZZZZ22");

  // With one place in the room the host already fills it.
  RoomOf("Alone", "FULL22", 1);
  ASSERT_TRUE(TypeAndJoin("full22"));
  EXPECT_EQ(status->shown(), "Room FULL22 is full");

  // Ten places with one taken rule out a full room, so closing it is the only reason left for the
  // refusal.
  Service::Client& started = RoomOf("Busy", "BUSY22", 10);
  started.SetRoomOpen(false);  // what the master does when the match starts
  // The closing has to reach the server before the game client tries to join.
  Step(20);
  ASSERT_TRUE(TypeAndJoin("BUSY22"));
  EXPECT_EQ(status->shown(), "The match in room BUSY22 has already started");
  EXPECT_FALSE(Networking::Network::InRoom());
  // Counts by the common start of the messages, one for each of the three refusals. More are
  // allowed, as the menu may report other things meanwhile.
  EXPECT_GE(log->Count(Engine::LogType::Message, "Menu message: "), 3);
}

TEST_F(JoinErrorsTest, AFriendJoinsByTypingTheCodeOfAPrivateRoom) {
  RoomOf("Friend", "PALS23", 10);
  // A whole join link is typed instead of a bare code. Its last part, pals23, is taken and put in
  // capitals to give PALS23.
  friends->codeInput->set_text("https://stowaway.example/join/pals23");
  friends->joinButton->Press();
  // Waits for the lobby state, since the end of the attempt alone would not tell success from
  // refusal.
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Lobby; }, 600));
  EXPECT_EQ(Networking::Network::RoomName(), "PALS23");
}

TEST_F(JoinErrorsTest, APrivateRoomIsNotFoundByPlay) {
  friends->createButton->Press();
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Lobby; }, 600));
  const std::string privateRoom = Networking::Network::RoomName();
  Service::Client& other = AddClient("Stranger");
  // The random join is made directly by a raw client, because the game client is already in the
  // room it created.
  Service::JoinRandomOptions random;
  random.expectedProps["ic"] = Service::Value(1);
  other.JoinRandomRoom(random);
  Step(60);
  EXPECT_FALSE(other.InRoom()) << "a friends' room is hidden from random joins";
  // The same client gets in by name, which shows that the room existed and had a place, so the
  // earlier miss came from its being hidden.
  EXPECT_TRUE(other.JoinRoom(privateRoom));
  EXPECT_TRUE(StepUntil([&] { return other.InRoom(); }, 300)) << "its code still opens it";
}

TEST_F(JoinErrorsTest, PlayIsReadyInTheLobbyAndJoinsOrCreatesARoom) {
  MenuTabsManager::Instance()->SelectPage(1);
  Step();
  auto* play = Engine::FindObjectOfType<PlayButton>(true);
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play->waiting());
  EXPECT_TRUE(play->button->interactable());
  play->button->Press();
  // Checked with no step after the press: the button must lock within the press itself, or a
  // second press in the same frame could start another attempt.
  EXPECT_FALSE(play->button->interactable()) << "one attempt at a time";
  // Joining an existing room and creating a new one both end in the lobby state, so the test holds
  // whichever happens.
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Lobby; }, 600));
}

}  // namespace
}  // namespace Gameplay::Test
