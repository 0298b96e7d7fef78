// Every server limit refuses what it should, with an error code and a log line, and the server
// goes on serving everyone else.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

class LimitsTest : public ServiceTest {
 protected:
  // Proof that the server still serves: a fresh client can create and use a room.
  void ExpectStillServing() {
    TestClient& probe = Connect("Probe" + std::to_string(clients.size()));
    ASSERT_TRUE(probe.client.CreateRoom("", {}));
    EXPECT_TRUE(PumpUntil([&] { return probe.client.InRoom(); }));
  }
};

TEST_F(LimitsTest, MessageSize) {
  ServerSettings s;
  s.maxMessageBytes = 1024;
  StartServer(s);
  TestClient& a = CreateRoom("Ann", "SIZE22");
  // The client learned the limit from the welcome and refuses locally.
  EXPECT_FALSE(a.client.Rpc(999, "Big", RpcTarget::Others, {std::string(2000, 'x')}));
  RawPeer& r = Raw("Raw", "SIZE22");
  MessageWriter w;
  w.Begin(Op::Rpc).Int(1).Int(0).Int(999).String("Big").ArrayHeader(1).String(std::string(1500, 'x'));
  r.Send(w);
  ASSERT_TRUE(PumpUntil([&] { return r.SawError(Op::Rpc, ErrorCode::MessageTooLarge); }));
  EXPECT_TRUE(ServerLogged("MessageTooLarge"));
  EXPECT_EQ(a.rec.Count("rpc"), 0u);
  ExpectStillServing();
}

TEST_F(LimitsTest, AMessageTheTransportCannotTakeClosesTheConnectionWithACause) {
  // Past twice the limit the transport refuses a message unread and unacknowledged; the sender
  // must not be left resending it until it times out.
  ServerSettings s;
  s.maxMessageBytes = 1024;
  StartServer(s);
  TestClient& a = CreateRoom("Ann", "HUGE22");
  for (const std::size_t bytes : {std::size_t{3000}, std::size_t{100000}}) {
    RawPeer& r = Raw("Raw", "HUGE22");
    MessageWriter w;
    w.Begin(Op::Rpc).Int(1).Int(0).Int(999).String("Huge").ArrayHeader(1).String(std::string(bytes, 'x'));
    r.Send(w);
    ASSERT_TRUE(PumpUntil([&] { return r.disconnected; }, 2000)) << bytes << " bytes";
    EXPECT_EQ(r.cause, DisconnectCause::MessageTooLarge) << bytes << " bytes";
    EXPECT_TRUE(r.SawError(Op::Rpc, ErrorCode::MessageTooLarge)) << bytes << " bytes";
    ASSERT_TRUE(PumpUntil([&] { return a.client.Players().size() == 1; })) << bytes << " bytes";
  }
  EXPECT_EQ(a.rec.Count("rpc"), 0u);
  EXPECT_TRUE(ServerLogged("MessageTooLarge"));
  // A stranger doing it before its hello is dropped too, without an answer.
  raws.push_back(std::make_unique<RawPeer>(server.Port()));
  RawPeer& stranger = *raws.back();
  ASSERT_TRUE(PumpUntil([&] { return stranger.connected; }));
  const std::string huge(5000, '\x01');
  stranger.Send(huge.data(), huge.size());
  ASSERT_TRUE(PumpUntil([&] { return stranger.disconnected; }, 2000));
  EXPECT_EQ(stranger.cause, DisconnectCause::MessageTooLarge);
  ExpectStillServing();
}

TEST_F(LimitsTest, MessagesPerSecond) {
  ServerSettings s;
  s.messagesPerSecond = 20;
  s.messageBurst = 20;
  StartServer(s);
  RawPeer& r = Raw("Flood");
  MessageWriter w;
  for (int i = 0; i < 200; ++i) {
    w.Begin(Op::Ping).Int(i);
    r.Send(w);
  }
  ASSERT_TRUE(PumpUntil([&] { return r.SawError(Op::Ping, ErrorCode::RateLimited); }));
  PumpFor(100);
  EXPECT_LE(r.Count(Op::Pong), 25u);
  EXPECT_GE(r.Count(Op::Pong), 15u);
  EXPECT_LE(r.Count(Op::Error), 2u);  // refusals are answered at most once a second
  EXPECT_TRUE(ServerLogged("RateLimited"));
  ExpectStillServing();
}

TEST_F(LimitsTest, RoomCacheEntriesAndBytes) {
  struct Case {
    std::size_t entries, bytes, argBytes;
  };
  for (const Case& k : {Case{3, 1 << 20, 10}, Case{1000, 400, 100}}) {
    ServerSettings s;
    s.maxCacheEntries = k.entries;
    s.maxCacheBytes = k.bytes;
    StartServer(s);
    TestClient& a = CreateRoom("Ann", "CACHE2");
    TestClient& b = JoinRoom("Bob", "CACHE2");
    for (int i = 0; i < 6; ++i) a.client.Rpc(999, "Buf", RpcTarget::AllBuffered, {i, std::string(k.argBytes, 'c')});
    ASSERT_TRUE(PumpUntil([&] { return b.rec.Count("rpc Buf") == 6; })) << "live delivery goes on";
    ASSERT_TRUE(PumpUntil([&] { return a.rec.SawError(Op::Rpc, ErrorCode::CacheFull); }));
    TestClient& c = JoinRoom("Cid", "CACHE2");
    a.client.Rpc(999, "Marker", RpcTarget::Others, {});
    ASSERT_TRUE(PumpUntil([&] { return c.rec.Count("rpc Marker") == 1; }));
    EXPECT_EQ(c.rec.Count("rpc Buf"), 3u) << "entries " << k.entries << " bytes " << k.bytes;
    clients.clear();
    server.Stop();
  }
}

TEST_F(LimitsTest, RoomsPlayersAndObjects) {
  ServerSettings s;
  s.maxRooms = 2;
  s.maxPlayersPerRoom = 3;
  s.maxObjectsPerRoom = 2;
  StartServer(s);
  TestClient& a = CreateRoom("Ann", "ROOM01");
  CreateRoom("Bob", "ROOM02");
  TestClient& c = Connect("Cid");
  RoomOptions big;
  big.maxPlayers = 4;
  c.client.CreateRoom("ROOM03", big);
  ASSERT_TRUE(PumpUntil([&] { return c.rec.SawError(Op::CreateRoom, ErrorCode::TooManyPlayers); }));
  c.client.CreateRoom("ROOM03", {});
  ASSERT_TRUE(PumpUntil([&] { return c.rec.Saw("createRoomFailed TooManyRooms"); }));
  // Capacity 0 means the server's limit: three players, then full.
  JoinRoom("Dan", "ROOM01");
  JoinRoom("Eve", "ROOM01");
  c.client.JoinRoom("ROOM01");
  ASSERT_TRUE(PumpUntil([&] { return c.rec.Saw("joinRoomFailed RoomFull"); }));
  for (int i = 0; i < 3; ++i) a.client.Instantiate("Character", {}, {});
  ASSERT_TRUE(PumpUntil([&] { return a.rec.SawError(Op::Instantiate, ErrorCode::TooManyObjects); }));
  EXPECT_EQ(a.client.Objects().size(), 2u);
}

TEST_F(LimitsTest, PeersPerServer) {
  ServerSettings s;
  s.maxPeers = 2;
  StartServer(s);
  Connect("Ann", false);
  Connect("Bob", false);
  clients.push_back(std::make_unique<TestClient>(ClientSettings{.connectTimeoutMs = 1500}));
  TestClient& c = *clients.back();
  ConnectOptions o;
  o.port = server.Port();
  ASSERT_TRUE(c.client.Connect(o));
  ASSERT_TRUE(PumpUntil([&] { return !c.rec.disconnects.empty(); }, 4000));
  EXPECT_EQ(c.rec.disconnects[0], DisconnectCause::ServerFull);  // told, not left to time out
  EXPECT_FALSE(c.rec.Saw("connected"));
}

TEST_F(LimitsTest, NicknameNameStringAndPropertyLengths) {
  ServerSettings s;
  s.maxNicknameLength = 8;
  s.maxNameLength = 12;
  s.maxStringLength = 100;
  s.maxRoomPropsBytes = 64;
  StartServer(s);
  // A hello with a nickname over the limit is refused and the connection dropped.
  clients.push_back(std::make_unique<TestClient>());
  TestClient& longName = *clients.back();
  ConnectOptions o;
  o.port = server.Port();
  o.nickname = "NineChars";
  ASSERT_TRUE(longName.client.Connect(o));
  ASSERT_TRUE(PumpUntil([&] { return !longName.rec.disconnects.empty(); }));
  EXPECT_EQ(longName.rec.disconnects[0], DisconnectCause::ProtocolViolation);

  TestClient& a = Connect("Ann");
  a.client.SetNickname("FarTooLong");
  ASSERT_TRUE(PumpUntil([&] { return a.rec.SawError(Op::SetNickname, ErrorCode::StringTooLong); }));
  a.client.CreateRoom("THIRTEEN-CHR", {});  // 12: fine
  ASSERT_TRUE(PumpUntil([&] { return a.client.InRoom(); }));
  a.client.Rpc(999, "Chat", RpcTarget::Others, {std::string(101, 'x')});
  ASSERT_TRUE(PumpUntil([&] { return a.rec.SawError(Op::Rpc, ErrorCode::StringTooLong); }));
  a.client.Rpc(999, "MethodNameOverTwelve", RpcTarget::Others, {});
  ASSERT_TRUE(PumpUntil([&] { return a.rec.errors.size() >= 3; }));
  EXPECT_EQ(a.rec.errors[2].second, ErrorCode::StringTooLong);
  a.client.SetRoomProperties({{"big", std::string(80, 'p')}});
  ASSERT_TRUE(PumpUntil([&] { return a.rec.SawError(Op::SetRoomProps, ErrorCode::PropertiesTooLarge); }));
  EXPECT_TRUE(a.client.RoomProperties().empty());
  TestClient& b = Connect("Bob");
  b.client.CreateRoom("THIRTEEN-CHRS", {});
  ASSERT_TRUE(PumpUntil([&] { return b.rec.Saw("createRoomFailed StringTooLong"); }));
}

TEST_F(LimitsTest, SlowClientIsDisconnectedPastItsQueueLimit) {
  ServerSettings s;
  s.maxQueuedBytes = 32 * 1024;
  s.messagesPerSecond = 100000;
  s.messageBurst = 100000;
  StartServer(s);
  TestClient& a = CreateRoom("Ann", "SLOW22");
  RawPeer& stalled = Raw("Stalled", "SLOW22");
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerEntered 2"); }));
  stalled.frozen = true;
  const std::string payload(1000, 's');
  for (int i = 0; i < 200 && !a.rec.Saw("playerLeft 2"); ++i) {
    a.client.Rpc(999, "Spam", RpcTarget::Others, {payload});
    PumpFor(2);
  }
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerLeft 2"); }));
  EXPECT_TRUE(ServerLogged("slow client"));
  stalled.frozen = false;
  ASSERT_TRUE(PumpUntil([&] { return stalled.disconnected; }, 5000));
  EXPECT_EQ(stalled.cause, DisconnectCause::SlowClient);
  ExpectStillServing();
}

TEST_F(LimitsTest, StrangersAreDroppedBeforeTheyHoldAnything) {
  ServerSettings s;
  s.helloTimeoutMs = 200;
  StartServer(s);
  raws.push_back(std::make_unique<RawPeer>(server.Port()));
  RawPeer& silent = *raws.back();
  raws.push_back(std::make_unique<RawPeer>(server.Port()));
  RawPeer& rude = *raws.back();
  ASSERT_TRUE(PumpUntil([&] { return silent.connected && rude.connected; }));
  MessageWriter w;
  w.Begin(Op::CreateRoom);  // anything but a hello first
  rude.Send(w);
  ASSERT_TRUE(PumpUntil([&] { return rude.disconnected; }));
  EXPECT_EQ(rude.cause, DisconnectCause::ProtocolViolation);
  ASSERT_TRUE(PumpUntil([&] { return silent.disconnected; }, 2000));
  EXPECT_EQ(silent.cause, DisconnectCause::HelloTimeout);
  ExpectStillServing();
}

TEST_F(LimitsTest, AClientThatVanishesTimesOut) {
  ServerSettings s;
  s.peerTimeoutMs = 1000;
  StartServer(s);
  TestClient& a = CreateRoom("Ann", "VANISH");
  Raw("Ghost", "VANISH");
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerEntered 2"); }));
  raws.clear();  // gone without a goodbye
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerLeft 2"); }, 8000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(a.client.Players().size(), 1u);
}

TEST_F(LimitsTest, ASilentPeerIsDroppedWithinThePeerTimeout) {
  // The transport's own timeout only fires when a resend falls due, and its resends back off, so
  // on its own it drops a dead peer up to twice the setting late; the server keeps the deadline.
  ServerSettings s;
  s.peerTimeoutMs = 3000;
  s.messagesPerSecond = 10000;
  s.messageBurst = 10000;
  StartServer(s);
  TestClient& a = CreateRoom("Ann", "SILENT");
  RawPeer& ghost = Raw("Ghost", "SILENT");
  RawPeer& alive = Raw("Alive", "SILENT");
  ASSERT_TRUE(PumpUntil([&] { return a.rec.Saw("playerEntered 3"); }));
  // Traffic to the ghost keeps reliable messages in flight, as in a match.
  for (int i = 0; i < 20; ++i) {
    a.client.Rpc(999, "Tick", RpcTarget::Others, {i});
    PumpFor(20);
  }
  ghost.frozen = true;  // gone: no datagram, no acknowledgement
  const auto start = std::chrono::steady_clock::now();
  bool dropped = false;
  for (int i = 0; i < 160 && !dropped; ++i) {
    a.client.Rpc(999, "Tick", RpcTarget::Others, {i});
    dropped = PumpUntil([&] { return a.rec.Saw("playerLeft 2"); }, 50);
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(dropped);
  EXPECT_FALSE(ServerLogged("slow client")) << "dropped for silence, not for its queue";
  EXPECT_GE(waited.count(), 2300) << "dropped before the deadline";
  EXPECT_LE(waited.count(), 3400) << "dropped late";
  EXPECT_TRUE(a.rec.Saw("playerEntered 3"));
  EXPECT_FALSE(a.rec.Saw("playerLeft 3")) << "a peer that keeps talking stays";
  EXPECT_FALSE(alive.disconnected);
  EXPECT_EQ(a.client.Players().size(), 2u);
}

TEST_F(LimitsTest, EmptyLobbiesGoAndTheirNumberIsBounded) {
  ServerSettings s;
  s.maxLobbies = 3;
  StartServer(s);
  auto joinLobby = [&](TestClient& c, const std::string& name) {
    c.rec.errors.clear();
    c.client.JoinLobby(name);
    return PumpUntil([&] { return c.client.InLobby() || !c.rec.errors.empty(); }) && c.rec.errors.empty();
  };
  // One player wandering through many names never fills the table: each lobby left empty goes.
  TestClient& wanderer = Connect("Wanderer", false);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(joinLobby(wanderer, "W" + std::to_string(i))) << i;
    wanderer.client.LeaveLobby();
    ASSERT_TRUE(PumpUntil([&] { return !wanderer.client.InLobby(); }));
  }
  // Three lobbies in use: a fourth name is refused, an existing one is fine.
  TestClient& a = Connect("Ann", false);
  TestClient& b = Connect("Bob", false);
  TestClient& d = Connect("Dan", false);
  RawPeer& c = Raw("Cid");
  MessageWriter w;
  ASSERT_TRUE(joinLobby(a, "L1"));
  ASSERT_TRUE(joinLobby(b, "L2"));
  w.Begin(Op::JoinLobby).String("L3");
  c.Send(w);
  ASSERT_TRUE(PumpUntil([&] { return c.Count(Op::JoinedLobby) == 1; }));
  EXPECT_FALSE(joinLobby(d, "L4"));
  EXPECT_TRUE(d.rec.SawError(Op::JoinLobby, ErrorCode::TooManyLobbies));
  EXPECT_TRUE(ServerLogged("TooManyLobbies"));
  EXPECT_TRUE(joinLobby(d, "L2"));
  // Alone in a lobby, a player may move to a new name: the old lobby goes as it leaves.
  w.Begin(Op::JoinLobby).String("L5");
  c.Send(w);
  ASSERT_TRUE(PumpUntil([&] { return c.Count(Op::JoinedLobby) == 2; }));
  EXPECT_TRUE(c.Errors().empty());
  // A lobby emptied by leaving it, by entering a room or by a disconnect makes room for a new one.
  struct Way {
    const char* name;
    std::function<void()> empty;
  };
  const Way ways[] = {
      {"leave", [&] { a.client.LeaveLobby(); }},
      {"room",
       [&] {
         w.Begin(Op::CreateRoom).String("LOBBY5").Int(0).Bool(true).Bool(true).Bool(true).Bool(true);
         w.MapHeader(0).ArrayHeader(0);
         c.Send(w);
       }},
      {"disconnect",
       [&] {
         b.client.Disconnect();
         d.client.Disconnect();
       }},
  };
  int n = 6;
  for (const Way& way : ways) {
    TestClient& e = Connect("E" + std::to_string(n), false);
    EXPECT_FALSE(joinLobby(e, "L" + std::to_string(n))) << way.name;
    way.empty();
    ASSERT_TRUE(PumpUntil([&] { return joinLobby(e, "L" + std::to_string(n)); })) << way.name;
    ++n;
  }
}

TEST_F(LimitsTest, ShutdownDisconnectsEveryoneWithACause) {
  StartServer();
  TestClient& a = CreateRoom("Ann", "SHUTDN");
  server.Stop();
  ASSERT_TRUE(PumpUntil([&] { return !a.rec.disconnects.empty(); }));
  EXPECT_EQ(a.rec.disconnects[0], DisconnectCause::ServerShutdown);
  EXPECT_TRUE(a.rec.Saw("leftRoom"));
  // And it starts again on a new ephemeral port.
  StartServer();
  ExpectStillServing();
}

}  // namespace
}  // namespace Service::Test
