// What only the master decides in the lobby (colours, room data), how colour state survives a
// change of master and players leaving, and what the room cache keeps of it.
#include <gtest/gtest.h>

#include "content/palette/LobbyPalette.h"
#include "src/networking/NetworkingRoom.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::Network;

class LobbyAuthorityTest : public MatchFixture {
 protected:
  Service::Client& JoinCode(const std::string& nickname, const std::string& room) {
    Service::Client& c = AddClient(nickname);
    EXPECT_TRUE(c.JoinRoom(room));
    EXPECT_TRUE(StepUntil([&] { return c.InRoom(); }, 300)) << nickname << " could not join " << room;
    return c;
  }
  void Request(Service::Client& c, int colour) {
    c.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(c.LocalActor(), colour));
  }
  static std::size_t From(const std::vector<ReceivedCall>& calls, int sender) {
    std::size_t n = 0;
    for (const ReceivedCall& call : calls) n += call.sender == sender ? 1 : 0;
    return n;
  }
};

TEST_F(LobbyAuthorityTest, ColoursAndRoomDataFromAnyoneButTheMasterAreDropped) {
  struct Case {
    const char* name;
    bool gameIsMaster;
  };
  for (const Case& k : {Case{"the game is the master", true}, Case{"the game is a member", false}}) {
    SCOPED_TRACE(k.name);
    Service::Client* host = nullptr;
    if (k.gameIsMaster) {
      CreateRoomAsGame();
    } else {
      host = &Host("Host", "FORGE1");
      JoinAsGame("FORGE1");
      host->Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(Network::LocalActor(), 2));
      ASSERT_TRUE(StepUntil([&] { return ColourOf(Network::LocalActor()) == 2; }, 200));
    }
    const int colour = ColourOf(Network::LocalActor());
    Service::Client& forger = k.gameIsMaster ? Joiner("Forger") : JoinCode("Forger", "FORGE1");
    Service::Client& witness = k.gameIsMaster ? Joiner("Witness") : JoinCode("Witness", "FORGE1");
    auto dataAtWitness = Record(witness, "OnRoomDataReceived");
    const std::vector<std::uint8_t> before = lobby->Room()->GetDataBytes();
    std::vector<std::uint8_t> forged = before;
    for (std::uint8_t& b : forged) b = static_cast<std::uint8_t>(b + 1);
    forger.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(Network::LocalActor(), 5));
    forger.Rpc(kLobbyView, "OnRoomDataReceived", Service::RpcTarget::Others,
               {Service::Value(Service::Bytes(forged.begin(), forged.end()))});
    ASSERT_TRUE(StepUntil([&] { return From(*dataAtWitness, forger.LocalActor()) == 1; }, 200));
    Step(20);
    EXPECT_EQ(ColourOf(Network::LocalActor()), colour);
    EXPECT_EQ(lobby->Room()->GetDataBytes(), before) << "forged settings applied";
    EXPECT_EQ(From(*dataAtWitness, Network::LocalActor()), 0u) << "the master passed forged settings on";
    EXPECT_EQ(log->Count(Engine::LogType::Error, "not the master client"), 2);
    if (host != nullptr) {
      // The master's own room data is applied as before.
      host->Rpc(kLobbyView, "OnRoomDataReceived", Service::RpcTarget::Others,
                {Service::Value(Service::Bytes(forged.begin(), forged.end()))});
      ASSERT_TRUE(StepUntil([&] { return lobby->Room()->GetDataBytes() != before; }, 200));
    }
    controller->DisconnectFromRoom();
    ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300));
    raws_.clear();
    log->Clear();
  }
}

TEST_F(LobbyAuthorityTest, ALateJoinerDropsColoursOfPlayersWhoLeftAndAsMasterGivesThemOutAgain) {
  Service::Client& host = Host("Host", "STALE1");  // actor 1, the master
  Service::Client& gone = JoinCode("Gone", "STALE1");
  // Assignments as an older master sends them, without a cache key: the room keeps them all.
  host.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(host.LocalActor(), 0));
  host.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(gone.LocalActor(), 3));
  Step(10);
  const int goneActor = gone.LocalActor();
  gone.LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return host.Players().size() == 1; }, 200));
  auto requests = Record(host, "RequestGameLobbyColor");
  JoinAsGame("STALE1");
  ASSERT_TRUE(StepUntil([&] { return requests->size() == 1; }, 200));
  EXPECT_EQ(ColourOf(host.LocalActor()), 0);
  EXPECT_EQ(ColourOf(goneActor), -1) << "the leaver's cached colour was kept";
  // A member after the game, coloured by the old master.
  Service::Client& member = JoinCode("Member", "STALE1");
  host.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(member.LocalActor(), 5));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(member.LocalActor()) == 5; }, 200));
  // The host never answers and leaves: the game is master now and answers its own request.
  host.LeaveRoom();
  ASSERT_TRUE(StepUntil([] { return Network::IsMasterClient(); }, 200));
  ASSERT_TRUE(StepUntil([this] { return ColourOf(Network::LocalActor()) == 0; }, 200));
  EXPECT_EQ(Customize()->ColorPairs().size(), 2u);
  // The leaver's colour is free to take; a newcomer gets the lowest free one.
  Customize()->RequestColor(Content::LobbyPalette()[3]);
  ASSERT_TRUE(StepUntil([this] { return ColourOf(Network::LocalActor()) == 3; }, 200));
  Service::Client& newcomer = AddClient("New");
  auto heard = Record(newcomer, "SetGameLobbyColor");
  ASSERT_TRUE(newcomer.JoinRoom("STALE1"));
  ASSERT_TRUE(StepUntil([&] { return newcomer.InRoom(); }, 300));
  Request(newcomer, 9);
  ASSERT_TRUE(StepUntil([&] { return ColourOf(newcomer.LocalActor()) == 0; }, 200));
  // From the cache the newcomer learnt every other current colour from the current master, also
  // the one the old master gave (a game client drops the old master's own calls: they no longer come from
  // the master).
  std::map<int, int> fromMaster;
  for (const ReceivedCall& call : *heard) {
    int owner = 0, index = 0;
    if (call.sender == Network::LocalActor() && call.args[0].TryGetInt32(owner) && call.args[1].TryGetInt32(index) &&
        owner != newcomer.LocalActor())
      fromMaster[owner] = index;
  }
  EXPECT_EQ(fromMaster, (std::map<int, int>{{Network::LocalActor(), 3}, {member.LocalActor(), 5}}));
}

TEST_F(LobbyAuthorityTest, AColourRequestTheLeavingMasterHeldIsAskedOfTheNextOne) {
  Service::Client& host = Host("Host", "ASKNEW");      // actor 1
  Service::Client& next = JoinCode("Next", "ASKNEW");  // actor 2, the master once the host goes
  auto toHost = Record(host, "RequestGameLobbyColor");
  auto toNext = Record(next, "RequestGameLobbyColor");
  JoinAsGame("ASKNEW");
  ASSERT_TRUE(StepUntil([&] { return toHost->size() == 1; }, 200));
  host.LeaveRoom();
  ASSERT_TRUE(StepUntil([&] { return toNext->size() == 1; }, 200)) << "the request was never asked again";
  int owner = 0, target = -1;
  ASSERT_TRUE(toNext->at(0).args[0].TryGetInt32(owner));
  ASSERT_TRUE(toNext->at(0).args[1].TryGetInt32(target));
  EXPECT_EQ(owner, Network::LocalActor());
  EXPECT_EQ(target, 0);
  next.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(Network::LocalActor(), 2));
  ASSERT_TRUE(StepUntil([this] { return ColourOf(Network::LocalActor()) == 2; }, 200));
}

// A small room cache, so what repeated colour switches leave in it shows quickly.
class LobbyCacheTest : public LobbyAuthorityTest {
 protected:
  static void SetUpTestSuite() {
    Service::ServerSettings settings;
    settings.maxCacheEntries = 40;
    StartServer(settings);
  }
};

TEST_F(LobbyCacheTest, ColourSwitchesKeepOneCachedColourPerPlayerAndNewcomersStillGetIn) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("B");
  b.Instantiate("Character", Service::Vec3{2, 0, 2}, Service::Quat{});
  ASSERT_TRUE(StepUntil([&] { return Characters()->FindCharacter(b.LocalActor()) != nullptr; }, 200));
  Request(b, 0);
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == 1; }, 200));
  for (int i = 0; i < 60; ++i) {
    const int target = 3 + i % 2;
    Request(b, target);
    ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == target; }, 200)) << "switch " << i;
  }
  EXPECT_EQ(log->Count(Engine::LogType::Warning, "CacheFull"), 0);
  Service::Client& late = AddClient("Late");
  auto heard = Record(late, "SetGameLobbyColor");
  late.JoinRoom(Network::RoomName());
  ASSERT_TRUE(StepUntil([&] { return late.InRoom(); }, 300));
  late.Instantiate("Character", Service::Vec3{1, 0, 1}, Service::Quat{});
  ASSERT_TRUE(StepUntil([&] { return Characters()->FindCharacter(late.LocalActor()) != nullptr; }, 200))
      << "the newcomer's character was refused";
  // From the cache: one assignment per player, the latest.
  std::map<int, std::vector<int>> perOwner;
  for (const ReceivedCall& call : *heard) {
    int owner = 0, index = 0;
    if (call.args.size() == 2 && call.args[0].TryGetInt32(owner) && call.args[1].TryGetInt32(index))
      perOwner[owner].push_back(index);
  }
  EXPECT_EQ(perOwner[Network::LocalActor()], std::vector<int>{0});
  EXPECT_EQ(perOwner[b.LocalActor()], std::vector<int>{4});
}

}  // namespace
}  // namespace Gameplay::Test
