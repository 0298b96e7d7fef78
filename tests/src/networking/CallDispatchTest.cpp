// Dispatch of arriving calls by view and method name, without a server: calls are handed to the
// session as the service would hand them out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "src/networking/NetworkSession.h"
#include "src/networking/NetworkView.h"
#include "src/networking/RpcNames.h"
#include "support/EngineTest.h"

namespace Gameplay::Networking {
namespace {

class CallDispatchTest : public TestSupport::EngineTest {
 protected:
  // Builds the call description and hands it to the session, which finds the view by its id and
  // the handler by its name. The sender defaults to player 2, which matters wherever a sender rule
  // applies.
  void Deliver(int viewId, const char* method, const Service::ValueArray& args, int sender = 2) {
    Service::CallInfo info;
    info.sender = sender;
    info.viewId = viewId;
    info.method = method;
    session.DeliverCall(info, args);
  }
  // The views in these tests are locals that hold a pointer to this session, so they are destroyed
  // before it.
  NetworkSession session{false};
  Engine::LogCapture log;
};

// One row of the table below: a label, the method called, its arguments, and a part of the error
// it must log.
struct BadCall {
  const char* name;
  const char* method;
  Service::ValueArray args;
  const char* logged;
};

TEST_F(CallDispatchTest, TypedHandlersRunOnlyForMatchingCalls) {
  // Constructing a view enters it in the session under its id, so calls for 999 can be delivered
  // from here on.
  NetworkView lobby(999, &session);
  std::vector<std::string> ran;
  // Typed reading alone: the index's sender rules are set aside for these two.
  lobby.Register<int, std::uint8_t>(
      "SetGameLobbyColor",
      [&](int owner, std::uint8_t colour) { ran.push_back(std::to_string(owner) + ":" + std::to_string(colour)); },
      SenderRule::Anyone);
  lobby.Register<Service::Bytes>(
      "OnRoomDataReceived", [&](const Service::Bytes& b) { ran.push_back("bytes " + std::to_string(b.size())); },
      SenderRule::Anyone);
  // The handler takes MessageInfo although the call has no arguments: it is supplied by the
  // dispatch and not counted when the arguments are matched.
  lobby.Register<>("OnRoomDataRequested",
                   [&](const MessageInfo& info) { ran.push_back("from " + std::to_string(info.sender)); });

  // The colour arrives as an int and is narrowed to a byte because 7 fits. In the table below 256
  // does not fit, and the whole call is refused instead of wrapping to 0.
  Deliver(999, "SetGameLobbyColor", {Service::Value(3), Service::Value(7)});
  Deliver(999, "OnRoomDataReceived", {Service::Value(Service::Bytes{1, 2, 3})});
  Deliver(999, "OnRoomDataRequested", {}, 5);
  EXPECT_EQ(ran, (std::vector<std::string>{"3:7", "bytes 3", "from 5"}));
  EXPECT_EQ(log.Count(Engine::LogType::Error), 0);

  const BadCall bad[] = {
      {"unknown name", "NoSuchCall", {}, "no such method"},
      {"too few", "SetGameLobbyColor", {Service::Value(3)}, "wrong argument"},
      {"too many", "SetGameLobbyColor", {Service::Value(3), Service::Value(1), Service::Value(1)}, "wrong argument"},
      {"string for int", "SetGameLobbyColor", {Service::Value("3"), Service::Value(1)}, "wrong argument"},
      {"byte out of range", "SetGameLobbyColor", {Service::Value(3), Service::Value(256)}, "wrong argument"},
      {"float for int", "SetGameLobbyColor", {Service::Value(3.5), Service::Value(1)}, "wrong argument"},
      {"int for bytes", "OnRoomDataReceived", {Service::Value(1)}, "wrong argument"},
      {"argument for none", "OnRoomDataRequested", {Service::Value(1)}, "wrong argument"},
  };
  for (const BadCall& c : bad) {
    log.Clear();
    Deliver(999, c.method, c.args);
    // The size stays at the three entries of the valid calls above, so no handler ran for a bad
    // one.
    EXPECT_EQ(ran.size(), 3u) << c.name;
    EXPECT_EQ(log.Count(Engine::LogType::Error, c.logged), 1) << c.name;
  }
  log.Clear();
  // Only view 999 exists here. The missing view is reported as such, even though the method name
  // is a known one.
  Deliver(997, "SetGameLobbyColor", {Service::Value(3), Service::Value(7)});
  EXPECT_EQ(log.Count(Engine::LogType::Error, "no view 997"), 1);
}

TEST_F(CallDispatchTest, NamedPlayerCallsMustComeFromThatPlayer) {
  NetworkView game(997, &session);
  std::vector<int> votes;
  // Voter and target are packed into one number, so a single comparison checks both: 2 * 100 +
  // (-1) = 199. The refused vote would have added 304.
  game.Register<int, int>(
      "OnVotedFor", [&](int voter, int target, const MessageInfo&) { votes.push_back(voter * 100 + target); },
      SenderRule::NamedPlayer);
  // The rule compares the first argument with the sender. Here both are 2, so the vote counts.
  Deliver(997, "OnVotedFor", {Service::Value(2), Service::Value(-1)}, 2);
  Deliver(997, "OnVotedFor", {Service::Value(3), Service::Value(4)}, 2);  // 2 speaks for 3
  EXPECT_EQ(votes, std::vector<int>{199});
  EXPECT_EQ(log.Count(Engine::LogType::Error, "names another player"), 1);
}

TEST_F(CallDispatchTest, MasterOnlyCallsFromOthersAreDropped) {
  NetworkView lobby(999, &session);
  int started = 0;
  lobby.Register<>(
      "ReceiveStartGame", [&] { ++started; }, SenderRule::MasterClient);
  Deliver(999, "ReceiveStartGame", {}, 2);  // not in a room: nobody is master
  EXPECT_EQ(started, 0);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "not the master client"), 1);
}

TEST_F(CallDispatchTest, AHandlerRegisteredWithoutARuleTakesItsNamesRuleFromTheIndex) {
  NetworkView lobby(999, &session);
  NetworkView game(997, &session);
  int ran = 0;
  // None of these registrations names a rule, so the expected results below depend on the index
  // alone.
  lobby.Register<int, std::uint8_t>("SetGameLobbyColor", [&](int, std::uint8_t) { ++ran; });
  lobby.Register<Service::Bytes>("OnRoomDataReceived", [&](const Service::Bytes&) { ++ran; });
  game.Register<std::vector<int>>("SetGameImpostors", [&](const std::vector<int>&) { ++ran; });
  game.Register<int>("OnEndVoting", [&](int) { ++ran; });
  game.Register<>("OnVotingConfirmed", [&] { ++ran; });
  game.Register<int>("OnCrewmateKilled", [&](int) { ++ran; });
  game.Register<int, int>("OnVotedFor", [&](int, int) { ++ran; });
  // These five calls come from player 2 while the session is in no room, so the sender is not the
  // master and each is dropped with one error.
  Deliver(999, "SetGameLobbyColor", {Service::Value(2), Service::Value(1)});
  Deliver(999, "OnRoomDataReceived", {Service::Value(Service::Bytes{1})});
  Deliver(997, "SetGameImpostors", {Service::Value(Service::Value::IntArray({2}))});
  Deliver(997, "OnEndVoting", {Service::Value(-1)});
  Deliver(997, "OnVotingConfirmed", {});
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "not the master client"), 5);
  // Calls every player may send stay open; named-player calls keep their own check.
  Deliver(997, "OnCrewmateKilled", {Service::Value(3)});
  // Player 2 names itself, so this vote runs and, with the kill call before it, brings the count
  // to 2. The next one names player 3 and is dropped.
  Deliver(997, "OnVotedFor", {Service::Value(2), Service::Value(3)});
  Deliver(997, "OnVotedFor", {Service::Value(3), Service::Value(3)});
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "names another player"), 1);
}

TEST_F(CallDispatchTest, OneViewPerIdentityAndViewsLeaveWithTheirOwner) {
  // The first view with an id keeps it. The second object is still constructed, but only an error
  // is logged and it is not entered in the session.
  auto first = std::make_unique<NetworkView>(999, &session);
  NetworkView second(999, &session);
  EXPECT_EQ(log.Count(Engine::LogType::Error, "already exists"), 1);
  EXPECT_EQ(session.FindView(999), first.get());
  first.reset();
  // The second view does not take over the freed id, so the session has no view left even though
  // that object still exists.
  EXPECT_EQ(session.FindView(999), nullptr);
  EXPECT_EQ(session.viewCount(), 0u);
}

TEST_F(CallDispatchTest, AHandlerMayUnregisterItself) {
  NetworkView lobby(999, &session);
  int runs = 0;
  // The handler removes its own entry while it is running, so the dispatch must keep the callable
  // alive until it returns.
  lobby.Register<>("Once", [&] {
    ++runs;
    lobby.Unregister("Once");
  });
  Deliver(999, "Once", {});
  // The entry is gone by now, so this delivery finds no handler and the count stays at 1.
  Deliver(999, "Once", {});
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace Gameplay::Networking

namespace Gameplay::Networking {
namespace {

TEST(RpcIndex, NineteenDistinctNamesWithTheirChecks) {
  // The set drops repeated names, so a duplicate would not count towards the 19.
  std::set<std::string_view> names;
  int lobby = 0;
  for (const RpcDescription& d : kRpcIndex) {
    names.insert(d.name);
    lobby += d.view == NetworkViewIDs::GameLobby ? 1 : 0;
  }
  EXPECT_EQ(names.size(), 19u);
  EXPECT_EQ(lobby, 7);
  EXPECT_EQ(static_cast<int>(NetworkViewIDs::GameLobby), 999);
  EXPECT_EQ(static_cast<int>(NetworkViewIDs::Game), 997);
  // The rule can be looked up at compile time, so a wrong one for this call stops the build.
  static_assert(SenderRuleOf("ReceiveStartGame") == SenderRule::MasterClient);
  for (const char* named : {"ReceivePlayAgain", "RequestGameLobbyColor", "ReceiveChatMessage", "OnVotedFor"})
    EXPECT_EQ(SenderRuleOf(named), SenderRule::NamedPlayer) << named;
  for (const char* masterOnly : {"ReceiveStartGame", "OnRoomDataReceived", "SetGameLobbyColor", "SetGameImpostors",
                                 "OnEndVoting", "OnVotingConfirmed"})
    EXPECT_EQ(SenderRuleOf(masterOnly), SenderRule::MasterClient) << masterOnly;
  // The three rules account for the whole index: 6 for the master client, 4 for a named player and
  // these 9 make 19. A new entry or a changed rule means updating the counts here.
  int anyone = 0;
  for (const RpcDescription& d : kRpcIndex) anyone += d.rule == SenderRule::Anyone ? 1 : 0;
  EXPECT_EQ(anyone, 9) << "the other sender rules stay as they are";
  // A name that is not in the index falls back to Anyone, so a call that needs a sender check must
  // be listed there or be given its rule when it is registered.
  EXPECT_EQ(SenderRuleOf("NotACall"), SenderRule::Anyone);
}

}  // namespace
}  // namespace Gameplay::Networking
