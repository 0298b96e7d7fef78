// The room's chat against a real server: what is shown of any text, who may write what, the
// history a late joiner gets, the pace on both sides, the window, its lines and the button's mark.
#include <gtest/gtest.h>

#include <string>

#include "content/lobby/ChatInterface.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/characters/DeathAbility.h"
#include "src/match/ChatLobbyAbility.h"
#include "src/match/ChatText.h"
#include "src/screens/lobby/ChatButton.h"
#include "src/screens/lobby/ChatMessageView.h"
#include "src/screens/lobby/ChatPanel.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::ChatLimits;
using Networking::ChatLobbyAbility;
using Networking::CleanChatText;
using Networking::Network;
using Networking::Utf8Length;
using namespace UI::Lobby;

TEST(ChatTextTest, AnyTextIsShownSafely) {
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {"plain", "hello", "hello"},
      {"accents and emoji kept", "caf\xC3\xA9 \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xF0\x9F\x9A\x80"},
      {"a lone continuation byte", "a\x80z", "a" + replacement + "z"},
      {"a cut sequence at the end", "ab\xE2\x82", "ab" + replacement + replacement},
      {"an overlong slash", "\xC0\xAF", replacement + replacement},
      {"a surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
      {"past the last code point", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"line breaks and tabs become one space", "one\r\n\ttwo\nthree", "one two three"},
      {"control characters go", std::string("be\x07l\x1Bl\x7F", 8) + std::string("\0x", 2), "bellx"},
      {"C1 controls go",
       "a\xC2\x85\xC2\x9B"
       "b",
       "ab"},
      {"direction overrides go",
       "abc\xE2\x80\xAE"
       "def\xE2\x81\xA6",
       "abcdef"},
      {"ends trimmed, runs collapsed", "   many     spaces   ", "many spaces"},
      {"only blanks", " \t\r\n ", ""},
      {"only controls", "\x01\x02\x03", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(CleanChatText(k.raw), k.shown);
  }
  // A very long line stops at the limit, on a character boundary.
  std::string longLine;
  for (int i = 0; i < 500; ++i) longLine += "\xC3\xA9";
  const std::string cut = CleanChatText(longLine);
  EXPECT_EQ(Utf8Length(cut), ChatLimits::kMaxCharacters);
  EXPECT_EQ(cut.size(), ChatLimits::kMaxCharacters * 2);
  EXPECT_EQ(CleanChatText(std::string(100000, 'x')).size(), ChatLimits::kMaxCharacters);
}

class ChatTest : public MatchFixture {
 protected:
  ChatLobbyAbility* Chat() const { return lobby->GetAbility<ChatLobbyAbility>(); }
  // A raw client's line as the game sends it (through the server, buffered).
  static void Say(Service::Client& c, const std::string& text, int claimed = 0, bool dead = false) {
    c.Rpc(kLobbyView, "ReceiveChatMessage", Service::RpcTarget::AllBufferedViaServer,
          {Service::Value(claimed != 0 ? claimed : c.LocalActor()), Service::Value(text), Service::Value(dead)});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : Chat()->ChatMessages()) out.push_back(m.message);
    return out;
  }
  Service::Client& JoinCode(const std::string& nickname, const std::string& room) {
    Service::Client& c = AddClient(nickname);
    EXPECT_TRUE(c.JoinRoom(room));
    EXPECT_TRUE(StepUntil([&] { return c.InRoom(); }, 300)) << nickname << " could not join " << room;
    return c;
  }
  ChatPanel* Panel() { return Engine::FindObjectOfType<ChatPanel>(true); }
  ChatButton* Button() { return Engine::FindObjectOfType<ChatButton>(true); }
};

TEST_F(ChatTest, ALateJoinerReadsTheHistoryInOrderAndLeavingClearsIt) {
  Service::Client& host = Host("Host", "CHAT01");
  Service::Client& other = JoinCode("Other", "CHAT01");
  // One at a time, so the server takes them in this order.
  Say(host, "first");
  Step(10);
  Say(other, "second");
  Step(10);
  Say(host, "third");
  Step(10);
  other.LeaveRoom();  // the leaver's lines stay in the history
  Step(10);
  JoinAsGame("CHAT01");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 3; }, 200)) << Chat()->ChatMessages().size();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(Chat()->ChatMessages()[0].sender, host.LocalActor());
  // Leaving empties it; another room starts empty.
  controller->DisconnectFromRoom();
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300));
  EXPECT_TRUE(Chat()->ChatMessages().empty());
  CreateRoomAsGame();
  Step(20);
  EXPECT_TRUE(Chat()->ChatMessages().empty());
}

TEST_F(ChatTest, OwnLinesAppearOnlyWhenTheServerEchoesThemAndForgedOrOversizedLinesAreDropped) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("B");
  auto heard = Record(b, "ReceiveChatMessage");
  ASSERT_TRUE(Chat()->SendChatMessage("  hi\nthere  "));
  EXPECT_TRUE(Chat()->ChatMessages().empty()) << "shown before the server echoed it";
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 1; }, 200));
  EXPECT_EQ(Texts(), std::vector<std::string>{"hi there"});
  ASSERT_TRUE(StepUntil([&] { return heard->size() == 1; }, 200));
  EXPECT_FALSE(Chat()->SendChatMessage(" \n\t")) << "a blank line was sent";
  // A line naming another writer, and a line longer than anyone can type.
  Say(b, "in your name", Network::LocalActor());
  Say(b, std::string(ChatLimits::kMaxWireBytes + 1, 'x'));
  Say(b, "fine");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 2; }, 200));
  Step(10);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"hi there", "fine"}));
  // What the game sends is cut to the limit.
  Step(60);  // the send allowance refills
  ASSERT_TRUE(Chat()->SendChatMessage(std::string(1000, 'y')));
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 3; }, 200));
  EXPECT_EQ(Chat()->ChatMessages().back().message.size(), ChatLimits::kMaxCharacters);
}

TEST_F(ChatTest, BothSidesKeepThePace) {
  CreateRoomAsGame();
  Service::Client& flood = Joiner("Flood");
  // The writer: a burst, then refused until the allowance comes back (real seconds).
  int sent = 0;
  for (int i = 0; i < ChatLimits::kSendBurst + 3; ++i) sent += Chat()->SendChatMessage("m" + std::to_string(i)) ? 1 : 0;
  EXPECT_EQ(sent, ChatLimits::kSendBurst);
  EXPECT_GE(log->Count(Engine::LogType::Warning, "too many messages"), 1);
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == static_cast<std::size_t>(sent); }, 200));
  // A reader: a client that ignores the pace gets through only its allowance.
  for (int i = 0; i < 60; ++i) Say(flood, "spam " + std::to_string(i));
  Step(100);
  const std::size_t fromFlood = Chat()->ChatMessages().size() - static_cast<std::size_t>(sent);
  EXPECT_GE(fromFlood, static_cast<std::size_t>(ChatLimits::kCachedPerPlayer));
  EXPECT_LT(fromFlood, 40u);
  EXPECT_GE(log->Count(Engine::LogType::Warning, "too many too fast"), 1);
}

TEST_F(ChatTest, TheWindowShowsLinesWithTheWritersAndTheButtonMarksNewOnes) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("Bea");
  ChatPanel* panel = Panel();
  ChatButton* button = Button();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(button, nullptr);
  Step(2);
  EXPECT_FALSE(button->IndicatorShown());
  // Closed window: a line lights the mark.
  Say(b, "before you looked");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 1; }, 200));
  EXPECT_TRUE(button->IndicatorShown());
  // Opening shows the history and puts the mark out.
  panel->gameObject()->SetActive(true);
  Step(2);
  EXPECT_FALSE(button->IndicatorShown());
  ASSERT_EQ(panel->MessageViews().size(), 1u);
  ChatMessageView* first = panel->MessageViews()[0].get();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsOwnMessage());
  EXPECT_EQ(first->ShownText(), "before you looked");
  EXPECT_TRUE(first->other.messageObject->activeSelf());
  EXPECT_FALSE(first->self.messageObject->activeSelf());
  EXPECT_EQ(first->other.name->text(), "Bea");
  // Typing and sending: the own line in the own bubble, in the writer's colour.
  panel->inputField->set_text("mine");
  panel->Send();
  EXPECT_EQ(panel->inputField->text(), "");
  ASSERT_TRUE(StepUntil([&] { return panel->MessageViews().size() == 2; }, 200));
  ChatMessageView* mine = panel->MessageViews()[1].get();
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->self.messageObject->activeSelf());
  Engine::Color colour;
  ASSERT_TRUE(Customize()->TryGetColor(Network::LocalActor(), colour));
  EXPECT_EQ(mine->self.avatar->color(), colour);
  EXPECT_FALSE(button->IndicatorShown()) << "lit while the window is open";
  // A second window (the meeting's, say): both open, nothing lights; both closed, the next does.
  ChatPanel* second = Content::BuildChatPanel(panel->transform()->parent());
  second->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(button->ActivePanels(), 2);
  EXPECT_EQ(second->MessageViews().size(), 2u) << "a new window rebuilt the history";
  Say(b, "both open");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 3; }, 200));
  EXPECT_FALSE(button->IndicatorShown());
  panel->gameObject()->SetActive(false);
  EXPECT_FALSE(button->IndicatorShown());
  Say(b, "one open");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 4; }, 200));
  EXPECT_FALSE(button->IndicatorShown());
  second->gameObject()->SetActive(false);
  Say(b, "none open");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 5; }, 200));
  EXPECT_TRUE(button->IndicatorShown());
}

TEST_F(ChatTest, TheDeadAreReadOnlyByTheDeadAndShownApart) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("Ghost");
  ChatPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  panel->gameObject()->SetActive(true);
  // In the lobby nobody has a death ability: everyone reads every line.
  Say(b, "from beyond", 0, true);
  ASSERT_TRUE(StepUntil([&] { return panel->MessageViews().size() == 1; }, 200));
  ChatMessageView* lobbyLine = panel->MessageViews()[0].get();
  ASSERT_NE(lobbyLine, nullptr);
  EXPECT_NE(lobbyLine->ShownText().find("from beyond"), std::string::npos);
  EXPECT_NE(lobbyLine->ShownText(), "from beyond") << "a dead writer's line is not marked";
  // A living player in a match does not get it; once dead, the same line shows.
  auto* death = Characters()->PlayerCharacter()->AddAbility<GameWorld::Characters::DeathAbility>();
  ASSERT_NE(death, nullptr);
  Say(b, "still from beyond", 0, true);
  Say(b, "alive and well");
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 3; }, 200));
  Step(2);
  int shown = 0;
  for (const auto& view : panel->MessageViews()) shown += view.get() != nullptr ? 1 : 0;
  EXPECT_EQ(shown, 2) << "a living player read a dead player's line";
  death->Eject();
  panel->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(true);
  Step(2);
  EXPECT_EQ(panel->MessageViews().size(), 1u + 2u);
  // The local player, dead now, writes as the dead.
  Step(60);
  ASSERT_TRUE(Chat()->SendChatMessage("boo"));
  ASSERT_TRUE(StepUntil([&] { return Chat()->ChatMessages().size() == 4; }, 200));
  EXPECT_TRUE(Chat()->ChatMessages().back().deadMessage);
}

TEST_F(ChatTest, TheInputStaysAboveTheSoftKeyboardOnPortraitScreens) {
  CreateRoomAsGame();
  ChatPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  panel->gameObject()->SetActive(true);
  auto* rect = Engine::RectTransform::Of(panel->gameObject());
  bool visible = true;
  SoftKeyboard::visibleSource = [&] { return visible; };
  SoftKeyboard::heightSource = [](bool includeInput) { return includeInput ? 840 : 760; };
  struct Case {
    const char* name;
    int width, height;
    bool keyboard;
    Engine::Vector2 offset;
  };
  const Case cases[] = {
      {"portrait with the keyboard", 1080, 1920, true, {50.0f, 840.0f}},
      {"portrait, half the pixels", 540, 960, true, {50.0f, 1680.0f}},
      {"portrait without it", 1080, 1920, false, {50.0f, 50.0f}},
      {"landscape with it", 1920, 1080, true, {50.0f, 50.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Engine::Screen::SetSizeFromPlatform(k.width, k.height);
    visible = k.keyboard;
    Step(1);
    EXPECT_EQ(rect->offsetMin(), k.offset);
  }
  SoftKeyboard::visibleSource = nullptr;
  SoftKeyboard::heightSource = nullptr;
}

}  // namespace
}  // namespace Gameplay::Test
