/*
 * Follows the player models the lobby keeps for room members, from arrival and the link to a
 * character, through leaving, to the end of a match and the next start. After a match each member
 * carries a tag until it chooses to play again, and the next start puts those still tagged out of
 * the game. The last tests cover room data, which a newcomer requests from the master and which
 * the master sends out again when it changes. The game is the master where it creates the room;
 * elsewhere a raw client is, and the test sends the master's messages by hand.
 */
#include <gtest/gtest.h>

#include "content/characters/CharacterTemplates.h"
#include "src/characters/RemoteCharacterController.h"
#include "src/match/PlayerAfterGameEndTag.h"
#include "src/networking/NetworkingPlayer.h"
#include "src/networking/NetworkingRoom.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::Network;
using Networking::NetworkingPlayer;

class LobbyPlayersTest : public MatchFixture {
 protected:
  // Null until the game has noticed the member, so tests wait for a model before they read from
  // it.
  NetworkingPlayer* Model(int actor) const { return Players()->FindPlayer(actor); }
  // Counts through the list of live objects by type, not through one lobby's members. A member's
  // tag goes away once it plays again, so the count is the number still undecided.
  static int Tags() { return Vellumtide::LifetimeManagement::Lifetime::GetList<PlayerAfterGameEndTag>().Count(); }
};

TEST_F(LobbyPlayersTest, EveryMemberHasAModelLinkedToItsCharacter) {
  Service::Client& host = Host("Host", "PLAY01");
  // Created before the game joins, so the game has to pick up a character that was already in the
  // room.
  host.Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
  JoinAsGame("PLAY01");
  Service::Client& late = Joiner("Late");
  // Late never creates a character: three members have models, but only the host's and the game's
  // own characters exist.
  ASSERT_TRUE(StepUntil([&] { return Model(late.LocalActor()) != nullptr && LiveCharacters() == 2; }, 200));
  ASSERT_EQ(Players()->Players().size(), 3u);
  EXPECT_EQ(Players()->CurrentPlayer(), Model(Network::LocalActor()));
  EXPECT_EQ(Model(host.LocalActor())->nickname, "Host");
  EXPECT_EQ(Model(late.LocalActor())->nickname, "Late");
  EXPECT_EQ(Model(host.LocalActor())->character.get(), Characters()->FindCharacter(host.LocalActor()));
  EXPECT_EQ(Model(Network::LocalActor())->character.get(), Characters()->PlayerCharacter());
  // The host's copy is kept passive; the local one is not.
  EXPECT_NE(Characters()
                ->FindCharacter(host.LocalActor())
                ->GetComponentInChildren<GameWorld::Characters::RemoteCharacterController>(),
            nullptr);
  EXPECT_EQ(Characters()->PlayerCharacter()->GetComponentInChildren<GameWorld::Characters::RemoteCharacterController>(),
            nullptr);
}

TEST_F(LobbyPlayersTest, ACharacterWithoutANetworkedViewIsDisabled) {
  CreateRoomAsGame();
  // Made straight from the template instead of through the network, which is why it has no
  // networked view.
  GameWorld::Characters::Character* loose = GameWorld::Characters::CharacterTemplate().Instantiate();
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Characters without a networked view are not supported"), 1);
  // Switched off but not destroyed, so the pointer can still be used in the checks below.
  EXPECT_FALSE(loose->gameObject()->activeSelf());
  // The one entry is the game's own character; the loose one was not taken into the lobby's list.
  EXPECT_EQ(Characters()->Characters().size(), 1u);
  Engine::Color colour;
  // A failed lookup by character gives white, unlike the lookup by actor number, which gives grey.
  EXPECT_FALSE(Customize()->TryGetColor(loose, colour));
  EXPECT_EQ(colour, Engine::Color::white);
}

TEST_F(LobbyPlayersTest, ALeavingMemberKeepsAModelOutOfTheGameAndLosesItsObjectsInTheLobby) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("Bea");
  b.Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
  b.Instantiate("Character", Service::Vec3{2, 0, 1}, Service::Quat{});  // a second object of the same player
  // The game's own character plus the two that B created.
  ASSERT_TRUE(StepUntil([] { return LiveCharacters() == 3; }, 200));
  // Kept in advance, because the lookups below need the number after B has left the room.
  const int actor = b.LocalActor();
  b.LeaveRoom();
  // Both of B's objects have to go, not just the one linked to its model.
  ASSERT_TRUE(StepUntil([] { return LiveCharacters() == 1; }, 200));
  // One message for the player, although two objects were removed.
  EXPECT_EQ(log->Count(Engine::LogType::Message, "Player Bea disconnected: destroying in lobby"), 1);
  EXPECT_EQ(Characters()->FindCharacter(actor), nullptr);
  ASSERT_NE(Model(actor), nullptr);
  EXPECT_FALSE(Model(actor)->IsInGame());
  // A leaver without a character is simply noted.
  Service::Client& c = Joiner("Cid");
  // Lets the game notice Cid before it leaves again.
  Step(10);
  c.LeaveRoom();
  ASSERT_TRUE(StepUntil(
      [&] { return log->Count(Engine::LogType::Message, "Player Cid disconnected: already destroyed") == 1; }, 200));
}

TEST_F(LobbyPlayersTest, MembersWhoDoNotPlayAgainAreRemovedAtTheNextStart) {
  CreateRoomAsGame();
  Service::Client& a = Joiner("A");
  Service::Client& b = Joiner("B");
  Service::Client& c = Joiner("C");
  ASSERT_TRUE(StepUntil([&] { return Players()->Players().size() == 4; }, 200));
  lobby->StartGame();
  Step(3);
  // Called directly, so no match has to be played to its end. It tags all four members, the local
  // one included.
  Players()->OnGameEnded();
  EXPECT_EQ(Tags(), 4);
  // Takes away the local player's tag at once, without a frame in between: 4 becomes 3.
  lobby->PlayAgain();
  EXPECT_EQ(Tags(), 3);
  // A tag that goes makes its member's views recount.
  int recounts = 0;
  Model(a.LocalActor())->StatusChanged.Add([&recounts](NetworkingPlayer*) { ++recounts; });
  a.Rpc(kLobbyView, "ReceivePlayAgain", Service::RpcTarget::All, {Service::Value(a.LocalActor())});
  // A play-again naming someone else than its sender is dropped.
  a.Rpc(kLobbyView, "ReceivePlayAgain", Service::RpcTarget::All, {Service::Value(b.LocalActor())});
  // Only A's message about itself counts, so 3 becomes 2. Had the one naming B been accepted too,
  // the count would go on to 1.
  ASSERT_TRUE(StepUntil([] { return Tags() == 2; }, 200));
  EXPECT_EQ(recounts, 1);
  // The wait above ends as soon as the first message has worked; these frames give the second one
  // time to do damage before the count is read again.
  Step(20);
  EXPECT_EQ(Tags(), 2);
  ASSERT_NE(Model(b.LocalActor())->GetComponent<PlayerAfterGameEndTag>(), nullptr);
  // The start uses up the remaining tags. B and C still had theirs and drop out of the game, while
  // A and the local player stay in.
  lobby->StartGame();
  EXPECT_EQ(Tags(), 0);
  EXPECT_TRUE(Model(a.LocalActor())->IsInGame());
  EXPECT_TRUE(Model(Network::LocalActor())->IsInGame());
  EXPECT_FALSE(Model(b.LocalActor())->IsInGame());
  EXPECT_FALSE(Model(c.LocalActor())->IsInGame());
  // The master closed their connections.
  ASSERT_TRUE(StepUntil([&] { return !b.InRoom() && !c.InRoom(); }, 300));
  EXPECT_TRUE(a.InRoom());
}

// Disabled: the room server refuses a master change asked for by anyone but the current master,
// so the lone member's request is dropped there. Enable once the server accepts a take-over from
// a member when the master is out of the game.
TEST_F(LobbyPlayersTest, DISABLED_AMemberPlayingAgainAloneBecomesMaster) {
  Service::Client& host = Host("Host", "PLAY04");
  JoinAsGame("PLAY04");
  Service::Client& other = Joiner("Other");
  ASSERT_TRUE(StepUntil([&] { return Players()->Players().size() == 3; }, 200));
  host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Game; }, 200));
  Players()->OnGameEnded();
  // The next start without anyone choosing to play again: everybody is out of the game here.
  host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([] { return Tags() == 0; }, 200));
  EXPECT_FALSE(Model(host.LocalActor())->IsInGame());
  EXPECT_FALSE(Model(other.LocalActor())->IsInGame());
  EXPECT_FALSE(Network::IsMasterClient());
  lobby->PlayAgain();
  ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 200));
  EXPECT_EQ(lobby->State(), GameState::Lobby);
}

TEST_F(LobbyPlayersTest, AMemberWithCompanyInTheGameDoesNotTakeTheMaster) {
  Service::Client& host = Host("Host", "PLAY05");
  JoinAsGame("PLAY05");
  // The raw host is the master here, so the game enters the match on this message instead of
  // starting it itself.
  host.Rpc(kLobbyView, "ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([this] { return lobby->State() == GameState::Game; }, 200));
  // The match has not been ended, so the host still counts as in the game and playing again gives
  // no reason to ask for the master role.
  lobby->PlayAgain();
  Step(60);
  EXPECT_FALSE(Network::IsMasterClient());
}

TEST_F(LobbyPlayersTest, ANewcomerAsksOnceForRoomDataAndTheMasterAnswersOnlyIt) {
  Service::Client& host = Host("Host", "PLAY06");
  // Registered before the game joins, because the request is sent on arrival.
  auto requests = Record(host, "OnRoomDataRequested");
  JoinAsGame("PLAY06");
  // Keeps running after the first request could have arrived, so that a repeated one would be
  // counted.
  Step(20);
  EXPECT_EQ(requests->size(), 1u);
  // The host's answer is applied to the local room model.
  const std::vector<std::uint8_t> before = lobby->Room()->GetDataBytes();
  std::vector<std::uint8_t> changed = before;
  // Turns 0 into 1 and any other value into 0, so the bytes differ from the current ones whatever
  // the room's settings are.
  changed[1] = static_cast<std::uint8_t>(changed[1] == 0 ? 1 : 0);
  host.Rpc(kLobbyView, "OnRoomDataReceived", Service::RpcTarget::Player, {Service::Value(Service::Bytes(changed))},
           Network::LocalActor());
  ASSERT_TRUE(StepUntil([&] { return lobby->Room()->GetDataBytes() == changed; }, 200));
}

TEST_F(LobbyPlayersTest, TheMasterAnswersTheAskerAloneAndBroadcastsChanges) {
  CreateRoomAsGame();
  Service::Client& a = Joiner("A");
  Service::Client& b = Joiner("B");
  auto toA = Record(a, "OnRoomDataReceived");
  auto toB = Record(b, "OnRoomDataReceived");
  a.Rpc(kLobbyView, "OnRoomDataRequested", Service::RpcTarget::MasterClient);
  ASSERT_TRUE(StepUntil([&] { return toA->size() == 1; }, 200));
  // Time for a stray answer to reach B, which did not ask.
  Step(20);
  EXPECT_TRUE(toB->empty());
  ASSERT_EQ(toA->at(0).args.size(), 1u);
  EXPECT_EQ(toA->at(0).args[0].AsBytes(), lobby->Room()->GetDataBytes());
  // A change on the master reaches everyone else.
  Networking::RoomParameterBase* parameter = lobby->Room()->RoomParameters().at(1);
  const std::uint8_t old = parameter->ToByte();
  // Setting the value is enough: no send is called here, the room model's change leads to the
  // broadcast.
  parameter->FromByte(static_cast<std::uint8_t>(old == 0 ? 1 : 0));
  // Makes sure the parameter really took the new value; otherwise there would be no change to
  // broadcast and the wait below would just run out.
  ASSERT_NE(parameter->ToByte(), old);
  // A now has its answer and the broadcast, B the broadcast alone.
  ASSERT_TRUE(StepUntil([&] { return toA->size() == 2 && toB->size() == 1; }, 200));
  EXPECT_EQ(toB->at(0).args[0].AsBytes(), lobby->Room()->GetDataBytes());
}

}  // namespace
}  // namespace Gameplay::Test
