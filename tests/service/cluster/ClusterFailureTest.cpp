// Losing a node or the directory: what players and the other nodes see.
#include "ClusterFixture.h"

namespace Service::Test {
namespace {

// Bob and Abe make the contrast. Bob sits on b, which holds no room, so his join, create and
// random join depend on the directory and fail while redis is dead. Abe sits on a, which holds
// QWE234, so the same random join succeeds for him.
TEST_F(ClusterTest, WithRedisGoneANodeServesItsRoomsRefusesTheRestAndRecovers) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  TestClient& ann = CreateOn(a.Port(), "Ann", "QWE234");
  TestClient& amy = ConnectTo(a.Port(), "Amy");
  ASSERT_TRUE(amy.client.JoinRoom("QWE234"));
  ASSERT_TRUE(PumpUntil([&] { return amy.client.InRoom(); }));
  // Being in the room does not prove that the directory has it yet. The wait makes sure the kill
  // hits a cluster whose entry for QWE234 was complete.
  ASSERT_TRUE(WaitForRoom("QWE234", "a"));
  TestClient& bob = ConnectTo(b.Port(), "Bob");
  TestClient& abe = ConnectTo(a.Port(), "Abe");

  // The nodes got this port in their settings when they started, so redis has to return on the
  // same one for them to find it again. It is read before the kill.
  const std::uint16_t port = redis->Port();
  redis->Kill();
  // Node() sends the warnings of both nodes to one log, so this shows that at least one has
  // noticed the outage, not which.
  ASSERT_TRUE(PumpUntil([&] { return ServerLogged("room directory unreachable"); }));
  // Play in the room goes on.
  ASSERT_TRUE(ann.client.Rpc(999, "Ping", RpcTarget::Others, {1}));
  EXPECT_TRUE(PumpUntil([&] { return amy.rec.Count("rpc Ping") == 1; }));
  // New work across nodes is refused with a code that says why.
  ASSERT_TRUE(bob.client.JoinRoom("QWE234"));
  ASSERT_TRUE(PumpUntil([&] { return bob.rec.Count("joinRoomFailed") == 1; }));
  EXPECT_TRUE(bob.rec.Saw("joinRoomFailed DirectoryUnavailable"));
  ASSERT_TRUE(bob.client.CreateRoom("NEW222", {}));
  ASSERT_TRUE(PumpUntil([&] { return bob.rec.Count("createRoomFailed") == 1; }));
  EXPECT_TRUE(bob.rec.Saw("createRoomFailed DirectoryUnavailable"));
  JoinRandomOptions any;
  // No expected properties are set, so a refusal cannot come from a filter that matches nothing.
  ASSERT_TRUE(bob.client.JoinRandomRoom(any));
  ASSERT_TRUE(PumpUntil([&] { return bob.rec.Count("joinRandomFailed") == 1; }));
  EXPECT_TRUE(bob.rec.Saw("joinRandomFailed DirectoryUnavailable"));
  // A node's own rooms stay reachable on it, by code and at random.
  ASSERT_TRUE(abe.client.JoinRandomRoom(any));
  ASSERT_TRUE(PumpUntil([&] { return abe.client.InRoom(); }));
  EXPECT_EQ(abe.client.RoomName(), "QWE234");

  ASSERT_TRUE(redis->Start(port));  // empty, as after a crash
  // Redis starts empty, so an entry for QWE234 can only have been written after the restart.
  ASSERT_TRUE(WaitForRoom("QWE234", "a", 8000)) << "node a puts its room back";
  ASSERT_TRUE(WaitForNode("b")) << "node b reconnects too";
  ASSERT_TRUE(bob.client.InLobby());
  ASSERT_TRUE(bob.client.JoinRoom("QWE234"));
  ASSERT_TRUE(PumpUntil([&] { return bob.client.InRoom(); }));
  // Ann and Amy from before the outage, Abe from during it and Bob from after it make 4, so the
  // room itself was never replaced.
  EXPECT_TRUE(PumpUntil([&] { return ann.client.Players().size() == 4; }));
  EXPECT_TRUE(ServerLogged("room directory unreachable"));
}

// Node a is a child process so that SIGKILL ends it with no chance to tell its clients or the
// directory. Node b runs in the test process and has to carry on.
TEST_F(ClusterTest, ANodeKilledMidMatchLosesItsPlayersAndNothingElse) {
  EmbeddedServer& b = Node("b");
  NodeProcess a;
  // The flags repeat the values of NodeSettings(): a TTL of 3000 ms, a list interval of 50 ms and
  // a tick of 1 ms. Port() is usable only once Start() has read the port the child reports.
  ASSERT_TRUE(a.Start(STOWAWAY_SERVER_PATH,
                      {"--port", "0", "--redis", "127.0.0.1:" + std::to_string(redis->Port()), "--node-id", "a",
                       "--directory-ttl-ms", "3000", "--room-list-interval-ms", "50", "--tick-ms", "1"}));
  ASSERT_TRUE(WaitForNode("a"));
  ClientSettings quick;
  quick.peerTimeoutMs = 3000;
  // The helpers use EXPECT because ASSERT returns void and so does not compile in a lambda that
  // returns a reference.
  auto create = [&](std::uint16_t port, const std::string& nick, const std::string& room) -> TestClient& {
    TestClient& c = ConnectTo(port, nick, true, quick);
    RoomOptions o;
    o.maxPlayers = 10;
    EXPECT_TRUE(c.client.CreateRoom(room, o));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); })) << nick;
    return c;
  };
  auto join = [&](std::uint16_t port, const std::string& nick, const std::string& room) -> TestClient& {
    TestClient& c = ConnectTo(port, nick, true, quick);
    EXPECT_TRUE(c.client.JoinRoom(room));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); })) << nick;
    return c;
  };
  TestClient& ann = create(a.Port(), "Ann", "DOOMED");
  ASSERT_TRUE(WaitForRoom("DOOMED", "a"));
  TestClient& bob = join(b.Port(), "Bob", "DOOMED");  // redirected to the child node
  TestClient& cid = create(b.Port(), "Cid", "SAFE22");
  TestClient& dan = join(b.Port(), "Dan", "SAFE22");
  TestClient& eve = ConnectTo(b.Port(), "Eve", true, quick);
  // Eve must see both rooms first. Otherwise a later size of 1 could mean a list that never filled
  // instead of a room that was removed.
  ASSERT_TRUE(PumpUntil([&] { return eve.client.RoomList().size() == 2; }));

  a.Kill();
  // Its players see the room lost, as with any lost server.
  ASSERT_TRUE(
      PumpUntil([&] { return ann.rec.Count("disconnected") == 1 && bob.rec.Count("disconnected") == 1; }, 12000));
  // Bob connected through b but is lost along with a, since the redirect moved his connection to
  // the node that holds the room.
  for (TestClient* c : {&ann, &bob}) {
    EXPECT_TRUE(c->rec.Saw("leftRoom"));
    EXPECT_TRUE(c->rec.Saw("disconnected Timeout"));
  }
  // The other node's room plays on.
  ASSERT_TRUE(cid.client.Rpc(999, "StillHere", RpcTarget::Others, {}));
  EXPECT_TRUE(PumpUntil([&] { return dan.rec.Count("rpc StillHere") == 1; }));
  EXPECT_EQ(dan.rec.Count("disconnected"), 0u);
  // Within the TTL the dead node's room leaves the directory; nothing stale is handed out.
  ASSERT_TRUE(WaitForRoom("DOOMED", "", 8000));
  // Passing false turns the wait around: it ends once a is missing from the listing. The 8000 ms
  // leave room for the TTL of 3000 ms to run out.
  ASSERT_TRUE(WaitForNode("a", false, 8000));
  EXPECT_TRUE(PumpUntil([&] { return eve.client.RoomList().size() == 1; }));
  EXPECT_EQ(eve.client.RoomList()[0].name, "SAFE22");
  ASSERT_TRUE(eve.client.JoinRoom("DOOMED"));
  ASSERT_TRUE(PumpUntil([&] { return eve.rec.Count("joinRoomFailed") == 1; }));
  EXPECT_TRUE(eve.rec.Saw("joinRoomFailed RoomNotFound"));
  JoinRandomOptions any;
  ASSERT_TRUE(eve.client.JoinRandomRoom(any));
  ASSERT_TRUE(PumpUntil([&] { return eve.client.InRoom(); }));
  EXPECT_EQ(eve.client.RoomName(), "SAFE22");
}

}  // namespace
}  // namespace Service::Test
