// Connection, lobby, rooms, players and master client against a real server on loopback.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

// Each test gets its own server, so actor numbers in its rooms start at 1 and room names cannot
// clash between tests.
class RoomsTest : public ServiceTest {
 protected:
  void SetUp() override { StartServer(); }
};

TEST_F(RoomsTest, ConnectAssignsAUserIdThatAReconnectKeeps) {
  // With false the client stops at Ready, outside the lobby.
  TestClient& a = Connect("Ann", false);
  const std::string id = a.client.UserId();
  EXPECT_EQ(id.size(), 32u);
  a.client.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("disconnected ClientRequest"); }));
  ASSERT_TRUE(a.client.Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return a.client.IsConnectedAndReady(); }));
  EXPECT_EQ(a.client.UserId(), id);

  // An id the server never handed out is replaced.
  clients.push_back(std::make_unique<TestClient>());
  // The reference stays valid when `clients` grows, because the vector holds pointers.
  TestClient& b = *clients.back();
  ConnectOptions options;
  options.port = server.Port();
  options.userId = "made-up";
  ASSERT_TRUE(b.client.Connect(options));
  ASSERT_TRUE(PumpUntil([&] { return b.client.IsConnectedAndReady(); }));
  EXPECT_NE(b.client.UserId(), "made-up");
  EXPECT_NE(b.client.UserId(), id);
}

TEST_F(RoomsTest, WrongAppIdOrVersionIsRefusedWithACause) {
  struct Case {
    std::string appId, version;
    DisconnectCause cause;
  };
  // Each case alters one of the two accepted values, "stowaway" and "1", so the cause shows which
  // check refused it.
  for (const Case& c : {Case{"other-game", "1", DisconnectCause::AppIdMismatch},
                        Case{"stowaway", "2", DisconnectCause::VersionMismatch}}) {
    clients.push_back(std::make_unique<TestClient>());
    TestClient& t = *clients.back();
    ConnectOptions options;
    options.port = server.Port();
    options.appId = c.appId;
    options.appVersion = c.version;
    ASSERT_TRUE(t.client.Connect(options));
    ASSERT_TRUE(PumpUntil([&] { return !t.rec.disconnects.empty(); })) << c.appId << " " << c.version;
    EXPECT_EQ(t.rec.disconnects.front(), c.cause);
    // The refusal must come in place of the connected report, not after it.
    EXPECT_FALSE(t.rec.Saw("connected"));
    EXPECT_FALSE(t.client.LastRefusal().empty());
  }
}

TEST_F(RoomsTest, CreateJoinLeaveWithActorNumbersNeverReused) {
  RoomOptions options;
  options.publishUserId = true;
  TestClient& a = CreateRoom("Ann", "QWE234", options);
  EXPECT_EQ(a.client.RoomName(), "QWE234");
  EXPECT_EQ(a.client.LocalActor(), 1);
  EXPECT_TRUE(a.client.IsMasterClient());
  EXPECT_FALSE(a.client.InLobby());

  TestClient& b = JoinRoom("Bob", "QWE234");
  EXPECT_EQ(b.client.LocalActor(), 2);
  EXPECT_EQ(b.client.MasterActor(), 1);
  ASSERT_EQ(b.client.Players().size(), 2u);
  EXPECT_EQ(b.client.Players()[0].nickname, "Ann");
  EXPECT_EQ(b.client.Players()[0].userId, a.client.UserId());  // published
  EXPECT_TRUE(b.client.Players()[0].isMaster);
  EXPECT_TRUE(b.client.Players()[1].isLocal);
  // Bob's join can finish before Ann hears of it, so the lookup of actor 2 on her side has to wait
  // for the event.
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerEntered 2"); }));
  EXPECT_EQ(a.client.FindPlayer(2)->userId, b.client.UserId());

  ASSERT_TRUE(b.client.LeaveRoom(true));
  ASSERT_TRUE(PumpUntil([&] { return b.rec.Saw("leftRoom") && a.rec.Saw("playerLeft 2"); }));
  // Leaving ends in Ready, not in the lobby, so JoinLobby has to be called explicitly.
  EXPECT_EQ(b.client.State(), ClientState::Ready);
  EXPECT_TRUE(b.client.JoinLobby());  // back to the lobby after leaving
  ASSERT_TRUE(PumpUntil([&] { return b.client.InLobby(); }));

  TestClient& c = JoinRoom("Cid", "QWE234");
  // Actor 2 left with Bob and is not given out again: Cid becomes 3 although the room then holds
  // two players.
  EXPECT_EQ(c.client.LocalActor(), 3);
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerEntered 3"); }));
  EXPECT_EQ(a.client.Players().size(), 2u);
}

TEST_F(RoomsTest, StateChangesAreReportedInOrder) {
  TestClient& a = Connect("Ann", false);
  std::vector<std::string> states;
  // Installed after Connect, so the connecting states are not recorded. The whole list is compared
  // below, so one extra transition fails the test as surely as a missing one.
  a.client.Callbacks().stateChanged = [&](ClientState, ClientState to) { states.emplace_back(ToString(to)); };
  ASSERT_TRUE(a.client.JoinLobby());
  ASSERT_TRUE(PumpUntil([&] { return a.client.InLobby(); }));
  ASSERT_TRUE(a.client.CreateRoom("STATE3", {}));
  ASSERT_TRUE(PumpUntil([&] { return a.client.InRoom(); }));
  ASSERT_TRUE(a.client.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return a.client.State() == ClientState::Ready; }));
  a.client.Disconnect();
  PumpFor(20);
  EXPECT_EQ(states, (std::vector<std::string>{"JoiningLobby", "InLobby", "Joining", "InRoom", "Leaving", "Ready",
                                              "Disconnected"}));
}

TEST_F(RoomsTest, DisconnectThenConnectAtOnceReportsTheOldAndKeepsTheNew) {
  TestClient& a = Connect("Ann", false);
  a.client.Disconnect();
  ConnectOptions o;
  o.port = server.Port();
  o.nickname = "Ann";
  // No pumping happens between Disconnect and Connect, so the old connection's report may still be
  // due when the new one starts.
  ASSERT_TRUE(a.client.Connect(o));
  a.client.SetNickname("Anna");  // while the new connection's hello may already be out
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("disconnected ClientRequest") && a.client.IsConnectedAndReady(); }));
  ASSERT_TRUE(a.client.CreateRoom("RECON2", {}));
  ASSERT_TRUE(PumpUntil([&] { return a.client.InRoom(); }));
  TestClient& b = JoinRoom("Bob", "RECON2");
  // Read from Bob's side, which proves that the server took the new name and not just Ann's
  // client.
  EXPECT_EQ(b.client.FindPlayer(1)->nickname, "Anna");
}

TEST_F(RoomsTest, UserIdsAreHiddenUnlessPublished) {
  CreateRoom("Ann", "HIDDEN");
  TestClient& b = JoinRoom("Bob", "HIDDEN");
  // Players()[0] is Ann, seen by Bob. His own entry below still carries his id, since hiding
  // applies to others.
  EXPECT_EQ(b.client.Players()[0].userId, "");
  EXPECT_EQ(b.client.LocalPlayer()->userId, b.client.UserId());
}

TEST_F(RoomsTest, EveryRoomErrorHasItsOwnCode) {
  RoomOptions small;
  // Ann alone fills a room of one, so Bob's join finds it full.
  small.maxPlayers = 1;
  CreateRoom("Ann", "FULL22", small);
  TestClient& closer = CreateRoom("Cat", "SHUT22");
  closer.client.SetRoomOpen(false);
  // Bob must not try to join until the closing has been confirmed, or he might get in.
  ASSERT_TRUE(PumpUntil([&] { return closer.rec.Saw("flags closed visible"); }));

  TestClient& b = Connect("Bob");
  struct Case {
    // Stored as callables so that each runs only after the previous one has failed; a client
    // accepts one room operation at a time.
    std::function<bool()> call;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {[&] { return b.client.CreateRoom("FULL22", {}); }, "createRoomFailed RoomNameTaken"},
      {[&] { return b.client.JoinRoom("NONE22"); }, "joinRoomFailed RoomNotFound"},
      {[&] { return b.client.JoinRoom("FULL22"); }, "joinRoomFailed RoomFull"},
      {[&] { return b.client.JoinRoom("SHUT22"); }, "joinRoomFailed RoomClosed"},
      {[&] {
         JoinRandomOptions o;
         o.expectedProps = {{"lg", 99}};
         return b.client.JoinRandomRoom(o);
       },
       "joinRandomFailed NoMatch"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.call()) << c.expected;
    EXPECT_TRUE(PumpUntil([&] { return b.rec.Saw(c.expected); })) << c.expected;
    // The next case depends on this too, since it starts from the same client.
    EXPECT_TRUE(b.client.InLobby()) << "a failed operation returns to the lobby: " << c.expected;
  }
}

TEST_F(RoomsTest, RandomJoinFillsTheFullestMatchingOpenVisibleRoom) {
  auto make = [&](const std::string& name, int lg, int players, bool visible) {
    RoomOptions o;
    o.maxPlayers = 10;
    o.props = {{"lg", lg}, {"ic", 1}, {"mp", 10}};
    o.lobbyProps = {"lg", "ic", "mp"};
    o.isVisible = visible;
    CreateRoom(name + "-host", name, o);
    // The host counts as the first player, so the loop starts at 1: make("THREE", 2, 3, true) adds
    // two joiners.
    for (int i = 1; i < players; ++i) JoinRoom(name + "-" + std::to_string(i), name);
  };
  make("ONE", 1, 1, true);
  make("TWO", 1, 2, true);
  make("THREE", 2, 3, true);  // other language
  make("HIDE", 1, 4, false);  // hidden rooms are never matched
  TestClient& b = Connect("Bob");
  JoinRandomOptions o;
  // The rooms store lg as an int and the filter sends a uint8_t, so the match has to go by number
  // and not by type.
  o.expectedProps = {{"lg", std::uint8_t{1}}, {"ic", 1}, {"mp", 10}};
  ASSERT_TRUE(b.client.JoinRandomRoom(o));
  ASSERT_TRUE(PumpUntil([&] { return b.client.InRoom(); }));
  // ONE has one player and TWO has two. THREE differs in lg and HIDE is hidden despite its four,
  // so TWO is the fullest match.
  EXPECT_EQ(b.client.RoomName(), "TWO");

  TestClient& c = Connect("Cid");
  // The property filter is kept and every room has capacity 10, so 8 alone causes the mismatch.
  o.expectedMaxPlayers = 8;  // no room of that capacity
  ASSERT_TRUE(c.client.JoinRandomRoom(o));
  EXPECT_TRUE(PumpUntil([&] { return c.rec.Saw("joinRandomFailed NoMatch"); }));
}

TEST_F(RoomsTest, LobbyRoomListShowsVisibleRoomsWithListedPropertiesAndFollowsChanges) {
  // Connected before the room exists, so the list has to reach it as an update.
  TestClient& watcher = Connect("Watcher");
  RoomOptions o;
  o.maxPlayers = 10;
  o.props = {{"lg", 4}, {"ic", 1}, {"mp", 10}, {"secret", "x"}};
  o.lobbyProps = {"lg", "ic", "mp"};
  TestClient& host = CreateRoom("Host", "LIST22", o);
  ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().size() == 1; }));
  // A reference into the list, used up before the next pump can change it.
  const RoomInfo& info = watcher.client.RoomList()[0];
  EXPECT_EQ(info.name, "LIST22");
  EXPECT_EQ(info.playerCount, 1);
  EXPECT_EQ(info.maxPlayers, 10);
  EXPECT_TRUE(info.isOpen);
  EXPECT_EQ(info.props.size(), 3u);  // "secret" is not listed
  EXPECT_EQ(info.props.at("lg").AsInt(), 4);

  host.client.SetRoomProperties({{"ic", 2}});
  // Index 0 is read only behind the empty check, as the list may change while pumping.
  ASSERT_TRUE(PumpUntil(
      [&] { return !watcher.client.RoomList().empty() && watcher.client.RoomList()[0].props.at("ic").AsInt() == 2; }));
  host.client.SetRoomOpen(false);
  ASSERT_TRUE(PumpUntil([&] { return !watcher.client.RoomList().empty() && !watcher.client.RoomList()[0].isOpen; }));
  host.client.SetRoomVisible(false);
  ASSERT_TRUE(PumpUntil([&] { return watcher.client.RoomList().empty(); }));
}

TEST_F(RoomsTest, RoomPropertiesMergeAndReachEveryMember) {
  RoomOptions o;
  o.props = {{"lg", 1}, {"ic", 1}};
  TestClient& a = CreateRoom("Ann", "PROPS2", o);
  TestClient& b = JoinRoom("Bob", "PROPS2");
  EXPECT_EQ(b.client.RoomProperties().at("ic").AsInt(), 1);
  ASSERT_TRUE(a.client.SetRoomProperties({{"ic", std::uint8_t{3}}, {"new", "v"}}));
  // The sender gets the change as an event as well, so both sides are checked only after one each.
  ASSERT_TRUE(PumpUntil([&] { return b.rec.Count("props") == 1 && a.rec.Count("props") == 1; }));
  EXPECT_EQ(b.client.RoomProperties().at("ic").AsInt(), 3);
  EXPECT_EQ(b.client.RoomProperties().at("lg").AsInt(), 1);  // merged, not replaced
  EXPECT_EQ(a.client.RoomProperties().at("new").AsString(), "v");
  ASSERT_TRUE(b.client.SetRoomProperties({{"new", Value()}}));  // nil removes
  ASSERT_TRUE(PumpUntil([&] { return a.client.RoomProperties().count("new") == 0; }));
}

TEST_F(RoomsTest, NicknameChangesAreBroadcast) {
  TestClient& a = CreateRoom("Ann", "NICK22");
  TestClient& b = JoinRoom("Bob", "NICK22");
  ASSERT_TRUE(b.client.SetNickname("Robert"));
  // Bob's own client is told too, not only the others.
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("nickname 2 Robert") && b.rec.Saw("nickname 2 Robert"); }));
  EXPECT_EQ(a.client.FindPlayer(2)->nickname, "Robert");
  EXPECT_EQ(b.client.Nickname(), "Robert");
}

TEST_F(RoomsTest, MasterPassesToTheLowestRemainingActorAndOnlyTheMasterMayHandItOn) {
  TestClient& a = CreateRoom("Ann", "MAST22");
  TestClient& b = JoinRoom("Bob", "MAST22");
  TestClient& c = JoinRoom("Cid", "MAST22");
  TestClient& d = JoinRoom("Dan", "MAST22");
  EXPECT_FALSE(c.client.SetMasterClient(3));  // refused locally: not the master
  ASSERT_TRUE(a.client.LeaveRoom());
  // Actors 2, 3 and 4 remain, so Bob with 2 takes over.
  ASSERT_TRUE(PumpUntil([&] { return b.client.IsMasterClient() && c.rec.Saw("master 2") && d.rec.Saw("master 2"); }));
  EXPECT_TRUE(c.client.FindPlayer(2)->isMaster);

  // An explicit choice need not follow the order: 4 is named while 3 is still present.
  ASSERT_TRUE(b.client.SetMasterClient(4));
  ASSERT_TRUE(PumpUntil([&] { return d.client.IsMasterClient() && c.client.MasterActor() == 4; }));
  EXPECT_FALSE(b.client.IsMasterClient());

  // The server checks too: a request by a former master is refused.
  ASSERT_TRUE(b.client.CloseConnection(3));
  // CloseConnection returned true without a local master check, unlike SetMasterClient, so the
  // refusal arrives as an error.
  ASSERT_TRUE(PumpUntil([&] { return b.rec.SawError(Op::CloseConnection, ErrorCode::NotMaster); }));
  EXPECT_TRUE(c.client.InRoom());

  ASSERT_TRUE(d.client.CloseConnection(3));
  ASSERT_TRUE(PumpUntil([&] { return c.rec.Saw("disconnected ClosedByMaster") && b.rec.Saw("playerLeft 3"); }));
  EXPECT_TRUE(c.rec.Saw("leftRoom"));
}

TEST_F(RoomsTest, DisconnectInARoomReportsLeftRoomThenDisconnected) {
  TestClient& a = CreateRoom("Ann", "GONE22");
  TestClient& b = JoinRoom("Bob", "GONE22");
  b.client.Disconnect();
  // The room is given up at once, before any pumping.
  EXPECT_FALSE(b.client.InRoom());
  ASSERT_TRUE(PumpUntil([&] { return b.rec.Saw("disconnected ClientRequest") && a.rec.Saw("playerLeft 2"); }));
  const auto& lines = b.rec.lines;
  auto left = std::find(lines.begin(), lines.end(), "leftRoom");
  auto gone = std::find(lines.begin(), lines.end(), "disconnected ClientRequest");
  // The wait above proves that the disconnect line is present. If leftRoom were missing, `left`
  // would be the end iterator and the comparison would fail.
  EXPECT_LT(left, gone);
}

TEST_F(RoomsTest, OperationsOutOfStateAreRefusedLocally) {
  TestClient& a = Connect("Ann", false);
  EXPECT_FALSE(a.client.Rpc(999, "X", RpcTarget::All));
  EXPECT_FALSE(a.client.LeaveRoom());
  // Zero is the refusal value; an accepted call returns a positive request id.
  EXPECT_EQ(a.client.Instantiate("Character", {}, {}), 0);
  ASSERT_TRUE(a.client.JoinLobby());
  // The state changes inside the first call, so the second is refused before any answer arrives.
  EXPECT_FALSE(a.client.JoinLobby());  // already joining
  ASSERT_TRUE(PumpUntil([&] { return a.client.InLobby(); }));
  ASSERT_TRUE(a.client.CreateRoom("STATE2", {}));
  EXPECT_FALSE(a.client.JoinRoom("OTHER2"));  // a room operation is under way
  ASSERT_TRUE(PumpUntil([&] { return a.client.InRoom(); }));
  EXPECT_FALSE(a.client.JoinLobby());  // not accepted while in a room
}

}  // namespace
}  // namespace Service::Test
