// The room settings as the lobby shows them, against a real server: the master steps through each
// grid and everyone else follows live; nobody else can change a value, not by the hidden buttons
// and not by a forged call; the recommended switch; the player count and the start button.
#include <gtest/gtest.h>

#include "content/lobby/LobbyInterface.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/networking/NetworkingRoom.h"
#include "src/screens/lobby/LobbyPanel.h"
#include "src/screens/lobby/PreferenceViews.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::Network;
using namespace UI::Lobby;

// Adds helpers for reaching the settings views and for sending room data from a plain service
// client. Such a client has no settings screen of its own, so it can play an honest master as well
// as a forger.
class RoomSettingsViewsTest : public MatchFixture {
 protected:
  // The settings panel of the lobby scene, opened.
  void OpenSettings() {
    // Any one of these views will do, since only its parent, the panel, is wanted. Inactive
    // objects are included because the panel starts closed.
    Engine::GameObject* panel = nullptr;
    for (auto* view : Engine::FindObjectsOfType<RecommendedSettingsPreferenceView>(true))
      panel = view->transform()->parent()->gameObject();
    ASSERT_NE(panel, nullptr) << "the lobby scene has no settings panel";
    panel->SetActive(true);
    // The views get two steps with the panel active before a test reads their texts and buttons.
    Step(2);
  }
  template <class V>
  V* View() {
    // ASSERT cannot be used in a function that returns a value, so a missing view is only recorded
    // here and the caller receives null.
    V* found = Engine::FindObjectOfType<V>(true);
    EXPECT_NE(found, nullptr);
    return found;
  }
  // Looks at the button's own active flag, which a closed parent panel does not change. A null
  // button counts as not shown.
  static bool Shown(const Engine::Button* button) { return button != nullptr && button->gameObject()->activeSelf(); }
  Service::Client& JoinCode(const std::string& nickname, const std::string& room) {
    Service::Client& c = AddClient(nickname);
    EXPECT_TRUE(c.JoinRoom(room));
    EXPECT_TRUE(StepUntil([&] { return c.InRoom(); }, 300)) << nickname << " could not join " << room;
    return c;
  }
  // Sends the whole block of settings as a raw call, with no check on the sending side. A real
  // update and a forged one therefore differ only in who sends them, and the receiver has to
  // decide.
  void SendRoomData(Service::Client& from, const std::vector<std::uint8_t>& bytes) {
    from.Rpc(kLobbyView, "OnRoomDataReceived", Service::RpcTarget::Others,
             {Service::Value(Service::Bytes(bytes.begin(), bytes.end()))});
  }
};

TEST_F(RoomSettingsViewsTest, TheMasterStepsThroughEachGridAndTheButtonsStopAtItsEnds) {
  CreateRoomAsGame();
  Service::Client& other = Joiner("Other");
  // Recording starts before the first press, so no update sent to the other player is missed.
  auto heard = Record(other, "OnRoomDataReceived");
  OpenSettings();
  struct Case {
    const char* name;
    CounterWithValues* counter;
    // The first text is the value the room starts with, not the minimum: kill distance starts at
    // 1.5, climbs to 2.5, then falls past its start to 1.
    std::vector<std::string> upward;    // the texts from the start value to the maximum
    std::vector<std::string> downward;  // from the maximum to the minimum
  };
  const Case cases[] = {
      {"impostors", View<ImpostorsCountPreferenceView>()->counter.get(), {"1", "2", "3"}, {"3", "2", "1"}},
      {"kill distance",
       View<KillDistancePreferenceView>()->counter.get(),
       {"1.5", "2", "2.5"},
       {"2.5", "2", "1.5", "1"}},
      {"common tasks", View<CommonTasksPreferenceView>()->counter.get(), {"1", "2"}, {"2", "1", "0"}},
      {"voting time", View<VotingTimePreferenceView>()->counter.get(), {"120"}, {}},
  };
  // The voting time case has one text and no way down, so only its start value and visible buttons
  // are checked.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(k.counter, nullptr);
    EXPECT_TRUE(k.counter->gameObject()->activeInHierarchy()) << "a bound view stays hidden";
    EXPECT_TRUE(Shown(k.counter->increaseButton.get()));
    EXPECT_TRUE(Shown(k.counter->decreaseButton.get()));
    // Each text is checked before the next press, and nothing is pressed after the last one. Three
    // texts thus mean two presses, which leave the counter exactly at its maximum.
    for (std::size_t i = 0; i < k.upward.size(); ++i) {
      EXPECT_EQ(k.counter->Text(), k.upward[i]);
      if (i + 1 < k.upward.size()) k.counter->increaseButton->Press();
    }
    if (k.downward.empty()) continue;
    // At an end of the grid the button stays visible but cannot be pressed; only the opposite
    // direction remains open.
    EXPECT_FALSE(k.counter->increaseButton->interactable()) << "plus at the maximum";
    EXPECT_TRUE(k.counter->decreaseButton->interactable());
    for (std::size_t i = 0; i < k.downward.size(); ++i) {
      EXPECT_EQ(k.counter->Text(), k.downward[i]);
      if (i + 1 < k.downward.size()) k.counter->decreaseButton->Press();
    }
    EXPECT_FALSE(k.counter->decreaseButton->interactable()) << "minus at the minimum";
    EXPECT_TRUE(k.counter->increaseButton->interactable());
  }
  // Every step went to the other players, the last one carrying the values now shown.
  const std::vector<std::uint8_t> now = lobby->Room()->GetDataBytes();
  // Earlier updates hold values from the middle of the stepping, so only the newest one is
  // compared. The wait goes on until it equals the room's block byte for byte.
  ASSERT_TRUE(StepUntil(
      [&] {
        if (heard->empty()) return false;
        if (heard->back().args.empty()) return false;
        const Service::Bytes& bytes = heard->back().args[0].AsBytes();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end()) == now;
      },
      200));
  // A byte holds the position in the grid, not the value itself: one impostor is 0 and three
  // impostors are 2.
  EXPECT_EQ(now[0], 0) << "impostors back at 1";
}

TEST_F(RoomSettingsViewsTest, RecommendedSettingsResetEverythingAndSwitchOffOnTheNextChange) {
  CreateRoomAsGame();
  OpenSettings();
  auto* recommended = View<RecommendedSettingsPreferenceView>();
  Engine::Toggle* toggle = recommended->toggle.get();
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->IsInteractable());
  auto* speed = View<PlayerSpeedPreferenceView>();
  auto* visual = View<VisualTasksPreferenceView>();
  // Moves a number and a switch off their defaults first, so the reset has something visible to
  // undo.
  speed->counter->increaseButton->Press();
  speed->counter->increaseButton->Press();
  visual->toggle->set_isOn(false);
  EXPECT_FALSE(visual->Parameter()->Value());
  EXPECT_EQ(speed->counter->Text(), "1.5");
  // The reset itself changes settings, and a changed setting normally turns this switch off. It
  // must therefore still be on once the defaults are in place.
  toggle->set_isOn(true);
  EXPECT_TRUE(toggle->isOn()) << "the reset switched its own toggle off";
  EXPECT_EQ(speed->counter->Text(), "1");
  EXPECT_TRUE(visual->Parameter()->Value());
  EXPECT_TRUE(visual->toggle->isOn());
  // The expected block is built from a fresh set of parameters, one byte each in template order.
  // This covers the settings that have no view check in this test as well.
  const auto defaults = Networking::MakeRoomTemplateParameters();
  std::vector<std::uint8_t> expected;
  for (const auto& p : defaults) {
    p->SetDefaultValue();
    expected.push_back(p->ToByte());
  }
  EXPECT_EQ(lobby->Room()->GetDataBytes(), expected);
  // Any later change, a switch included, turns it off.
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a counter", [&] { View<KillCooldownPreferenceView>()->counter->decreaseButton->Press(); }},
      {"a switch", [&] { View<ConfirmEjectsPreferenceView>()->toggle->set_isOn(false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // The change of the previous pass switched it off, so each pass has to switch it on again.
    toggle->set_isOn(true);
    ASSERT_TRUE(toggle->isOn());
    c.apply();
    EXPECT_FALSE(toggle->isOn());
  }
}

// The master is a plain client here and the game is an ordinary member, with a second member as
// the forger.
TEST_F(RoomSettingsViewsTest, MembersSeeTheMastersValuesLiveAndCannotChangeThemByButtonOrForgedCall) {
  Service::Client& host = Host("Host", "VIEWS1");
  JoinAsGame("VIEWS1");
  Service::Client& forger = JoinCode("Forger", "VIEWS1");
  // Records what reaches the host. The forger's call goes to all others and so to the host too,
  // which is why the list is checked for emptiness before that call is made.
  auto fromGame = Record(host, "OnRoomDataReceived");
  OpenSettings();
  auto* impostors = View<ImpostorsCountPreferenceView>();
  auto* visual = View<VisualTasksPreferenceView>();
  auto* recommended = View<RecommendedSettingsPreferenceView>();
  // A view has no parameter until it is bound to the joined room, and the checks below depend on
  // that binding.
  ASSERT_TRUE(StepUntil([&] { return impostors->Parameter() != nullptr; }, 100));
  EXPECT_FALSE(Shown(impostors->counter->increaseButton.get())) << "a member sees the plus button";
  EXPECT_FALSE(Shown(impostors->counter->decreaseButton.get()));
  EXPECT_FALSE(visual->toggle->IsInteractable());
  EXPECT_FALSE(recommended->toggle->IsInteractable());

  // The master's changes arrive live, numbers and switches alike.
  std::vector<std::uint8_t> bytes = lobby->Room()->GetDataBytes();
  bytes[0] = 2;  // three impostors
  bytes[9] = 0;  // visual tasks off
  SendRoomData(host, bytes);
  ASSERT_TRUE(StepUntil([&] { return impostors->counter->Text() == "3"; }, 200));
  EXPECT_FALSE(visual->toggle->isOn()) << "a switch view kept the old value";

  // What a member does locally changes nothing and sends nothing.
  impostors->counter->Decreased.Invoke(impostors->counter.get());
  // Setting a switch from code works although it is not interactable, so both switches have to
  // fall back to the room's values.
  visual->toggle->set_isOn(true);
  recommended->toggle->set_isOn(true);
  // Gives a wrongly sent update time to reach the host, or the empty list below would prove
  // nothing.
  Step(20);
  EXPECT_EQ(impostors->Parameter()->Value(), 3);
  EXPECT_FALSE(visual->Parameter()->Value());
  EXPECT_FALSE(visual->toggle->isOn());
  EXPECT_FALSE(recommended->toggle->isOn());
  EXPECT_EQ(lobby->Room()->GetDataBytes(), bytes);
  EXPECT_TRUE(fromGame->empty()) << "a member sent room data";

  // A forged call from another member is dropped before it reaches the room.
  std::vector<std::uint8_t> forged = bytes;
  forged[0] = 0;
  forged[9] = 1;
  // If accepted, this block would show one impostor and switch visual tasks on, both different
  // from the current state.
  SendRoomData(forger, forged);
  // A dropped call leaves no change to wait for, so a fixed number of steps is run. The logged
  // error then shows that the call did arrive and was refused.
  Step(30);
  EXPECT_EQ(impostors->counter->Text(), "3");
  EXPECT_FALSE(visual->toggle->isOn());
  EXPECT_GE(log->Count(Engine::LogType::Error, "not the master client"), 1);

  // The master leaves: this member is the master now and gets the controls.
  host.LeaveRoom();
  // The game joined before the forger and is expected to become master. The same view objects must
  // then show their controls without being opened again.
  ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 300));
  EXPECT_TRUE(Shown(impostors->counter->increaseButton.get()));
  EXPECT_TRUE(Shown(impostors->counter->decreaseButton.get()));
  EXPECT_TRUE(visual->toggle->IsInteractable());
  EXPECT_TRUE(recommended->toggle->IsInteractable());
}

TEST_F(RoomSettingsViewsTest, ThePlayerCountAndTheStartButtonFollowTheRoom) {
  // Maps the number of impostors to the fewest players needed to start. The room has one impostor
  // by default, so the start button is due at three players.
  lobby->minPlayersTable = {{1, 3}, {2, 7}, {3, 9}};
  CreateRoomAsGame();
  auto* panel = Engine::FindObjectOfType<LobbyPanel>(true);
  ASSERT_NE(panel, nullptr);
  Engine::Button* start = panel->startButton.get();
  ASSERT_NE(start, nullptr);
  // Reads the label afresh on each call, so the waits below see it change.
  const auto text = [&] { return panel->counterText->text(); };
  ASSERT_TRUE(StepUntil([&] { return text() == "1/10"; }, 100)) << text();
  EXPECT_FALSE(start->gameObject()->activeSelf());
  Joiner("B");
  ASSERT_TRUE(StepUntil([&] { return text() == "2/10"; }, 200)) << text();
  EXPECT_FALSE(start->gameObject()->activeSelf()) << "offered below the minimum";
  Service::Client& c = Joiner("C");
  ASSERT_TRUE(StepUntil([&] { return text() == "3/10"; }, 200)) << text();
  EXPECT_TRUE(start->gameObject()->activeSelf()) << "no start button at the minimum";
  // Dropping back to two players is below the minimum again, so the button that was offered has to
  // be withdrawn.
  c.LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return text() == "2/10"; }, 200)) << text();
  EXPECT_FALSE(start->gameObject()->activeSelf());
}

TEST_F(RoomSettingsViewsTest, MembersSeeTheCountButNeverTheStartButton) {
  // With one impostor two players are enough, and the host and the game make two. The start button
  // can then be missing only because the game is not the master.
  lobby->minPlayersTable = {{1, 2}, {2, 7}, {3, 9}};
  Host("Host", "COUNT1");
  JoinAsGame("COUNT1");
  auto* panel = Engine::FindObjectOfType<LobbyPanel>(true);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(StepUntil([&] { return panel->counterText->text() == "2/10"; }, 200)) << panel->counterText->text();
  EXPECT_FALSE(panel->startButton->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Gameplay::Test
