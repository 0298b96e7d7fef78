// Joins, matchmaking and lists across nodes sharing one directory; redirects and their tokens.
#include "ClusterFixture.h"
#include "service/directory/JoinToken.h"

namespace Service::Test {
namespace {

// Builds options for a room that matchmaking and lists can tell apart: lg varies by caller, while
// ic and mp stay fixed. The three keys are repeated in lobbyProps, and the list test expects them
// in the lobby's view of the room. Publishing user ids lets another player read them, which the
// redirect test needs to compare Bob's id as Ann sees it.
RoomOptions Listed(int lg, int players = 10) {
  RoomOptions o;
  o.maxPlayers = players;
  o.props = {{"lg", lg}, {"ic", 1}, {"mp", 10}};
  o.lobbyProps = {"lg", "ic", "mp"};
  o.publishUserId = true;
  return o;
}

// Bob is on b and the room on a. Node b finds the room in the directory and answers with a
// redirect and a token; the client then connects to a and presents the token, all within one
// JoinRoom call.
TEST_F(ClusterTest, JoinByCodeFollowsTheRedirectInsideOneJoin) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  TestClient& ann = CreateOn(a.Port(), "Ann", "QWE234", Listed(1));
  // Node b learns of the room through the directory, so without this wait Bob's join could arrive
  // before the entry does.
  ASSERT_TRUE(WaitForRoom("QWE234", "a"));
  TestClient& bob = ConnectTo(b.Port(), "Bob");
  // Taken before the join, while Bob is still on b, so the checks below compare the identity from
  // before the redirect with the one node a shows.
  const std::string bobId = bob.client.UserId();
  ASSERT_TRUE(bob.client.JoinRoom("QWE234"));
  ASSERT_TRUE(PumpUntil([&] { return bob.client.InRoom(); }));
  EXPECT_EQ(bob.client.RoomName(), "QWE234");
  // Ann created the room and is actor 1, so Bob, second to enter, is 2.
  EXPECT_EQ(bob.client.LocalActor(), 2);
  EXPECT_EQ(bob.client.UserId(), bobId) << "the identity survives the redirect";
  ASSERT_TRUE(PumpUntil([&] { return ann.client.Players().size() == 2; }));
  EXPECT_EQ(ann.client.FindPlayer(2)->userId, bobId);
  // The game saw one join: no connection lost or made, no failure.
  EXPECT_EQ(bob.rec.Count("connected"), 1u);
  EXPECT_EQ(bob.rec.Count("disconnected"), 0u);
  EXPECT_EQ(bob.rec.Count("joinRoomFailed"), 0u);
  EXPECT_EQ(bob.rec.Count("joinedRoom"), 1u);
  ASSERT_TRUE(bob.client.Rpc(999, "Hello", RpcTarget::Others, {std::string("from b")}));
  EXPECT_TRUE(PumpUntil([&] { return ann.rec.Count("rpc Hello") == 1; }));

  // Leaving puts the client back on the room's node, free to join its lobby there.
  ASSERT_TRUE(bob.client.LeaveRoom());
  // Ready and not InLobby: the lobby he joined was on b, and the move to a did not carry it along.
  ASSERT_TRUE(PumpUntil([&] { return bob.client.State() == ClientState::Ready; }));
  ASSERT_TRUE(bob.client.JoinLobby("NC"));
  EXPECT_TRUE(PumpUntil([&] { return bob.client.InLobby(); }));
}

// There is no WaitForRoom() here. The test relies on the code being claimed in the directory by
// the time Ann is in her room, so that b can refuse it for Cid.
TEST_F(ClusterTest, ACodeHeldOnOneNodeCannotBeCreatedOnAnother) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  CreateOn(a.Port(), "Ann", "QWE234");
  TestClient& cid = ConnectTo(b.Port(), "Cid");
  ASSERT_TRUE(cid.client.CreateRoom("QWE234", {}));
  ASSERT_TRUE(PumpUntil([&] { return cid.rec.Count("createRoomFailed") == 1; }));
  EXPECT_TRUE(cid.rec.Saw("createRoomFailed RoomNameTaken"));
  // A refused create costs Cid nothing: he is still in the lobby on b, and the next create, with a
  // free code, works over the same connection.
  EXPECT_TRUE(cid.client.InLobby());
  ASSERT_TRUE(cid.client.CreateRoom("ZXC234", {}));
  EXPECT_TRUE(PumpUntil([&] { return cid.client.InRoom(); }));
}

// The two refusals come from different nodes, and Bob's place afterwards shows which. For a code
// the directory does not know, b answers itself and he stays in its lobby. For the full room, b
// redirects him and a refuses, so he ends up on a.
TEST_F(ClusterTest, UnknownCodesAndFullRoomsAreRefusedByWhoeverKnows) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  // The second argument caps the room at one player, so Ann alone fills it.
  CreateOn(a.Port(), "Ann", "ONE222", Listed(1, 1));
  ASSERT_TRUE(WaitForRoom("ONE222", "a"));
  TestClient& bob = ConnectTo(b.Port(), "Bob");
  ASSERT_TRUE(bob.client.JoinRoom("NOSUCH"));
  ASSERT_TRUE(PumpUntil([&] { return bob.rec.Count("joinRoomFailed") == 1; }));
  EXPECT_TRUE(bob.rec.Saw("joinRoomFailed RoomNotFound"));
  EXPECT_TRUE(bob.client.InLobby());
  // The room's own node has the last word: full.
  ASSERT_TRUE(bob.client.JoinRoom("ONE222"));
  // The recorder keeps earlier events, so the second failure brings the count to 2.
  ASSERT_TRUE(PumpUntil([&] { return bob.rec.Count("joinRoomFailed") == 2; }));
  EXPECT_TRUE(bob.rec.Saw("joinRoomFailed RoomFull"));
  EXPECT_EQ(bob.client.State(), ClientState::Ready) << "now on node a, outside its lobby";
  EXPECT_EQ(bob.rec.Count("disconnected"), 0u);
}

// The rooms end up with 1 player in AAAAA2, 2 in BBBBB2 and 3 in CCCCC2. Asking for lg 1 rules out
// CCCCC2 although it is fullest, and BBBBB2 beats AAAAA2 by 2 to 1.
TEST_F(ClusterTest, JoinRandomTakesTheFullestMatchingRoomOnAnyNode) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  EmbeddedServer& c = Node("c");
  CreateOn(a.Port(), "Ann", "AAAAA2", Listed(1));
  TestClient& bea = CreateOn(b.Port(), "Bea", "BBBBB2", Listed(1));
  TestClient& bo = ConnectTo(b.Port(), "Bo");
  ASSERT_TRUE(bo.client.JoinRoom("BBBBB2"));
  ASSERT_TRUE(PumpUntil([&] { return bo.client.InRoom(); }));
  CreateOn(c.Port(), "Cat", "CCCCC2", Listed(2));  // another language, fuller still
  TestClient& cy = ConnectTo(c.Port(), "Cy");
  ASSERT_TRUE(cy.client.JoinRoom("CCCCC2"));
  ASSERT_TRUE(PumpUntil([&] { return cy.client.InRoom(); }));
  TestClient& cz = ConnectTo(c.Port(), "Cz");
  ASSERT_TRUE(cz.client.JoinRoom("CCCCC2"));
  ASSERT_TRUE(PumpUntil([&] { return cz.client.InRoom(); }));

  Directory::DirectorySettings d;
  d.port = redis->Port();
  Directory::RoomDirectory probe(d, "probe");
  ASSERT_TRUE(probe.Connect());
  // Player counts reach the directory some time after a join. While BBBBB2 still counted 1 player
  // it would tie with AAAAA2 and Dan could land in either, so the test polls the same kind of
  // query until the fuller room comes first.
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<Directory::RoomRecord> found;
    return probe.FindOpenRooms("NC", {{"lg", 1}}, 0, MatchmakingMode::FillRoom, 8, found) == Directory::Status::Ok &&
           found.size() == 2 && found[0].players == 2;
  }));

  // Dan asks from c, whose own room has the wrong lg, so a match has to come from another node.
  TestClient& dan = ConnectTo(c.Port(), "Dan");
  JoinRandomOptions wanted;
  wanted.expectedProps = {{"lg", 1}, {"ic", 1}, {"mp", 10}};
  ASSERT_TRUE(dan.client.JoinRandomRoom(wanted));
  ASSERT_TRUE(PumpUntil([&] { return dan.client.InRoom(); }));
  EXPECT_EQ(dan.client.RoomName(), "BBBBB2");
  EXPECT_TRUE(PumpUntil([&] { return bea.client.Players().size() == 3; }));

  TestClient& eve = ConnectTo(a.Port(), "Eve");
  // No room has lg 3. The directory is up and answers, so the failure is NoMatch and not
  // DirectoryUnavailable.
  wanted.expectedProps = {{"lg", 3}};
  ASSERT_TRUE(eve.client.JoinRandomRoom(wanted));
  ASSERT_TRUE(PumpUntil([&] { return eve.rec.Count("joinRandomFailed") == 1; }));
  EXPECT_TRUE(eve.rec.Saw("joinRandomFailed NoMatch"));
}

// Node c holds no room at first, so what Cat sees must have come through the directory. The hidden
// room shares node b with BBBBB2, so it is missing because of isVisible and not because of its
// node.
TEST_F(ClusterTest, TheLobbyListsEveryNodesRooms) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  EmbeddedServer& c = Node("c");
  CreateOn(a.Port(), "Ann", "AAAAA2", Listed(1));
  CreateOn(b.Port(), "Bea", "BBBBB2", Listed(2));
  RoomOptions hidden = Listed(1);
  hidden.isVisible = false;
  CreateOn(b.Port(), "Bo", "HIDDEN", hidden);
  TestClient& cat = ConnectTo(c.Port(), "Cat");
  ASSERT_TRUE(PumpUntil([&] { return cat.client.RoomList().size() == 2; }));
  const auto& list = cat.client.RoomList();
  EXPECT_EQ(list[0].name, "AAAAA2") << "oldest first";
  EXPECT_EQ(list[1].name, "BBBBB2");
  EXPECT_EQ(list[1].playerCount, 1);
  EXPECT_EQ(list[1].maxPlayers, 10);
  EXPECT_EQ(list[1].props, (ValueMap{{"lg", 2}, {"ic", 1}, {"mp", 10}}));
  // Local rooms show at once, others' within a list interval.
  CreateOn(c.Port(), "Cy", "CCCCC2", Listed(1));
  EXPECT_TRUE(PumpUntil([&] { return cat.client.RoomList().size() == 3; }));
}

// Raw peers speak the protocol directly, so a test can present tokens that a real client would not
// be handed. Each case opens its own connection, sends a hello with the token attached and expects
// either JoinedRoom or an error for JoinRoom.
TEST_F(ClusterTest, JoinTokensAreCheckedByTheNodeThatAcceptsThem) {
  EmbeddedServer& a = Node("a");
  EmbeddedServer& b = Node("b");
  CreateOn(a.Port(), "Ann", "QWE234");
  const std::string user = "0123456789abcdef0123456789abcdef";
  // Builds a ticket that is right for a, this room and this user unless an argument changes it.
  // Expiry is absolute wall time, so a lifetime of -1 gives a ticket that ran out a millisecond
  // ago.
  auto ticket = [&](const std::string& node, std::int64_t lifetimeMs, const std::string& forUser = "") {
    Directory::JoinTicket t;
    t.node = node;
    t.room = "QWE234";
    t.userId = forUser.empty() ? user : forUser;
    t.op = Op::JoinRoom;
    t.expiresMs = Directory::RoomDirectory::WallMs() + lifetimeMs;
    return t;
  };
  const std::string good = Directory::SignJoinToken(ticket("a", 5000), kClusterSecret);
  std::string forged = good;
  // Flips one bit in the middle. The length stays the same, but the content and its signature no
  // longer fit together.
  forged[forged.size() / 2] ^= 0x20;
  struct Case {
    const char* what;
    std::uint16_t port;
    std::string token;
    ErrorCode expected;  // Ok: joins
  };
  // Order matters: the second case presents the token that the first has already spent, so
  // swapping them would swap their results.
  const std::vector<Case> cases = {
      {"a good token", a.Port(), good, ErrorCode::Ok},
      {"the same token again", a.Port(), good, ErrorCode::TokenReplayed},
      {"a forged token", a.Port(), forged, ErrorCode::InvalidToken},
      {"signed with another secret", a.Port(),
       Directory::SignJoinToken(ticket("a", 5000), "not-the-cluster-secret-at-all"), ErrorCode::InvalidToken},
      {"an expired token", a.Port(), Directory::SignJoinToken(ticket("a", -1), kClusterSecret),
       ErrorCode::TokenExpired},
      {"a token for another node", b.Port(), Directory::SignJoinToken(ticket("a", 5000), kClusterSecret),
       ErrorCode::InvalidToken},
      {"a token for another user", a.Port(),
       Directory::SignJoinToken(ticket("a", 5000, "ffffffffffffffffffffffffffffffff"), kClusterSecret),
       ErrorCode::InvalidToken},
      {"garbage", a.Port(), std::string(40, '\x07'), ErrorCode::InvalidToken},
  };
  for (const Case& c : cases) {
    raws.push_back(std::make_unique<RawPeer>(c.port));
    RawPeer& r = *raws.back();
    ASSERT_TRUE(PumpUntil([&] { return r.connected; })) << c.what;
    MessageWriter w;
    // The user id sent here has to equal the one in the ticket. In the case for another user the
    // ticket names a different id, and the node refuses it although the signature is good.
    w.Begin(Op::Hello).String("stowaway").String("1").Int(kProtocolVersion).String("Raw").String(user);
    w.Bin(c.token.data(), c.token.size());
    r.Send(w);
    if (c.expected == ErrorCode::Ok) {
      ASSERT_TRUE(PumpUntil([&] { return r.Count(Op::JoinedRoom) == 1; })) << c.what;
      // The welcome carries the identity the token vouched for.
      MessageReader reader;
      // Other messages are recorded next to the welcome, so it is picked out by its op.
      for (const auto& m : r.received) {
        if (m.op != Op::Welcome) continue;
        reader.Reset(m.bytes.data(), m.bytes.size());
        Op op{};
        std::string_view id;
        ASSERT_TRUE(reader.ReadOp(op) && reader.String(id, 64));
        EXPECT_EQ(id, user);
      }
    } else {
      ASSERT_TRUE(PumpUntil([&] { return r.SawError(Op::JoinRoom, c.expected); })) << c.what;
      EXPECT_EQ(r.Count(Op::JoinedRoom), 0u) << c.what;
      EXPECT_EQ(r.Count(Op::Welcome), 1u) << c.what << ": the connection itself is fine";
      EXPECT_FALSE(r.disconnected) << c.what;
    }
  }
}

// Hands redirects straight to the client's message handler, as if the server had sent them. The
// first is well formed but answers no join; the second carries port 70000, which does not fit in
// 16 bits.
TEST_F(ClusterTest, ARedirectNobodyAskedForOrMalformedIsDropped) {
  EmbeddedServer& a = Node("a");
  TestClient& ann = ConnectTo(a.Port(), "Ann");
  MessageWriter w;
  const std::string token(40, '\x05');
  w.Begin(Op::Redirect).Int(static_cast<int>(Op::JoinRoom)).String("127.0.0.1").Int(1).String("QWE234");
  w.Bin(token.data(), token.size());
  ann.client.HandleRawForTest(w.Data(), w.Size());  // in the lobby, not joining
  MessageWriter bad;
  bad.Begin(Op::Redirect).Int(static_cast<int>(Op::JoinRoom)).String("127.0.0.1").Int(70000).String("QWE234");
  bad.Bin(token.data(), token.size());
  ann.client.HandleRawForTest(bad.Data(), bad.Size());
  // An event that must not happen cannot be waited for, so the client gets 100 ms in which a
  // followed redirect would show.
  PumpFor(100);
  EXPECT_TRUE(ann.client.InLobby());
  EXPECT_EQ(ann.rec.Count("disconnected"), 0u);
  // Still connected to node a: a room made there is entered at once.
  ASSERT_TRUE(ann.client.CreateRoom("ANN222", {}));
  EXPECT_TRUE(PumpUntil([&] { return ann.client.InRoom(); }));
}

// The token is properly signed and has 5 seconds left, so the refusal comes from the server
// running without a directory and not from the token.
TEST_F(ClusterTest, ANodeWithoutADirectoryRefusesTokens) {
  StartServer();  // alone, as without --redis
  // emplace_back returns the new element, and the pointer keeps the peer in place when a second
  // one is added below.
  RawPeer& r = *raws.emplace_back(std::make_unique<RawPeer>(server.Port()));
  ASSERT_TRUE(PumpUntil([&] { return r.connected; }));
  Directory::JoinTicket t;
  t.node = "a";
  t.room = "QWE234";
  t.op = Op::JoinRandom;
  t.expiresMs = Directory::RoomDirectory::WallMs() + 5000;
  const std::string token = Directory::SignJoinToken(t, kClusterSecret);
  MessageWriter w;
  w.Begin(Op::Hello).String("stowaway").String("1").Int(kProtocolVersion).String("Raw").String("");
  w.Bin(token.data(), token.size());
  r.Send(w);
  // The error names JoinRandom, the operation written in the ticket, so a client can tell which
  // request failed. The welcome still arrives, since a refused token does not refuse the
  // connection.
  ASSERT_TRUE(PumpUntil([&] { return r.SawError(Op::JoinRandom, ErrorCode::InvalidToken); }));
  EXPECT_EQ(r.Count(Op::Welcome), 1u);
  // And a hello whose extra field is not a token is a bad hello.
  RawPeer& bad = *raws.emplace_back(std::make_unique<RawPeer>(server.Port()));
  ASSERT_TRUE(PumpUntil([&] { return bad.connected; }));
  MessageWriter w2;
  // An integer stands where the token's binary field belongs. That makes the hello itself
  // malformed and ends the connection, unlike a binary token that merely fails its check.
  w2.Begin(Op::Hello).String("stowaway").String("1").Int(kProtocolVersion).String("Raw").String("").Int(5);
  bad.Send(w2);
  ASSERT_TRUE(PumpUntil([&] { return bad.disconnected; }));
  EXPECT_EQ(bad.cause, DisconnectCause::ProtocolViolation);
}

}  // namespace
}  // namespace Service::Test
