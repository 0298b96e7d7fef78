// The vote screen in real meetings against a room server: this process's game client among raw
// service clients who play the other players. Taps go through the screen's own buttons, so what
// leaves the device is what a player's taps send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/characters/Character.h"
#include "src/characters/DeathAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameCycle.h"
#include "src/match/VoteCount.h"
#include "src/match/VotingAbility.h"
#include "src/networking/RoomParameters.h"
#include "src/screens/VotePanel.h"
#include "src/screens/VotePersonView.h"
#include "src/screens/WinPanel.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Characters::Character;
using GameWorld::Characters::DeathAbility;
using Networking::Network;
using UI::Game::EjectionPanel;
using UI::Game::VotePanel;
using UI::Game::VotePersonView;
using UI::Game::WinPanel;
using Vellumtide::LifetimeManagement::Lifetime;

constexpr int kMatchView = 997;
constexpr int kSkip = -1;

class VoteScreenTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    lobby->minPlayersTable = {{1, 4}, {2, 6}, {3, 9}};
  }

  // Five players: the game (index 0) and raw players 1..4, raw 1 hosting ("Host"), then "P2",
  // "P3", "P4"; raw 4 is the impostor.
  void StartMatch(const std::string& room, bool gameIsMaster, int voteDelay, bool confirmEjects = false) {
    raw.push_back(&Host("Host", room));
    JoinAsGame(room);
    for (int i = 0; i < 3; ++i) raw.push_back(&Joiner("P" + std::to_string(i + 2)));
    for (Service::Client* c : raw) c->Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
    ASSERT_TRUE(StepUntil([&] { return LiveCharacters() == 5; }, 300)) << "characters did not arrive";
    Service::Client& host = *raw.front();
    host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
    host.Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
             {Service::Value::IntArray({raw[3]->LocalActor()})});
    // The host hands out the lobby colours, as a master does.
    for (int i = 0; i < 5; ++i)
      host.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(Actor(i), i * 2));
    ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300));
    Lifetime::GetCached<Networking::VoteDelayParameter>()->SetValue(voteDelay);
    Lifetime::GetCached<Networking::VotingTimeParameter>()->SetValue(30);
    Lifetime::GetCached<Networking::ConfirmEjectsParameter>()->SetValue(confirmEjects);
    if (gameIsMaster) {
      ASSERT_TRUE(host.SetMasterClient(Network::LocalActor()));
      ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 300));
    }
    votesSeen = Record(*raw[1], "OnVotedFor");
    confirmsSeen = Record(*raw[1], "OnVotingConfirmed");
    // Every colour has arrived before the screen looks them up.
    ASSERT_TRUE(StepUntil([&] { return Customize()->ColorPairs().size() == 5; }, 300)) << "colours missing";
  }
  int Actor(int index) const { return index == 0 ? Network::LocalActor() : raw[index - 1]->LocalActor(); }
  static VotingAbility* Voting() { return GameCycle::Instance()->GetAbility<VotingAbility>(); }
  static VotePanel* Panel() { return Lifetime::GetCached<VotePanel>(); }
  static EjectionPanel* Card() { return Lifetime::GetCached<EjectionPanel>(); }
  VotePersonView* Row(int index) const { return Panel()->RowOf(index == kSkip ? kSkip : Actor(index)); }

  void OpenMeeting(int by) {
    raw[by - 1]->Rpc(kMatchView, "OnStartVoting", Service::RpcTarget::All, {Service::Value(1)});
    ASSERT_TRUE(StepUntil([] { return Panel() != nullptr; }, 300)) << "no vote screen";
  }
  void WaitForVoting() {
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Voting; }, 600)) << "voting never began";
    Step();
  }
  void RawVote(int voter, int target) {
    raw[voter - 1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All,
                        {Service::Value(Actor(voter)), Service::Value(target == kSkip ? kSkip : Actor(target))});
  }
  // The local player's taps: the row, then the window's confirm.
  static void Tap(VotePersonView* row) { row->mainButton->Press(); }
  static void Confirm(VotePersonView* row) { row->confirmButton->Press(); }
  void KillByImpostor(int victim) {
    raw[3]->Rpc(kMatchView, "OnCrewmateKilled", Service::RpcTarget::Others, {Service::Value(Actor(victim))});
  }
  static bool Alive(int actor) {
    for (Character* c : Lifetime::GetList<Character>().ToList())
      if (c != nullptr && c->OwnerActorNumber() == actor) return c->GetAbility<DeathAbility>()->IsAlive();
    return false;
  }

  std::vector<Service::Client*> raw;
  std::shared_ptr<std::vector<ReceivedCall>> votesSeen;
  std::shared_ptr<std::vector<ReceivedCall>> confirmsSeen;
};

TEST_F(VoteScreenTest, TapAndConfirmSendsExactlyOneVote) {
  StartMatch("VSCR01", false, 2);
  OpenMeeting(2);
  VotePanel* panel = Panel();
  // One row per player after the skip row, in actor order; the local player is alive.
  ASSERT_EQ(panel->Rows().size(), 6u);
  EXPECT_EQ(panel->Rows().front()->OwnerID(), kSkip);
  for (std::size_t i = 2; i < panel->Rows().size(); ++i)
    EXPECT_LT(panel->Rows()[i - 1]->OwnerID(), panel->Rows()[i]->OwnerID());
  EXPECT_FALSE(panel->LocalIsDead());
  EXPECT_FALSE(panel->ghostNote->activeSelf());
  EXPECT_EQ(panel->titleText->text(), "P2 reported a body");
  // The discussion: the countdown shows and taps do nothing.
  EXPECT_EQ(panel->StatusText(), "Voting starts in 2s");
  Tap(Row(3));
  Tap(Row(kSkip));
  EXPECT_FALSE(Row(3)->WindowShown());
  EXPECT_FALSE(Row(kSkip)->WindowShown());
  WaitForVoting();
  EXPECT_EQ(panel->StatusText(), "Voting ends in 30s");
  // A tap opens the row's window, another row's tap moves it, cancel closes it and sends nothing.
  Tap(Row(3));
  EXPECT_TRUE(Row(3)->WindowShown());
  Tap(Row(4));
  EXPECT_FALSE(Row(3)->WindowShown());
  EXPECT_TRUE(Row(4)->WindowShown());
  Row(4)->cancelButton->Press();
  EXPECT_FALSE(Row(4)->WindowShown());
  Step(10);
  EXPECT_TRUE(votesSeen->empty());
  // Tap and confirm: one vote, for that row's player.
  Tap(Row(4));
  Confirm(Row(4));
  Confirm(Row(4));  // a second press of the hidden window's confirm
  EXPECT_FALSE(Row(4)->WindowShown());
  // Further taps open nothing; the skip button goes.
  Tap(Row(3));
  EXPECT_FALSE(Row(3)->WindowShown());
  Confirm(Row(3));
  ASSERT_TRUE(StepUntil([&] { return !votesSeen->empty(); }, 200));
  Step(20);
  ASSERT_EQ(votesSeen->size(), 1u);
  EXPECT_EQ(votesSeen->front().sender, Network::LocalActor());
  EXPECT_EQ(votesSeen->front().args.at(1).AsInt(), Actor(4));
  EXPECT_EQ(Voting()->State(), VoteState::Voted);
  EXPECT_FALSE(Panel()->skipVotePanel->button->gameObject()->activeSelf());
  // The local player's row is marked as voted; the others not yet.
  EXPECT_EQ(Row(0)->ShownState(), static_cast<int>(VoteState::Voted));
  EXPECT_EQ(Row(1)->ShownState(), 0);
}

TEST_F(VoteScreenTest, AGhostWatchesEveryRowLockedAndADeadPlayersRowIsMarked) {
  StartMatch("VSCR02", false, 0);
  KillByImpostor(0);  // the local player
  KillByImpostor(2);
  ASSERT_TRUE(StepUntil([&] { return !Alive(Actor(0)) && !Alive(Actor(2)); }, 200));
  OpenMeeting(3);
  WaitForVoting();
  VotePanel* panel = Panel();
  EXPECT_TRUE(panel->LocalIsDead());
  EXPECT_TRUE(panel->ghostNote->activeSelf());
  for (const Engine::Ref<VotePersonView>& ref : panel->Rows()) {
    VotePersonView* row = ref.get();
    EXPECT_FALSE(row->IsInteractable()) << row->OwnerID();
    EXPECT_FALSE(row->mainButton->interactable()) << row->OwnerID();
    Tap(row);
    EXPECT_FALSE(row->WindowShown()) << row->OwnerID();
    Confirm(row);
  }
  EXPECT_TRUE(Row(0)->IsDead());
  EXPECT_TRUE(Row(2)->IsDead());
  EXPECT_TRUE(Row(2)->deadMark->activeSelf());
  EXPECT_FALSE(Row(3)->IsDead());
  EXPECT_FALSE(Row(3)->deadMark->activeSelf());
  Step(20);
  EXPECT_TRUE(votesSeen->empty()) << "a ghost's screen sent a vote";
  EXPECT_EQ(Voting()->State(), VoteState::NotVoted);
}

TEST_F(VoteScreenTest, ALivingPlayerCannotPickADeadPlayersRow) {
  StartMatch("VSCR03", false, 0);
  KillByImpostor(2);
  ASSERT_TRUE(StepUntil([&] { return !Alive(Actor(2)); }, 200));
  OpenMeeting(3);
  WaitForVoting();
  EXPECT_FALSE(Panel()->LocalIsDead());
  EXPECT_FALSE(Row(2)->IsInteractable());
  Tap(Row(2));
  EXPECT_FALSE(Row(2)->WindowShown());
  EXPECT_TRUE(Row(3)->IsInteractable());
  // Skipping locks the skip row itself.
  Tap(Row(kSkip));
  ASSERT_TRUE(Row(kSkip)->WindowShown());
  Confirm(Row(kSkip));
  ASSERT_TRUE(StepUntil([&] { return votesSeen->size() == 1; }, 200));
  EXPECT_EQ(votesSeen->front().args.at(1).AsInt(), kSkip);
  EXPECT_FALSE(Row(kSkip)->IsInteractable());
  EXPECT_EQ(Row(0)->ShownState(), static_cast<int>(VoteState::Skip));
}

// The marks and icons once the result is in, for each kind of outcome. Indices: 0 the game,
// 1..4 raw players; the game is the master that counts.
TEST_F(VoteScreenTest, AfterTheResultEveryRowShowsItsVotersAndTheOutcomeIsNamed) {
  struct Case {
    const char* name;
    int local;                                       // the game's own vote (index or kSkip)
    std::vector<std::pair<int, int>> votes;          // raw voter, voted-for index or kSkip
    bool timeout;                                    // the rest are filled with skips at the time limit
    std::vector<std::pair<int, std::size_t>> icons;  // row index (or kSkip), icons on it
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {"majority",
       4,
       {{1, 4}, {2, 4}, {3, 2}, {4, kSkip}},
       false,
       {{4, 3}, {2, 1}, {kSkip, 1}, {3, 0}},
       "P4 was ejected."},
      {"tie",
       4,
       {{1, 4}, {2, 3}, {3, 3}, {4, kSkip}},
       false,
       {{4, 2}, {3, 2}, {kSkip, 1}},
       "No one was ejected. (Tie)"},
      {"skips leading",
       kSkip,
       {{1, kSkip}, {2, kSkip}, {3, 4}, {4, 3}},
       false,
       {{kSkip, 3}, {4, 1}, {3, 1}},
       "No one was ejected. (Skipped)"},
      {"timeout", 3, {{1, 3}}, true, {{3, 2}, {kSkip, 3}, {4, 0}}, "No one was ejected. (Skipped)"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n > 0) {
      TearDown();
      raw.clear();
      SetUp();
    }
    StartMatch("VSCR1" + std::to_string(n++), true, 0);
    if (c.timeout) Lifetime::GetCached<Networking::VotingTimeParameter>()->SetValue(15);  // the least
    OpenMeeting(2);
    WaitForVoting();
    Tap(Row(c.local));
    Confirm(Row(c.local));
    for (auto [voter, target] : c.votes) RawVote(voter, target);
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 900)) << "no result";
    VotePanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->StatusText(), c.outcome);
    for (auto [row, icons] : c.icons) EXPECT_EQ(Row(row)->VoterIconCount(), icons) << "row " << row;
    // Every voter's row carries its mark; the rows are locked for good.
    for (const Engine::Ref<VotePersonView>& ref : panel->Rows()) {
      VotePersonView* row = ref.get();
      EXPECT_FALSE(row->IsInteractable()) << row->OwnerID();
      if (row->OwnerID() == kSkip) continue;
      EXPECT_NE(row->ShownState(), 0) << row->OwnerID();
    }
    if (std::string(c.name) == "majority") {
      EXPECT_TRUE(Row(4)->IsDead());
    }
  }
}

TEST_F(VoteScreenTest, TheScreenClosesASecondAfterTheResultThenTheEjectionShowsAndTheWinWaits) {
  StartMatch("VSCR20", true, 0);
  WinPanel* win = Lifetime::GetCached<WinPanel>();
  ASSERT_NE(win, nullptr);
  OpenMeeting(2);
  WaitForVoting();
  EXPECT_EQ(win->LockersCount(), 1u);
  // Everyone votes the impostor out: the match ends with the result.
  Tap(Row(4));
  Confirm(Row(4));
  for (int voter : {1, 2, 3}) RawVote(voter, 4);
  RawVote(4, kSkip);
  ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 300));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Match ended: Crewmates"), 1);
  EXPECT_FALSE(win->IsShown()) << "the win screen showed over the vote";
  // 0.9 s later (the clock steps 0.02 s) the screen is still up; by 1.1 s it has gone, in real
  // time: a paused game (time scale 0) does not hold the meeting open.
  Engine::Time::set_timeScale(0.0f);
  Step(45);
  EXPECT_NE(Panel(), nullptr);
  EXPECT_EQ(Card(), nullptr);
  Step(10);
  EXPECT_EQ(Panel(), nullptr);
  ASSERT_NE(Card(), nullptr);
  EXPECT_EQ(Card()->text->text(), "P4 was ejected.");
  EXPECT_FALSE(win->IsShown()) << "the win screen showed over the ejection";
  // The card goes after its own time and the win shows.
  ASSERT_TRUE(StepUntil([] { return Card() == nullptr; }, 200));
  Engine::Time::set_timeScale(1.0f);
  Step();
  EXPECT_TRUE(win->IsShown());
  EXPECT_EQ(win->winText->text(), "Crewmates");
}

TEST_F(VoteScreenTest, WithConfirmEjectsTheMastersButtonClosesEveryScreen) {
  for (const bool gameIsMaster : {true, false}) {
    SCOPED_TRACE(gameIsMaster ? "the game is master" : "a raw player is master");
    if (!gameIsMaster) {
      TearDown();
      raw.clear();
      SetUp();
    }
    StartMatch(gameIsMaster ? "VSCR30" : "VSCR31", gameIsMaster, 0, true);
    OpenMeeting(2);
    WaitForVoting();
    Tap(Row(kSkip));
    Confirm(Row(kSkip));
    for (int voter : {1, 2, 3, 4}) RawVote(voter, kSkip);
    if (!gameIsMaster) {
      // The host counts; its result reaches the game.
      ASSERT_TRUE(StepUntil([] { return CountVotes(Voting()->Votes()).sum == 5; }, 300));
      raw[0]->Rpc(kMatchView, "OnEndVoting", Service::RpcTarget::All, {Service::Value(kSkip)});
    }
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 300));
    VotePanel* panel = Panel();
    ASSERT_TRUE(panel->confirmRoot->activeSelf());
    EXPECT_EQ(panel->confirmButton->interactable(), gameIsMaster);
    // Long past the second: the screen waits for the master.
    Step(150);
    ASSERT_NE(Panel(), nullptr);
    panel->confirmButton->Press();
    Step(5);
    if (gameIsMaster) {
      EXPECT_EQ(Panel(), nullptr);
      ASSERT_TRUE(StepUntil([&] { return !confirmsSeen->empty(); }, 200));
      EXPECT_EQ(confirmsSeen->front().sender, Network::LocalActor());
    } else {
      EXPECT_NE(Panel(), nullptr) << "a player who is not the master closed the meeting";
      raw[0]->Rpc(kMatchView, "OnVotingConfirmed", Service::RpcTarget::Others, {});
      ASSERT_TRUE(StepUntil([] { return Panel() == nullptr; }, 200));
    }
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(Card()->text->text(), "No one was ejected. (Skipped)");
  }
}

}  // namespace
}  // namespace Gameplay::Test
