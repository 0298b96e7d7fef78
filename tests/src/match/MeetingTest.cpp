// Meetings against a real room server: this process's game client among raw service clients
// who play the other players. The game is the master that counts (or becomes it when the
// master leaves), so every outcome is decided by the code under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "src/characters/Character.h"
#include "src/characters/DeadBody.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/InputAbility.h"
#include "src/characters/InteractableObject.h"
#include "src/characters/ReportAbility.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/EmergencyMeetingAbility.h"
#include "src/match/GameCycle.h"
#include "src/match/VoteCount.h"
#include "src/match/VotingAbility.h"
#include "src/minigames/PuzzleAbility.h"
#include "src/minigames/PuzzleCharacter.h"
#include "src/minigames/PuzzleOption.h"
#include "src/networking/RoomParameters.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Characters::Character;
using GameWorld::Characters::DeadBody;
using GameWorld::Characters::DeathAbility;
using Networking::Network;
using Vellumtide::LifetimeManagement::Lifetime;

constexpr int kMatchView = 997;
constexpr int kSkip = -1;

TEST(VoteCountTest, TheTopCountWinsTiesAndLeadingSkipsEjectNobody) {
  struct Case {
    const char* name;
    VoteTable votes;
    int result;
    int sum;
  };
  const std::vector<Case> cases = {
      {"majority", {{7, {1, 2, 3}}, {8, {4}}, {kSkip, {5}}}, 7, 5},
      {"a tie with skips", {{7, {1, 2}}, {8, {3}}, {kSkip, {4, 5}}}, kSkip, 5},
      {"a tie of players", {{7, {1, 2}}, {8, {3, 4}}, {kSkip, {5}}}, kSkip, 5},
      {"skips leading", {{7, {1, 2}}, {kSkip, {3, 4, 5}}}, kSkip, 5},
      {"one vote", {{7, {1}}}, 7, 1},
      {"nothing", {}, kSkip, 0},
  };
  for (const Case& c : cases) {
    const VoteCount count = CountVotes(c.votes);
    EXPECT_EQ(count.result, c.result) << c.name;
    EXPECT_EQ(count.sum, c.sum) << c.name;
  }
  VoteTable left = {{7, {1, 2}}, {8, {7}}, {kSkip, {3}}};
  DropVoter(left, 7);  // 7 left: its own vote goes, the votes for it become skips
  EXPECT_EQ(left, (VoteTable{{kSkip, {3, 1, 2}}}));
  EXPECT_FALSE(HasVoted(left, 7));
  EXPECT_TRUE(HasVoted(left, 1));
}

class MeetingTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    lobby->minPlayersTable = {{1, 4}, {2, 6}, {3, 9}};
  }

  // Five players: the game (index 0) and raw players 1..4, raw 1 hosting; raw 4 is the impostor.
  void StartMatch(const std::string& room, bool gameIsMaster) {
    raw.push_back(&Host("Host", room));
    JoinAsGame(room);
    for (int i = 0; i < 3; ++i) raw.push_back(&Joiner("P" + std::to_string(i + 2)));
    for (Service::Client* c : raw) c->Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
    ASSERT_TRUE(StepUntil([&] { return LiveCharacters() == 5; }, 300)) << "characters did not arrive";
    Service::Client& host = *raw.front();
    host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
    host.Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
             {Service::Value::IntArray({raw[3]->LocalActor()})});
    ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300));
    Lifetime::GetCached<Networking::VoteDelayParameter>()->SetValue(0);
    Lifetime::GetCached<Networking::VotingTimeParameter>()->SetValue(15);
    Lifetime::GetCached<Networking::ConfirmEjectsParameter>()->SetValue(false);
    if (gameIsMaster) {
      ASSERT_TRUE(host.SetMasterClient(Network::LocalActor()));
      ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 300));
    }
    ends = Record(*raw[1], "OnEndVoting");
  }
  int Actor(int index) const { return index == 0 ? Network::LocalActor() : raw[index - 1]->LocalActor(); }
  static VotingAbility* Voting() { return GameCycle::Instance()->GetAbility<VotingAbility>(); }
  static Character* CharacterOf(int actor) {
    for (Character* c : Lifetime::GetList<Character>().ToList())
      if (c != nullptr && c->OwnerActorNumber() == actor) return c;
    return nullptr;
  }
  static bool Alive(int actor) {
    Character* c = CharacterOf(actor);
    return c != nullptr && c->GetAbility<DeathAbility>()->IsAlive();
  }
  void Vote(int voter, int target) {
    const int voted = target == kSkip ? kSkip : Actor(target);
    if (voter == 0) {
      Voting()->VoteFor(voted);
    } else {
      raw[voter - 1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All,
                          {Service::Value(Actor(voter)), Service::Value(voted)});
    }
  }
  void OpenMeeting(int by) {
    raw[by - 1]->Rpc(kMatchView, "OnStartVoting", Service::RpcTarget::All, {Service::Value(1)});
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Voting; }, 300)) << "no meeting\n" << Dump();
  }

  std::string Dump() const {
    std::string out;
    for (const Engine::LogEntry& e : log->entries()) out += e.message + "\n";
    return out;
  }

  std::vector<Service::Client*> raw;
  std::shared_ptr<std::vector<ReceivedCall>> ends;
};

// Every outcome of a count, each in its own match. Indices: 0 is the game, 1..4 raw players
// (1 hosts, 4 is the impostor).
TEST_F(MeetingTest, EveryOutcomeIsAnnouncedOnceAndAppliedOnce) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> votes;  // voter, voted-for index or kSkip
    int leaver = 0;                          // a raw player who leaves after the votes (0: none)
    bool masterLeaves = false;               // the host stays master and leaves after the votes
    int ejected = kSkip;                     // index, or kSkip for nobody
  };
  const std::vector<Case> cases = {
      {"majority", {{0, 4}, {1, 4}, {2, 4}, {3, 2}, {4, kSkip}}, 0, false, 4},
      {"tie", {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {4, kSkip}}, 0, false, kSkip},
      {"skips tie the top", {{0, 4}, {1, 4}, {2, 3}, {3, kSkip}, {4, kSkip}}, 0, false, kSkip},
      {"skips leading", {{0, 4}, {1, kSkip}, {2, kSkip}, {3, kSkip}}, 0, false, kSkip},
      {"timeout skips", {{0, 3}, {1, 3}}, 0, false, kSkip},
      {"timeout after a majority", {{0, 3}, {1, 3}, {4, 3}}, 0, false, 3},
      {"a voter leaves", {{0, 2}, {1, 2}, {2, kSkip}, {4, 2}}, 3, false, 2},
      {"the master leaves", {{0, 3}, {2, 3}, {3, 3}, {4, kSkip}}, 0, true, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n > 0) {
      TearDown();
      raw.clear();
      SetUp();
    }
    StartMatch("VOTE0" + std::to_string(n++), !c.masterLeaves);
    const int crewBefore = GameCycle::Instance()->AliveCrewmate();
    const int impostorsBefore = GameCycle::Instance()->AliveImposter();
    OpenMeeting(2);
    EXPECT_EQ(log->Count(Engine::LogType::Message, "Meeting started by P2 (Report)"), 1);
    for (auto [voter, target] : c.votes) Vote(voter, target);
    if (c.leaver != 0) raw[c.leaver - 1]->LeaveRoom();
    if (c.masterLeaves) raw[0]->LeaveRoom();
    // The voting time is 15 s of game time: 750 frames.
    ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 1200)) << "no result";
    const int expected = c.ejected == kSkip ? kSkip : Actor(c.ejected);
    EXPECT_EQ(Voting()->Result(), expected);
    EXPECT_EQ(log->Count(Engine::LogType::Message, "Ejected: nobody"), expected == kSkip ? 1 : 0);
    if (expected != kSkip) {
      EXPECT_FALSE(Alive(expected));
      EXPECT_EQ(log->Count(Engine::LogType::Message,
                           std::string("Ejected: ") + (c.ejected == 1 ? "Host" : "P" + std::to_string(c.ejected))),
                1);
    }
    // The result went out once, from this client (the master at the end).
    ASSERT_TRUE(StepUntil([&] { return !ends->empty(); }, 100));
    Step(20);
    EXPECT_EQ(ends->size(), 1u);
    EXPECT_EQ(ends->front().sender, Network::LocalActor());
    // The ejection counts once; a leaver was counted by the leave.
    const bool impostorOut = expected == Actor(4);
    const int leavers = (c.leaver != 0 ? 1 : 0) + (c.masterLeaves ? 1 : 0);
    EXPECT_EQ(GameCycle::Instance()->AliveImposter(), impostorsBefore - (impostorOut ? 1 : 0));
    EXPECT_EQ(GameCycle::Instance()->AliveCrewmate(),
              crewBefore - (expected != kSkip && !impostorOut ? 1 : 0) - leavers);
    // The meeting closes by itself a second later (confirm-ejects off).
    ASSERT_TRUE(StepUntil([] { return !Voting()->MeetingOpen(); }, 200));
  }
}

TEST_F(MeetingTest, SpoofedVotesAndResultsAreRefused) {
  StartMatch("SPOOF1", false);  // the host stays master: the game only listens
  OpenMeeting(2);
  // A vote naming another voter, a second vote, a vote for nobody alive.
  raw[1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All, {Service::Value(Actor(3)), Service::Value(Actor(4))});
  raw[1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All, {Service::Value(Actor(2)), Service::Value(kSkip)});
  raw[1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All, {Service::Value(Actor(2)), Service::Value(Actor(4))});
  raw[2]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All, {Service::Value(Actor(3)), Service::Value(9999)});
  // A result and a close from a player who is not the master.
  raw[2]->Rpc(kMatchView, "OnEndVoting", Service::RpcTarget::All, {Service::Value(Actor(0))});
  raw[2]->Rpc(kMatchView, "OnVotingConfirmed", Service::RpcTarget::Others, {});
  Step(40);
  EXPECT_EQ(Voting()->Phase(), MeetingPhase::Voting);
  EXPECT_TRUE(Alive(Actor(0)));
  EXPECT_EQ(Voting()->Votes(), (VoteTable{{kSkip, {Actor(2)}}}));
  EXPECT_GE(log->Count(Engine::LogType::Error, "the sender is not the master client"), 2);
  // A second meeting call while one is open changes nothing.
  raw[3]->Rpc(kMatchView, "OnStartVoting", Service::RpcTarget::All, {Service::Value(0)});
  Step(20);
  EXPECT_EQ(Voting()->Votes().size(), 1u);
  // The real master's result is taken.
  raw[0]->Rpc(kMatchView, "OnEndVoting", Service::RpcTarget::All, {Service::Value(Actor(3))});
  ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 200));
  EXPECT_FALSE(Alive(Actor(3)));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Ejected: P3"), 1);
}

TEST_F(MeetingTest, AGhostCannotCallVoteOrBeVotedForAndMeetingsClearBodies) {
  StartMatch("GHOST1", true);
  Character* local = CharacterOf(Actor(0));
  // The impostor kills the local player and another crewmate.
  raw[3]->Rpc(kMatchView, "OnCrewmateKilled", Service::RpcTarget::Others, {Service::Value(Actor(0))});
  raw[3]->Rpc(kMatchView, "OnCrewmateKilled", Service::RpcTarget::Others, {Service::Value(Actor(2))});
  ASSERT_TRUE(StepUntil([&] { return !Alive(Actor(0)) && !Alive(Actor(2)); }, 200));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Killed: Local"), 1);
  EXPECT_EQ(Lifetime::GetList<DeadBody>().Count(), 2);
  EXPECT_NE(local->GetAbility<GameWorld::Characters::GhostAbility>(), nullptr);
  // A ghost calls no meeting, by report or button.
  Voting()->StartVoting(VoteType::DeadBodyReported);
  EXPECT_FALSE(GameCycle::Instance()->GetAbility<EmergencyMeetingAbility>()->LaunchMeeting());
  Step(20);
  EXPECT_FALSE(Voting()->MeetingOpen());
  // A dead player's call from elsewhere is dropped too; a living one's opens the meeting.
  raw[1]->Rpc(kMatchView, "OnStartVoting", Service::RpcTarget::All, {Service::Value(1)});
  Step(20);
  EXPECT_FALSE(Voting()->MeetingOpen());
  OpenMeeting(3);
  EXPECT_EQ(Lifetime::GetList<DeadBody>().Count(), 0) << "bodies stay through a meeting";
  // The ghost cannot vote, nobody votes for a ghost.
  Voting()->VoteFor(kSkip);
  raw[2]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All, {Service::Value(Actor(3)), Service::Value(Actor(2))});
  raw[1]->Rpc(kMatchView, "OnVotedFor", Service::RpcTarget::All, {Service::Value(Actor(2)), Service::Value(kSkip)});
  Step(20);
  EXPECT_TRUE(Voting()->Votes().empty());
  // The three living vote; the count is complete without the dead.
  Vote(1, 4);
  Vote(3, 4);
  Vote(4, kSkip);
  ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Ended; }, 200));
  EXPECT_EQ(Voting()->Result(), Actor(4));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Match ended: Crewmates"), 1);
}

TEST_F(MeetingTest, EmergencyMeetingsAreLimitedAndWaitForTheCooldown) {
  StartMatch("EMER01", true);
  Lifetime::GetCached<Networking::EmergencyMeetingsPerPlayerParameter>()->SetValue(1);
  Lifetime::GetCached<Networking::EmergencyCooldownParameter>()->SetValue(15);
  auto* emergency = GameCycle::Instance()->GetAbility<EmergencyMeetingAbility>();
  EXPECT_EQ(emergency->LeftMeetings(), 1);
  EXPECT_LE(emergency->LeftCooldown(), 0.0f);
  ASSERT_TRUE(emergency->LaunchMeeting());
  ASSERT_TRUE(StepUntil([] { return Voting()->Phase() == MeetingPhase::Voting; }, 100));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Meeting started by Local (Emergency)"), 1);
  EXPECT_EQ(emergency->LeftMeetings(), 0);
  for (int i = 0; i < 5; ++i) Vote(i, kSkip);
  ASSERT_TRUE(StepUntil([] { return !Voting()->MeetingOpen(); }, 300));
  EXPECT_GT(emergency->LeftCooldown(), 13.0f);
  EXPECT_LE(emergency->LeftCooldown(), 15.0f);
  // None left: refused; a body report still opens a meeting.
  EXPECT_FALSE(emergency->LaunchMeeting());
  Lifetime::GetCached<Networking::EmergencyMeetingsPerPlayerParameter>()->SetValue(2);
  EXPECT_FALSE(emergency->LaunchMeeting()) << "the cooldown still runs";
  OpenMeeting(2);
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Meeting started by P2 (Report)"), 1);
}

TEST_F(MeetingTest, AMeetingClosesAnOpenMinigameAndLeavesItsTaskOpen) {
  StartMatch("MINI01", true);
  static const Engine::Template<GameWorld::Puzzles::PuzzleCharacter> plain(
      "TestMinigame",
      [](Engine::GameObject& root) { return root.AddComponent<GameWorld::Puzzles::PuzzleCharacter>(); });
  Engine::GameObject* object = Engine::GameObject::CreateInactive("Station");
  Engine::GameObject* holder = Engine::GameObject::Create("Puzzle", object->transform());
  auto* ability = holder->AddComponent<GameWorld::Puzzles::PuzzleAbility>();
  ability->addToTasks = false;  // not one of the match's tasks: the randomizer leaves it alone
  auto* option =
      Engine::GameObject::Create("Option", holder->transform())->AddComponent<GameWorld::Puzzles::PuzzleOption>();
  option->puzzleTemplate = &plain;
  auto* station = object->AddComponent<GameWorld::Interactable::InteractableObject>();
  object->SetActive(true);
  Step();
  std::vector<bool> outcomes;
  option->Complited.Add([&](bool solved) { outcomes.push_back(solved); });
  Character* local = CharacterOf(Actor(0));
  station->Use(local);
  ASSERT_NE(option->Puzzle(), nullptr) << "the minigame did not open";
  EXPECT_EQ(ability->TargetUser(), local);
  OpenMeeting(2);
  EXPECT_EQ(outcomes, std::vector<bool>{false}) << "the open minigame is cancelled once, as not solved";
  EXPECT_EQ(option->Puzzle(), nullptr);
  EXPECT_TRUE(station->canInteract) << "the task stays open";
  Step(2);
  EXPECT_EQ(Lifetime::GetList<GameWorld::Puzzles::PuzzleCharacter>().Count(), 0);
  // The meeting still holds the player; its end lets go.
  auto* input = local->GetAbility<GameWorld::Characters::InputAbility>();
  EXPECT_FALSE(input->IsActive());
  for (int i = 0; i < 5; ++i) Vote(i, kSkip);
  ASSERT_TRUE(StepUntil([] { return !Voting()->MeetingOpen(); }, 300));
  EXPECT_TRUE(input->IsActive());
}

}  // namespace
}  // namespace Gameplay::Test
