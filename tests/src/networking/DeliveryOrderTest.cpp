// Delivery of calls on the fixed views between several sessions in one room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkView.h"
#include "tests/src/networking/NetworkFixture.h"

namespace Gameplay::Networking::Test {
namespace {

// One player: a session with the lobby view, recording every call it handles.
struct Player {
  // The handlers capture this, so a Player must stay at one address for its whole life; the
  // fixture holds each one through a unique_ptr for that reason. All players use view id 999,
  // which is how a call sent on one player's view finds the same view in another session.
  explicit Player(const std::string& name) : nickname(name), view(999, &session) {
    view.Register<int>("Note", [this](int n, const MessageInfo& info) {
      seen.push_back(n);
      senders.push_back(info.sender);
    });
    // The leading int is the actor the message claims to come from. Under NamedPlayer the handler
    // runs only if it matches the real sender, so it can ignore that argument and record just the
    // text.
    view.Register<int, std::string, bool>(
        "ReceiveChatMessage", [this](int, const std::string& text, bool, const MessageInfo&) { chat.push_back(text); },
        SenderRule::NamedPlayer);
    view.Register<>(
        "ReceiveStartGame", [this] { ++starts; }, SenderRule::MasterClient);
  }
  Service::Client& client() { return session.client(); }
  int actor() const { return session.client().LocalActor(); }

  std::string nickname;
  // Must stay declared before view: members are built in declaration order and destroyed in
  // reverse, and view is handed this session's address.
  NetworkSession session{false};
  NetworkView view;
  std::vector<int> seen;
  std::vector<int> senders;
  std::vector<std::string> chat;
  int starts = 0;
};

class DeliveryOrderTest : public NetworkFixture {
 protected:
  // Connects one more player and waits until it is inside the room, at most 300 frames for each of
  // the two waits. The room must already exist unless create is true, so each test joins its
  // creator first. The returned reference stays valid when later players are added, because the
  // vector moves only the owning pointers. The checks are EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  Player& Join(const std::string& nickname, const std::string& room, bool create) {
    players.push_back(std::make_unique<Player>(nickname));
    Player& p = *players.back();
    // Step runs these pumps once per frame after the engine tick. Nothing else in the fixture
    // dispatches a Player's session, so without its pump the waits below would time out.
    pumps_.push_back([&p] { p.session.Dispatch(); });
    Service::ConnectOptions options;
    options.host = "127.0.0.1";
    options.port = Port();
    options.nickname = nickname;
    EXPECT_TRUE(p.client().Connect(options));
    EXPECT_TRUE(StepUntil([&] { return p.client().IsConnectedAndReady(); }, 300));
    if (create) {
      Service::RoomOptions ro;
      ro.cleanupCacheOnLeave = false;
      EXPECT_TRUE(p.client().CreateRoom(room, ro));
    } else {
      EXPECT_TRUE(p.client().JoinRoom(room));
    }
    EXPECT_TRUE(StepUntil([&] { return p.client().InRoom(); }, 300)) << nickname << " is not in " << room;
    return p;
  }
  // The pumps hold references to the players, so they go first. The players then go before the
  // base class shuts the engine down.
  void TearDown() override {
    pumps_.clear();
    players.clear();
    NetworkFixture::TearDown();
  }
  std::vector<std::unique_ptr<Player>> players;
};

TEST_F(DeliveryOrderTest, AllRunsOnTheSenderBeforeTheSendReturns) {
  Player& a = Join("A", "ORDER1", true);
  Player& b = Join("B", "ORDER1", false);
  // No frame is stepped between this call and the checks on A, so the recorded 1 can only have
  // been delivered inside Rpc itself. B is still empty because its session is pumped only by Step.
  ASSERT_TRUE(a.view.Rpc("Note", Service::RpcTarget::All, 1));
  EXPECT_EQ(a.seen, std::vector<int>{1});
  EXPECT_EQ(a.senders, std::vector<int>{a.actor()});
  EXPECT_TRUE(b.seen.empty());
  ASSERT_TRUE(StepUntil([&] { return b.seen.size() == 1; }, 200));
  EXPECT_EQ(b.senders, std::vector<int>{a.actor()});
}

TEST_F(DeliveryOrderTest, ViaServerRunsOnTheSenderOnlyWhenRelayed) {
  Player& a = Join("A", "ORDER2", true);
  Player& b = Join("B", "ORDER2", false);
  // A ViaServer target skips the local shortcut: the sender waits for its own call to come back
  // from the server, so A has nothing yet although the send succeeded.
  ASSERT_TRUE(a.view.Rpc("Note", Service::RpcTarget::AllBufferedViaServer, 7));
  EXPECT_TRUE(a.seen.empty());
  // Sent after, but delivered locally at once: it overtakes the relayed call on the sender.
  ASSERT_TRUE(a.view.Rpc("Note", Service::RpcTarget::All, 8));
  EXPECT_EQ(a.seen, std::vector<int>{8});
  ASSERT_TRUE(StepUntil([&] { return a.seen.size() == 2 && b.seen.size() == 2; }, 200));
  EXPECT_EQ(a.seen, (std::vector<int>{8, 7}));
  EXPECT_EQ(b.seen, (std::vector<int>{7, 8}));  // everyone else in send order
}

TEST_F(DeliveryOrderTest, ALateJoinerGetsTheCacheInOrderBeforeNewerCalls) {
  Player& a = Join("A", "ORDER3", true);
  Player& b = Join("B", "ORDER3", false);
  a.view.Rpc("Note", Service::RpcTarget::AllBuffered, 1);
  // B names itself here, so the message passes the NamedPlayer rule and is cached for C.
  b.view.Rpc("ReceiveChatMessage", Service::RpcTarget::AllBufferedViaServer, b.actor(), std::string("hi"), false);
  a.view.Rpc("Note", Service::RpcTarget::All, 99);  // not cached
  a.view.Rpc("Note", Service::RpcTarget::AllBufferedViaServer, 2);
  // Calls of two senders reach the server in arrival order; let A's arrive first.
  ASSERT_TRUE(StepUntil([&] { return b.seen.size() == 3; }, 200));
  // By now B has 1, 99 and 2. Its own 3 makes four on both sides, while the cache holds only 1, 2
  // and 3, because 99 went to plain All.
  b.view.Rpc("Note", Service::RpcTarget::AllBuffered, 3);
  ASSERT_TRUE(StepUntil([&] { return a.seen.size() == 4 && b.seen.size() == 4 && a.chat.size() == 1; }, 200));

  Player& c = Join("C", "ORDER3", false);
  // Others reaches those in the room, so A sends 4 only once its own player list includes C. C
  // then ends with three cached notes plus this live one, in that order.
  ASSERT_TRUE(StepUntil([&] { return a.client().Players().size() == 3; }, 200));
  a.view.Rpc("Note", Service::RpcTarget::Others, 4);
  ASSERT_TRUE(StepUntil([&] { return c.seen.size() == 4; }, 200));
  EXPECT_EQ(c.seen, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(c.chat, std::vector<std::string>{"hi"});
  // The cache names the player who first sent each call.
  EXPECT_EQ(c.senders, (std::vector<int>{a.actor(), a.actor(), b.actor(), a.actor()}));
}

TEST_F(DeliveryOrderTest, ACallToTheMasterFromTheMasterIsHandledLocally) {
  Player& a = Join("A", "ORDER4", true);
  Player& b = Join("B", "ORDER4", false);
  ASSERT_TRUE(a.client().IsMasterClient());
  ASSERT_TRUE(a.view.Rpc("Note", Service::RpcTarget::MasterClient, 5));
  EXPECT_EQ(a.seen, std::vector<int>{5});
  b.view.Rpc("Note", Service::RpcTarget::MasterClient, 6);
  ASSERT_TRUE(StepUntil([&] { return a.seen.size() == 2; }, 200));
  // An absence cannot be waited for, so ten more frames give a stray copy time to reach B before
  // the check that it has none.
  Step(10);
  EXPECT_TRUE(b.seen.empty());
}

TEST_F(DeliveryOrderTest, ACallNamingAnotherPlayerIsDroppedEverywhere) {
  Engine::LogCapture log;
  Player& a = Join("A", "ORDER5", true);
  Player& b = Join("B", "ORDER5", false);
  b.view.Rpc("ReceiveChatMessage", Service::RpcTarget::AllBufferedViaServer, a.actor(), std::string("fake"), false);
  // A valid call sent after the forged one serves as a marker: calls from one sender arrive in
  // order, so once A has seen the 1, the forged chat has reached it too.
  b.view.Rpc("Note", Service::RpcTarget::All, 1);
  ASSERT_TRUE(StepUntil([&] { return a.seen.size() == 1; }, 200));
  Step(5);
  EXPECT_TRUE(a.chat.empty());
  EXPECT_TRUE(b.chat.empty());
  // One error comes from A and one from B, since the ViaServer call also returns to its sender and
  // is checked there again.
  EXPECT_EQ(log.Count(Engine::LogType::Error, "names another player"), 2);
}

TEST_F(DeliveryOrderTest, OnlyTheMastersStartCallIsHandled) {
  Engine::LogCapture log;
  Player& a = Join("A", "ORDER7", true);
  Player& b = Join("B", "ORDER7", false);
  // B must already know who the master is, as its own session also judges the start call below.
  ASSERT_TRUE(StepUntil([&] { return b.client().MasterActor() == a.actor(); }, 200));
  b.view.Rpc("ReceiveStartGame", Service::RpcTarget::All);
  a.view.Rpc("Note", Service::RpcTarget::Others, 1);
  ASSERT_TRUE(StepUntil([&] { return b.seen.size() == 1; }, 200));
  Step(5);
  EXPECT_EQ(a.starts + b.starts, 0);
  // B's call is refused twice: by B's session in the local delivery that All makes, and by A's
  // when it arrives. A's later call passes the same rule in both.
  EXPECT_EQ(log.Count(Engine::LogType::Error, "not the master client"), 2);
  a.view.Rpc("ReceiveStartGame", Service::RpcTarget::All);
  ASSERT_TRUE(StepUntil([&] { return b.starts == 1; }, 200));
  EXPECT_EQ(a.starts, 1);
}

TEST_F(DeliveryOrderTest, IllTypedCallsFromTheWireAreDropped) {
  Engine::LogCapture log;
  Player& a = Join("A", "ORDER6", true);
  Player& b = Join("B", "ORDER6", false);
  // Calling the service client directly bypasses the typed view, so a string can be sent where
  // Note takes an int. The valid 3 goes last: when A records it, both bad calls before it have
  // been handled, and it also shows that they did not block later calls.
  b.client().Rpc(999, "Note", Service::RpcTarget::Others, {Service::Value("one")});
  b.client().Rpc(999, "Unknown", Service::RpcTarget::Others, {});
  b.client().Rpc(999, "Note", Service::RpcTarget::Others, {Service::Value(3)});
  ASSERT_TRUE(StepUntil([&] { return a.seen.size() == 1; }, 200));
  EXPECT_EQ(a.seen, std::vector<int>{3});
  EXPECT_EQ(log.Count(Engine::LogType::Error, "wrong argument types or count"), 1);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "no such method"), 1);
}

}  // namespace
}  // namespace Gameplay::Networking::Test
