/*
 * Checks how lobby colours are handed out: first the palette itself, then the requests and
 * assignments passing between the game and raw service clients. Where the game creates the room it
 * is the master, so a raw client's request reaches it and the outcome is read on both sides:
 * ColourOf for the game's own list, Record with Heard for what a client received. One test turns
 * this round and lets a raw client be the master. Colours travel as palette indices, and messages
 * move only while frames are stepped, so changes are awaited and refusals are given time to show.
 */
#include <gtest/gtest.h>

#include "content/palette/LobbyPalette.h"
#include "src/characters/RenderAbility.h"
#include "tests/src/match/MatchFixture.h"

namespace Gameplay::Test {
namespace {

using Networking::Network;

class LobbyColorsTest : public MatchFixture {
 protected:
  // The colour each raw client last heard for `owner`, -1 when none.
  static int Heard(const std::vector<ReceivedCall>& calls, int owner) {
    int index = -1;
    for (const ReceivedCall& call : calls) {
      int o = 0, i = 0;
      // Calls without exactly two integers are passed over, and a later match replaces an earlier
      // one: (2, 1) followed by (2, 5) gives 5 for owner 2.
      if (call.args.size() == 2 && call.args[0].TryGetInt32(o) && call.args[1].TryGetInt32(i) && o == owner) index = i;
    }
    return index;
  }
};

TEST(LobbyPaletteTest, HasTwelveDistinctOpaqueColours) {
  const std::vector<Engine::Color>& palette = Content::LobbyPalette();
  // A lower bound only: a longer palette passes too, and its extra entries go through the same
  // checks below.
  ASSERT_GE(palette.size(), 12u);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(palette[i].a, 1.0f);
    for (std::size_t j = i + 1; j < palette.size(); ++j) {
      // The three channel differences are added up, so 0.1 in red plus 0.1 in green gives 0.2 and
      // passes, while 0.1 in one channel alone fails.
      const float d = std::abs(palette[i].r - palette[j].r) + std::abs(palette[i].g - palette[j].g) +
                      std::abs(palette[i].b - palette[j].b);
      EXPECT_GT(d, 0.15f) << "colours " << i << " and " << j << " are too alike";
    }
  }
}

TEST_F(LobbyColorsTest, ArrivalsGetTheLowestFreeIndexWhateverTheyAskFor) {
  CreateRoomAsGame();
  EXPECT_EQ(ColourOf(Network::LocalActor()), 0);
  Service::Client& b = Joiner("B");
  Service::Client& c = Joiner("C");
  auto heardB = Record(b, "SetGameLobbyColor");
  // Index 7 is free, yet a first request gets the lowest free index. The game holds 0, so B ends
  // up with 1.
  b.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 7));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == 1; }, 200));
  // The opposite case: C asks for a taken index and is not turned away, but gets 2, the next one
  // free.
  c.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(c.LocalActor(), 0));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(c.LocalActor()) == 2; }, 200));
  ASSERT_TRUE(StepUntil([&] { return Heard(*heardB, c.LocalActor()) == 2; }, 200));
  // Needs no wait of its own, because B's assignment was made before C's, which has just been
  // heard.
  EXPECT_EQ(Heard(*heardB, b.LocalActor()), 1);
  // Buffered: a later arrival learns every assignment made so far.
  Service::Client& late = AddClient("Late");
  // Registered before joining, since buffered calls are replayed on entry and the handler has to
  // be in place by then.
  auto heardLate = Record(late, "SetGameLobbyColor");
  late.JoinRoom(Network::RoomName());
  // C's assignment was the last one made, so once it is heard the two earlier ones can be checked
  // directly.
  ASSERT_TRUE(StepUntil([&] { return Heard(*heardLate, c.LocalActor()) == 2; }, 200));
  EXPECT_EQ(Heard(*heardLate, Network::LocalActor()), 0);
  EXPECT_EQ(Heard(*heardLate, b.LocalActor()), 1);
}

TEST_F(LobbyColorsTest, ATakenColourIsRefusedAFreeOneIsGrantedEverywhere) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("B");
  auto heardB = Record(b, "SetGameLobbyColor");
  // Gives B a character on the game's side, so that there is something to paint further down.
  b.Instantiate("Character", Service::Vec3{2, 0, 2}, Service::Quat{});
  ASSERT_TRUE(StepUntil([&] { return Characters()->FindCharacter(b.LocalActor()) != nullptr; }, 200));
  b.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 0));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == 1; }, 200));
  // The local player's colour (0) is taken: B keeps 1.
  b.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 0));
  // A refusal changes nothing that could be awaited, so 40 frames (0.8 s of game time) pass before
  // the colour is read again.
  Step(40);
  EXPECT_EQ(ColourOf(b.LocalActor()), 1);
  // Its own colour again changes nothing either; a free one switches everywhere.
  b.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 5));
  // B already has a colour, so this request is taken literally: it gets 5, although 2 is the
  // lowest free index.
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == 5; }, 200));
  ASSERT_TRUE(StepUntil([&] { return Heard(*heardB, b.LocalActor()) == 5; }, 200));
  // B's copy on this screen wears the colour.
  auto* render = Characters()->FindCharacter(b.LocalActor())->GetAbility<GameWorld::Characters::RenderAbility>();
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->currentColor, Content::LobbyPalette()[5]);
  Engine::Color colour;
  EXPECT_TRUE(Customize()->TryGetColor(b.LocalActor(), colour));
  EXPECT_EQ(colour, Content::LobbyPalette()[5]);
  // No member has number 99. The variable still holds palette colour 5 from the lookup before, so
  // the grey shows that a failed lookup writes its output as well.
  EXPECT_FALSE(Customize()->TryGetColor(99, colour));
  EXPECT_EQ(colour, Engine::Color::grey);
}

TEST_F(LobbyColorsTest, ARequestOnAnotherPlayersBehalfChangesNothing) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("B");
  Service::Client& c = Joiner("C");
  b.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 0));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == 1; }, 200));
  // Indices 6 and 7 are both free, so only the mismatch between sender and named owner can stop
  // these two requests.
  c.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 6));
  c.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(Network::LocalActor(), 7));
  Step(40);
  EXPECT_EQ(ColourOf(b.LocalActor()), 1);
  EXPECT_EQ(ColourOf(Network::LocalActor()), 0);
  // C never asked for itself, and its requests for others must not earn it a colour either.
  EXPECT_EQ(ColourOf(c.LocalActor()), -1);
}

TEST_F(LobbyColorsTest, TheLocalPlayerAsksByColourAndAnUnknownColourIsRefused) {
  Service::Client& host = Host("Host", "COLOR1");
  // Must be in place before the game joins, because the game sends its first request by itself on
  // arrival.
  auto requests = Record(host, "RequestGameLobbyColor");
  JoinAsGame("COLOR1");
  ASSERT_TRUE(StepUntil([&] { return requests->size() == 1; }, 200));  // the first, on arrival
  // The caller passes a colour, but the message carries its position in the palette, here 4.
  Customize()->RequestColor(Content::LobbyPalette()[4]);
  ASSERT_TRUE(StepUntil([&] { return requests->size() == 2; }, 200));
  int owner = 0, index = 0;
  ASSERT_TRUE(requests->at(1).args[0].TryGetInt32(owner));
  ASSERT_TRUE(requests->at(1).args[1].TryGetInt32(index));
  EXPECT_EQ(owner, Network::LocalActor());
  EXPECT_EQ(index, 4);
  Customize()->RequestColor(Engine::Color(0.123f, 0.5f, 0.5f, 1.0f));
  // Checked without stepping a frame: the colour is looked up and refused inside the call, before
  // anything is sent.
  EXPECT_EQ(log->Count(Engine::LogType::Error, "Couldn't find color"), 1);
  Step(20);
  EXPECT_EQ(requests->size(), 2u);
  // The host's answer paints the local character.
  host.Rpc(kLobbyView, "SetGameLobbyColor", Service::RpcTarget::AllBuffered, Args(Network::LocalActor(), 4));
  ASSERT_TRUE(StepUntil([&] { return ColourOf(Network::LocalActor()) == 4; }, 200));
  auto* render = Characters()->PlayerCharacter()->GetAbility<GameWorld::Characters::RenderAbility>();
  EXPECT_EQ(render->currentColor, Content::LobbyPalette()[4]);
}

TEST_F(LobbyColorsTest, ALeavingPlayerFreesItsColourForTheNextArrival) {
  CreateRoomAsGame();
  Service::Client& b = Joiner("B");
  b.Instantiate("Character", Service::Vec3{2, 0, 2}, Service::Quat{});
  ASSERT_TRUE(StepUntil([&] { return Characters()->FindCharacter(b.LocalActor()) != nullptr; }, 200));
  b.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(b.LocalActor(), 0));
  Service::Client& c = Joiner("C");
  c.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(c.LocalActor(), 0));
  // B asked first, so it takes 1 and C takes 2. In the other order C would get 1 and this wait
  // would run out.
  ASSERT_TRUE(StepUntil([&] { return ColourOf(c.LocalActor()) == 2; }, 200));
  ASSERT_EQ(ColourOf(b.LocalActor()), 1);
  b.LeaveRoom();
  // D must not ask before this: while B's entry remains, 1 counts as taken and D would be given 3.
  ASSERT_TRUE(StepUntil([&] { return ColourOf(b.LocalActor()) == -1; }, 200));
  Service::Client& d = Joiner("D");
  d.Rpc(kLobbyView, "RequestGameLobbyColor", Service::RpcTarget::MasterClient, Args(d.LocalActor(), 9));
  // With 0 and 2 still held, the gap at 1 is filled first, whatever D asked for.
  ASSERT_TRUE(StepUntil([&] { return ColourOf(d.LocalActor()) == 1; }, 200));
}

}  // namespace
}  // namespace Gameplay::Test
