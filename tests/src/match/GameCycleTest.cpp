// The match object against a real room server: this process's game client beside raw service
// clients who play the other players (their characters are networked objects they create).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/SceneManager.h"
#include "src/characters/CrewmateAbility.h"
#include "src/characters/DeathAbility.h"
#include "src/characters/ImposterAbility.h"
#include "src/characters/ReportAbility.h"
#include "src/characters/Spectator.h"
#include "src/match/GameCycle.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkingRoom.h"
#include "tests/src/match/RolesFixture.h"

namespace Gameplay::Test {
namespace {

using GameWorld::Characters::Character;
using GameWorld::Characters::CrewmateAbility;
using GameWorld::Characters::DeathAbility;
using GameWorld::Characters::ImposterAbility;
using GameWorld::Characters::ReportAbility;
using Networking::Network;
using Vellumtide::LifetimeManagement::Lifetime;

class GameCycleTest : public RolesFixture {
 protected:
  // Null until the match object exists and again after the return to the lobby, so tests that
  // start the match by hand wait for it before they use it.
  static GameCycle* Cycle() { return GameCycle::Instance(); }
  // Sends the kill as another player's client would. The target is Others, so the killer does not
  // get its own call back, while the game client under test receives it as a remote call.
  void Kill(Service::Client& killer, int victim) {
    killer.Rpc(kMatchView, "OnCrewmateKilled", Service::RpcTarget::Others, {Service::Value(victim)});
  }
};

TEST_F(GameCycleTest, EveryCharacterGetsOneRoleADeathAndAReport) {
  // The room holds six characters: the host in raw[0], four more raw clients and this process's
  // own player.
  HostedRoom("ROLE01", 4);
  const int impostorA = raw[1]->LocalActor();
  const int impostorB = Network::LocalActor();
  StartWithImpostors({impostorA, impostorB});
  int impostors = 0;
  int crewmates = 0;
  for (Character* c : Lifetime::GetList<Character>().ToList()) {
    const bool impostor = c->GetAbility<ImposterAbility>() != nullptr;
    const bool crewmate = c->GetAbility<CrewmateAbility>() != nullptr;
    // Comparing the two flags for inequality rejects a character with both roles as well as one
    // with none.
    EXPECT_NE(impostor, crewmate) << "exactly one role for " << c->OwnerActorNumber();
    EXPECT_EQ(impostor, c->OwnerActorNumber() == impostorA || c->OwnerActorNumber() == impostorB);
    EXPECT_EQ(c->GetAbilities<ImposterAbility>().size() + c->GetAbilities<CrewmateAbility>().size(), 1u);
    EXPECT_EQ(c->GetAbilities<DeathAbility>().size(), 1u);
    EXPECT_EQ(c->GetAbilities<ReportAbility>().size(), 1u);
    impostors += impostor;
    crewmates += crewmate;
  }
  EXPECT_EQ(impostors, 2);
  EXPECT_EQ(Cycle()->AliveImposter(), 2);
  // Six characters less two impostors leaves four crewmates. The sum on the next line ties both
  // counts to the characters that really exist.
  EXPECT_EQ(Cycle()->AliveCrewmate(), 4);
  EXPECT_EQ(Cycle()->AliveImposter() + Cycle()->AliveCrewmate(), LiveCharacters());
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Match started (6 players, 2 impostors)"), 1);
  // The role line is logged for the local player alone, who is an impostor here, so it appears
  // once although there are two impostors.
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Role: Impostor"), 1);
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Role: Crewmate"), 0);
  // The log names impostors in ascending actor order, whatever order the list was sent in, so the
  // expected text is built from a sorted copy.
  const std::vector<int> sorted = [&] {
    std::vector<int> v{impostorA, impostorB};
    std::sort(v.begin(), v.end());
    return v;
  }();
  EXPECT_EQ(
      log->Count(Engine::LogType::Message, "Impostors: " + std::to_string(sorted[0]) + " " + std::to_string(sorted[1])),
      1);
  // A second list (a replay, a master's mistake) changes no role and no count.
  raw.front()->Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
                   {Service::Value::IntArray({raw[2]->LocalActor()})});
  // A fixed number of steps, because the expected result is that nothing changes and there is no
  // condition to wait for.
  Step(20);
  EXPECT_EQ(Cycle()->AliveImposter(), 2);
  EXPECT_EQ(CharacterOf(raw[2]->LocalActor())->GetAbility<ImposterAbility>(), nullptr);
  EXPECT_TRUE(ends.empty());
}

TEST_F(GameCycleTest, ASpoofedImpostorListIsRefusedAndTheMastersCounts) {
  HostedRoom("ROLE02", 3);
  Service::Client& host = *raw.front();
  Service::Client& spoofer = *raw[1];
  // The match is started without a list, so the spoofed one is the first to arrive and would be
  // applied if the sender were not checked.
  host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr; }, 300));
  spoofer.Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
              {Service::Value::IntArray({spoofer.LocalActor()})});
  Step(30);
  EXPECT_FALSE(Cycle()->RolesGiven());
  EXPECT_EQ(CharacterOf(spoofer.LocalActor())->GetAbility<ImposterAbility>(), nullptr);
  EXPECT_GE(log->Count(Engine::LogType::Error, "the sender is not the master client"), 1);
  host.Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
           {Service::Value::IntArray({raw[2]->LocalActor()})});
  // The refused list must not use up the one-time assignment: the master's list still has to take
  // effect afterwards.
  ASSERT_TRUE(StepUntil([] { return Cycle()->RolesGiven(); }, 300));
  EXPECT_NE(CharacterOf(raw[2]->LocalActor())->GetAbility<ImposterAbility>(), nullptr);
  EXPECT_EQ(CharacterOf(spoofer.LocalActor())->GetAbility<ImposterAbility>(), nullptr);
  EXPECT_EQ(Cycle()->AliveImposter(), 1);
  EXPECT_EQ(Cycle()->AliveCrewmate(), 4);
}

// Each victory rule, on a client where the deciding event did not happen (the kill, the leave,
// the last task were someone else's): the rule still fires here, once.
TEST_F(GameCycleTest, KillsUntilImpostorsEqualTheLivingCrewEndTheMatchOnce) {
  HostedRoom("WIN001", 4);  // 6 characters: 1 impostor, 5 crewmates
  Service::Client& impostor = *raw[3];
  // One impostor against five crewmates, so four kills are needed before the sides are equal.
  StartWithImpostors({impostor.LocalActor()});
  auto announced = Record(*raw[1], "OnCrewmateKilled");
  // The crew falls to 1: impostors equal the living crew.
  const int victims[] = {raw[0]->LocalActor(), raw[1]->LocalActor(), raw[2]->LocalActor(), raw[4]->LocalActor()};
  // The living crew goes 5 to 4, 3 and 2. At 2 against 1 the impostors are still outnumbered, so
  // ends has to stay empty through all three kills.
  for (int i = 0; i < 3; ++i) {
    Kill(impostor, victims[i]);
    ASSERT_TRUE(StepUntil([&] { return Cycle()->AliveCrewmate() == 4 - i; }, 200)) << "kill " << i;
    EXPECT_TRUE(ends.empty());
  }
  Kill(impostor, victims[3]);
  // The fourth kill leaves one crewmate against one impostor, which is equality and enough for the
  // impostors to win.
  ASSERT_TRUE(StepUntil([&] { return !ends.empty(); }, 200));
  EXPECT_EQ(Cycle()->AliveCrewmate(), 1);
  EXPECT_EQ(ends, std::vector<GameWinType>{GameWinType::Impostors});
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Match ended: Impostors"), 1);
  // Later writes meet the rule again but show no second end.
  Cycle()->SetAliveCrewmate(0);
  // Asks for the opposite winner on purpose: the first result has to stand, both in the number of
  // events and in Winner().
  Cycle()->EndGame(GameWinType::Crewmates, GameWinCause::Voting);
  Step(5);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(Cycle()->Winner(), GameWinType::Impostors);
  // Mirrored kills are not sent on.
  for (const ReceivedCall& call : *announced) EXPECT_NE(call.sender, Network::LocalActor());
}

TEST_F(GameCycleTest, AMirroredKillCountsOnceAndForgedKillsAreDropped) {
  HostedRoom("KILL01", 4);
  Service::Client& impostor = *raw[2];
  Service::Client& crewmate = *raw[1];
  StartWithImpostors({impostor.LocalActor()});
  const int victim = raw[3]->LocalActor();
  Kill(impostor, victim);
  // The second call finds the victim already dead, so the crew count drops from 5 to 4 and not to
  // 3.
  Kill(impostor, victim);  // the same kill twice (a resend)
  ASSERT_TRUE(StepUntil([&] { return !CharacterOf(victim)->GetAbility<DeathAbility>()->IsAlive(); }, 200));
  // The wait above can finish on the first kill, so these steps give the repeated one time to
  // arrive before the count is checked.
  Step(20);
  EXPECT_EQ(Cycle()->AliveCrewmate(), 4);
  // A crewmate cannot kill, an impostor cannot be killed by a kill call, and a dead impostor
  // kills nobody.
  Kill(crewmate, raw[0]->LocalActor());
  // The sender is a living impostor and passes that check, so this call reaches the separate rule
  // about the victim's role. That is why two different errors are expected below.
  Kill(impostor, impostor.LocalActor());
  Step(20);
  EXPECT_TRUE(CharacterOf(raw[0]->LocalActor())->GetAbility<DeathAbility>()->IsAlive());
  EXPECT_TRUE(CharacterOf(impostor.LocalActor())->GetAbility<DeathAbility>()->IsAlive());
  EXPECT_EQ(Cycle()->AliveCrewmate(), 4);
  EXPECT_EQ(Cycle()->AliveImposter(), 1);
  EXPECT_GE(log->Count(Engine::LogType::Error, "the sender is not a living impostor"), 1);
  EXPECT_GE(log->Count(Engine::LogType::Error, "Dropped a kill of impostor"), 1);
  EXPECT_TRUE(ends.empty());
}

TEST_F(GameCycleTest, AKillHereIsAnnouncedToEveryoneElse) {
  HostedRoom("KILL02", 4);
  StartWithImpostors({Network::LocalActor()});
  auto heard = Record(*raw[2], "OnCrewmateKilled");
  const int victim = raw[1]->LocalActor();
  // What the local impostor's attack does: the victim's death on this client.
  CharacterOf(victim)->GetAbility<DeathAbility>()->Kill();
  // The count falls within the Kill call itself, before any frame is stepped or any reply comes
  // from the server.
  EXPECT_EQ(Cycle()->AliveCrewmate(), 4);
  // Exactly one announcement is expected. A death that starts on this client is sent on, whereas a
  // kill received from another client is not.
  ASSERT_TRUE(StepUntil([&] { return heard->size() == 1; }, 200));
  EXPECT_EQ(heard->at(0).sender, Network::LocalActor());
  int named = 0;
  // The first argument of the call is the victim's actor number, the same layout the Kill helper
  // sends.
  ASSERT_TRUE(heard->at(0).args.at(0).TryGetInt32(named));
  EXPECT_EQ(named, victim);
}

TEST_F(GameCycleTest, TheLastImpostorLeavingWinsForTheCrew) {
  HostedRoom("WIN002", 4);
  Service::Client& impostor = *raw[2];
  StartWithImpostors({impostor.LocalActor()});
  // Nobody is killed here. The departure alone takes the impostor count from 1 to 0, and that lets
  // the crew win.
  impostor.LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return !ends.empty(); }, 300));
  EXPECT_EQ(ends, std::vector<GameWinType>{GameWinType::Crewmates});
  EXPECT_EQ(Cycle()->AliveImposter(), 0);
  EXPECT_EQ(log->Count(Engine::LogType::Message, "destroying imposter"), 1);
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Match ended: Crewmates"), 1);
}

TEST_F(GameCycleTest, LeaversLowerTheCountsOnlyWhileAlive) {
  HostedRoom("LEAV01", 5);  // 7 characters: impostors raw[1] and raw[2], 5 crewmates
  Service::Client& impostor = *raw[1];
  StartWithImpostors({impostor.LocalActor(), raw[2]->LocalActor()});
  // A living crewmate leaves: one fewer (its objects go once the master removes them).
  raw[3]->LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return Cycle()->AliveCrewmate() == 4; }, 300));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "destroying alive crew member"), 1);
  // A dead crewmate leaves: nothing changes, the body stays.
  const int dead = raw[4]->LocalActor();
  // Killing first moves the count from 4 to 3, so the departure that follows must not subtract the
  // same player again.
  Kill(impostor, dead);
  ASSERT_TRUE(StepUntil([&] { return Cycle()->AliveCrewmate() == 3; }, 200));
  raw[4]->LeaveRoom();
  // The log line is the signal that the departure was handled, since neither the count nor the
  // character is expected to change.
  ASSERT_TRUE(StepUntil([&] { return log->Contains("keeping body"); }, 300));
  Step(20);
  EXPECT_EQ(Cycle()->AliveCrewmate(), 3);
  EXPECT_NE(CharacterOf(dead), nullptr);
  // A dead impostor leaves: nothing changes.
  Cycle()->OnCrewmateKilled(raw[2]->LocalActor());  // ejected, decided on every client
  // A direct call on the match object accepts an impostor as the victim and lowers the count from
  // 2 to 1, while the same victim named in a kill call from the network is dropped.
  EXPECT_EQ(Cycle()->AliveImposter(), 1);
  raw[2]->LeaveRoom();
  // The message is logged for a dead impostor too, so it marks the moment of removal. A second
  // subtraction would give 0 impostors and end the match for the crew.
  ASSERT_TRUE(StepUntil([&] { return log->Count(Engine::LogType::Message, "destroying imposter") == 1; }, 300));
  EXPECT_EQ(Cycle()->AliveImposter(), 1);
  EXPECT_TRUE(ends.empty());
}

TEST_F(GameCycleTest, TheTaskVictoryReachesAClientThatSolvedNothing) {
  HostedRoom("TASK01", 4);
  StartWithImpostors({raw[2]->LocalActor()});
  // Progress below complete: nothing; solved stations here change nothing either.
  Cycle()->SetTasksProgress(0.5f);
  Cycle()->SetCompliteTasks(1);
  EXPECT_TRUE(ends.empty());
  // The room-wide figure reaches 1 by someone else's last task.
  Cycle()->SetTasksProgress(1.0f);
  // Checked without stepping, because the write that brings the progress to 1 raises the event
  // immediately.
  EXPECT_EQ(ends, std::vector<GameWinType>{GameWinType::Crewmates});
  Cycle()->SetCompliteTasks(2);
  Cycle()->SetTasksProgress(1.0f);
  // Writing the full progress again meets the rule a second time but must not raise a second
  // event.
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(GameCycleTest, TheSabotageEndsWithTheImpostorsAndRulesWaitForTheRoles) {
  HostedRoom("SABO01", 3);
  raw.front()->Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr; }, 300));
  // The match is started by hand here, so the test connects ends to the event itself, and does so
  // before the writes that must not trigger it.
  Cycle()->GameEnded.Add([this](GameCycle*, GameWinType type) { ends.push_back(type); });
  // Before the roles the counts are 0; a write must not end the match.
  Cycle()->SetAliveCrewmate(Cycle()->AliveCrewmate() - 1);
  // With no living impostors the crew's rule would already hold, so the rules have to stay idle
  // until the roles are given.
  Cycle()->SetAliveImposter(Cycle()->AliveImposter() - 1);
  EXPECT_TRUE(ends.empty());
  raw.front()->Rpc(kMatchView, "SetGameImpostors", Service::RpcTarget::AllBufferedViaServer,
                   {Service::Value::IntArray({raw[1]->LocalActor()})});
  ASSERT_TRUE(StepUntil([] { return Cycle()->RolesGiven(); }, 300));
  // One impostor among five characters is far from equality, so this end comes from the sabotage
  // and not from the head count.
  Cycle()->EndGame(GameWinType::Impostors, GameWinCause::Sabotage);
  EXPECT_EQ(ends, std::vector<GameWinType>{GameWinType::Impostors});
  Cycle()->EndGame(GameWinType::Impostors, GameWinCause::Sabotage);
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(GameCycleTest, TooFewPlayersRefuseTheStartWithoutThrowing) {
  CreateRoomAsGame();
  Joiner("A");
  Joiner("B");
  // Two joiners and the local player make three, one short of the four needed for a single
  // impostor.
  ASSERT_TRUE(StepUntil([] { return Network::Players().size() == 3; }, 200));
  EXPECT_FALSE(lobby->EnoughPlayersToStart());
  // The refusal is a logged error and an unchanged lobby state, so a caller has no exception to
  // handle.
  lobby->StartGame();
  EXPECT_EQ(lobby->State(), GameState::Lobby);
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Cannot start game with 3 players: one impostor needs 4"), 1);
  // A table without an entry for one impostor refuses as well, and does not throw.
  lobby->minPlayersTable = {{2, 2}};
  lobby->StartGame();
  EXPECT_EQ(lobby->State(), GameState::Lobby);
  // The shorter text matches both refusals, the earlier one with its reason and this one, which
  // gives a total of 2.
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Cannot start game with 3 players"), 2);
  // A few frames pass before the scene is checked, so that a scene change begun by mistake would
  // have time to show.
  Step(5);
  EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Lobby");
}

TEST_F(GameCycleTest, TheMasterPicksFromTheTableAndEveryoneHearsTheSameList) {
  CreateRoomAsGame();
  std::vector<Service::Client*> others;
  for (int i = 0; i < 5; ++i) others.push_back(&Joiner("J" + std::to_string(i)));
  // Raw clients create their own networked characters. Without them the wait for six living
  // characters below would not be met.
  for (Service::Client* c : others) c->Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
  // Recording begins before the start, so the list cannot arrive unseen.
  auto lists = Record(*others[0], "SetGameImpostors");
  ASSERT_TRUE(StepUntil([] { return LiveCharacters() == 6; }, 300));
  // 3 asked for, 6 players: the table allows 2.
  lobby->Room()->ImpostersCount()->SetValue(3);
  // This process created the room and is its master, so it draws the impostors itself instead of
  // receiving a list from a raw client.
  lobby->StartGame();
  ASSERT_TRUE(StepUntil([] { return GameCycle::Instance() != nullptr && GameCycle::Instance()->RolesGiven(); }, 300));
  EXPECT_EQ(Cycle()->Impostors().size(), 2u);
  EXPECT_EQ(Cycle()->AliveImposter(), 2);
  // Six characters less the two impostors the table allows. Had the requested three been used,
  // three crewmates would remain.
  EXPECT_EQ(Cycle()->AliveCrewmate(), 4);
  ASSERT_TRUE(StepUntil([&] { return lists->size() == 1; }, 200));
  EXPECT_EQ(lists->at(0).sender, Network::LocalActor());
  std::vector<int> sent;
  for (const Service::Value& v : lists->at(0).args.at(0).AsArray()) {
    int a = 0;
    ASSERT_TRUE(v.TryGetInt32(a));
    sent.push_back(a);
  }
  // Compared as sets, because the order of the actors in the message does not matter, only who is
  // named.
  EXPECT_EQ(std::set<int>(sent.begin(), sent.end()),
            std::set<int>(Cycle()->Impostors().begin(), Cycle()->Impostors().end()));
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Match started (6 players, 2 impostors)"), 1);
}

TEST_F(GameCycleTest, AfterTheEndPlayingAgainLeavesOneLocalCharacterInTheLobby) {
  HostedRoom("AGAIN1", 3);
  StartWithImpostors({raw[1]->LocalActor()});
  raw[1]->LeaveRoom();
  // The one impostor has left, so the crew has won and the match is over before PlayAgain is
  // called.
  ASSERT_TRUE(StepUntil([&] { return !ends.empty(); }, 300));
  lobby->PlayAgain();
  // State, character and scene are waited for together, since one of them can be ready in an
  // earlier frame than the others.
  ASSERT_TRUE(StepUntil(
      [this] {
        return lobby->State() == GameState::Lobby && Characters()->PlayerCharacter() != nullptr &&
               Engine::SceneManager::GetActiveScene().name() == "Lobby";
      },
      300));
  // The extra frames give a second local character, or one left from the match, time to show up
  // before the count.
  Step(20);
  int mine = 0;
  for (Character* c : Lifetime::GetList<Character>().ToList()) mine += c->IsMine();
  EXPECT_EQ(mine, 1);
  // The match object has to be gone in the lobby, otherwise a wait for a non-null Instance() in
  // the next match would succeed on the old one.
  EXPECT_EQ(GameCycle::Instance(), nullptr);
  // The lobby character starts without a role or a death state, so nothing from the finished match
  // carries over into the next assignment.
  EXPECT_EQ(Characters()->PlayerCharacter()->GetAbility<CrewmateAbility>(), nullptr);
  EXPECT_EQ(Characters()->PlayerCharacter()->GetAbility<DeathAbility>(), nullptr);
  EXPECT_EQ(Lifetime::GetList<Gameplay::Player::Spectator>().Count(), 1);
}

}  // namespace
}  // namespace Gameplay::Test
