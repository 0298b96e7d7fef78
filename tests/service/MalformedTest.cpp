// Truncated, oversized and ill-typed messages: each gets an error code, none crashes the server,
// and nobody else notices.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

// One row of the table: the bytes go out exactly as stored on the given channel, and the newest
// error that comes back must carry this code. The name only labels a failed check.
struct BadMessage {
  const char* name;
  std::vector<char> bytes;
  Op op;
  ErrorCode code;
  // Rows that leave the channel out use the reliable one; only the two stream rows and the ping
  // sent on the stream channel set it.
  std::uint8_t channel = kReliableChannel;
};

// Copies the bytes out, because the same writer is started over for the next row while earlier
// rows still have to keep theirs.
std::vector<char> BytesOf(const MessageWriter& w) {
  return std::vector<char>(w.Data(), w.Data() + w.Size());
}

// The rows assume the scene the test sets up: Ann is actor 1 and owns object 1001, and the sender
// is actor 2 in the same room. They all run over one connection, so a row must be refused without
// closing it or taking the sender out of the room.
std::vector<BadMessage> Cases() {
  std::vector<BadMessage> out;
  MessageWriter w;
  // Captures the writer by reference and stores whatever it holds at the moment of the call, so a
  // row must be fully written before add is called.
  auto add = [&](const char* name, Op op, ErrorCode code, std::uint8_t channel = kReliableChannel) {
    out.push_back({name, BytesOf(w), op, code, channel});
  };
  // A call is target, actor, view id, method name and argument array, with an optional pair of
  // cache key and actor after them. Here the array header promises two elements and only one
  // follows.
  w.Begin(Op::Rpc).Int(0).Int(0).Int(999).String("M").ArrayHeader(2).Int(1);  // array cut short
  add("truncated call", Op::Rpc, ErrorCode::Malformed);
  w.Begin(Op::Rpc).String("all").Int(0).Int(999).String("M").ArrayHeader(0);
  add("target as a string", Op::Rpc, ErrorCode::Malformed);
  w.Begin(Op::Rpc).Int(0).Int(0).Int(999).String("M").Int(5);
  add("arguments not an array", Op::Rpc, ErrorCode::Malformed);
  w.Begin(Op::Rpc).Int(0).Int(0).Int(999).String("M").ArrayHeader(0).Int(1);
  add("trailing field", Op::Rpc, ErrorCode::Malformed);
  // The target has the right type but no meaning, so the code is InvalidArgument. Malformed is for
  // messages whose shape or types are wrong.
  w.Begin(Op::Rpc).Int(9).Int(0).Int(999).String("M").ArrayHeader(0);
  add("unknown target", Op::Rpc, ErrorCode::InvalidArgument);
  // Target 3 is a cached one, so the key pair itself is allowed and only the integer after it is
  // refused. The same pair with target 1 further down is refused for the target.
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("M").ArrayHeader(0).ArrayHeader(2).String("k").Int(1).Int(1);
  add("field after the cache key", Op::Rpc, ErrorCode::Malformed);
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("M").ArrayHeader(0).ArrayHeader(1).String("k");
  add("cache key without its actor", Op::Rpc, ErrorCode::Malformed);
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("M").ArrayHeader(0).ArrayHeader(2).String("").Int(1);
  add("cache key without a name", Op::Rpc, ErrorCode::InvalidArgument);
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("M").ArrayHeader(0).ArrayHeader(2).String("k").Int(-1);
  add("cache key naming a negative actor", Op::Rpc, ErrorCode::InvalidArgument);
  w.Begin(Op::Rpc).Int(3).Int(0).Int(999).String("M").ArrayHeader(0).ArrayHeader(2).String(std::string(65, 'k')).Int(1);
  add("cache key name over the name limit", Op::Rpc, ErrorCode::InvalidArgument);
  w.Begin(Op::Rpc).Int(1).Int(0).Int(999).String("M").ArrayHeader(0).ArrayHeader(2).String("k").Int(1);
  add("cache key on a call that is not cached", Op::Rpc, ErrorCode::InvalidArgument);
  w.Begin(Op::RaiseEvent).Int(1).Int(0).Int(69).Nil().ArrayHeader(2).String("k").Int(1);
  add("cache key on an event that is not cached", Op::RaiseEvent, ErrorCode::InvalidArgument);
  w.Begin(Op::RaiseEvent).Int(1).Int(1).Int(69).Nil().Int(1);
  add("field after an event", Op::RaiseEvent, ErrorCode::Malformed);
  // Target 5 addresses the single player named in the next field. Only actors 1 and 2 are in the
  // room, so 77 cannot be found.
  w.Begin(Op::Rpc).Int(5).Int(77).Int(999).String("M").ArrayHeader(0);
  add("absent player", Op::Rpc, ErrorCode::PlayerNotFound);
  // 99999999999 is a valid MessagePack integer but exceeds 4294967295, the largest unsigned 32-bit
  // value, so it has to be refused and not cut down to some other id.
  w.Begin(Op::Rpc).Int(0).Int(0).Int(99999999999LL).String("M").ArrayHeader(0);
  add("view id past 32 bits", Op::Rpc, ErrorCode::Malformed);
  w.Begin(Op::Rpc).Int(0).Int(0).Int(999).String("M");
  // Forty one-element arrays, each inside the last, with a nil at the centre. The encoding is
  // complete, so nothing but the nesting depth can refuse it.
  for (int i = 0; i < 40; ++i) w.ArrayHeader(1);
  w.Nil();
  add("nesting too deep", Op::Rpc, ErrorCode::Malformed);
  // pack_ext writes only the header of a one-byte extension of type 7. The raw byte that follows
  // is its body, so the value is complete and is refused for its type, not for being cut short.
  w.Begin(Op::Rpc).Int(0).Int(0).Int(999).String("M").ArrayHeader(1).Pack().pack_ext(1, 7);
  w.Raw("\x01", 1);
  add("extension type", Op::Rpc, ErrorCode::Malformed);
  // 300 reads as an integer but does not fit the 0 to 255 range of a byte, hence InvalidArgument
  // and not Malformed.
  w.Begin(Op::RaiseEvent).Int(0).Int(0).Int(300).Nil();
  add("event code past a byte", Op::RaiseEvent, ErrorCode::InvalidArgument);
  w.Begin(Op::RaiseEvent).Int(0).Int(0);
  add("event cut short", Op::RaiseEvent, ErrorCode::Malformed);
  w.Begin(Op::Instantiate).Int(1).String("Character").ArrayHeader(2).Float(0).Float(0).ArrayHeader(4);
  w.Float(0).Float(0).Float(0).Float(1).Int(0).Nil();
  add("position of two", Op::Instantiate, ErrorCode::Malformed);
  w.Begin(Op::Instantiate).Int(1).String("").ArrayHeader(3).Float(0).Float(0).Float(0).ArrayHeader(4);
  w.Float(0).Float(0).Float(0).Float(1).Int(0).Nil();
  add("empty template", Op::Instantiate, ErrorCode::InvalidArgument);
  // The entry has its full eight elements, the id and seven floats, so the shape passes and
  // ownership decides: 1001 is Ann's.
  w.Begin(Op::Stream).Int(1).ArrayHeader(1).ArrayHeader(8).Int(1001);
  for (int i = 0; i < 7; ++i) w.Float(0);
  add("streaming another's object", Op::Stream, ErrorCode::NotOwner, kStreamChannel);
  // Three elements where the entry in the row above has eight.
  w.Begin(Op::Stream).Int(1).ArrayHeader(1).ArrayHeader(3).Int(2001).Float(0).Float(0);
  add("stream entry too short", Op::Stream, ErrorCode::Malformed, kStreamChannel);
  // This ping would be answered on the reliable channel; the channel alone makes it wrong.
  w.Begin(Op::Ping).Int(1);
  add("reliable op on the stream channel", Op::Ping, ErrorCode::Malformed, kStreamChannel);
  w.Begin(Op::CreateRoom).String("X").Int(0).Bool(true).Bool(true).Bool(true).Bool(true).MapHeader(1).Int(1).Int(1);
  w.ArrayHeader(0);
  add("property key not a string", Op::CreateRoom, ErrorCode::Malformed);
  w.Begin(Op::JoinRandom).Int(3).Int(0).Int(0);
  add("expected properties not a map", Op::JoinRandom, ErrorCode::Malformed);
  w.Begin(Op::SetRoomFlags).Int(1).Nil();
  add("flag not a bool", Op::SetRoomFlags, ErrorCode::Malformed);
  w.Begin(Op::Destroy).Float(1.5);
  add("view id as a float", Op::Destroy, ErrorCode::Malformed);
  // The sender said its hello before it joined the room, so a further one is refused with an error
  // while the connection stays up.
  w.Begin(Op::Hello).String("stowaway").String("1").Int(1).String("again").String("");
  add("second hello", Op::Hello, ErrorCode::InvalidArgument);
  // One field too many is refused whatever the operation, before it takes effect.
  w.Begin(Op::Ping).Int(1).Int(2);
  add("ping with an extra field", Op::Ping, ErrorCode::Malformed);
  w.Begin(Op::JoinLobby).String("NC").Nil();
  add("lobby join with an extra field", Op::JoinLobby, ErrorCode::Malformed);
  w.Begin(Op::LeaveLobby).Int(0);
  add("lobby leave with a field", Op::LeaveLobby, ErrorCode::Malformed);
  w.Begin(Op::CreateRoom).String("X").Int(0).Bool(true).Bool(true).Bool(true).Bool(true).MapHeader(0);
  w.ArrayHeader(0).Int(1);
  add("room creation with an extra field", Op::CreateRoom, ErrorCode::Malformed);
  w.Begin(Op::JoinRoom).String("X").String("Y");
  add("room join with an extra field", Op::JoinRoom, ErrorCode::Malformed);
  w.Begin(Op::JoinRandom).MapHeader(0).Int(0).Int(0).Int(0);
  add("random join with an extra field", Op::JoinRandom, ErrorCode::Malformed);
  // If this took effect before the extra field was noticed, the sender would leave the room; the
  // test later checks that no LeftRoom arrived.
  w.Begin(Op::LeaveRoom).Bool(false).Bool(false);
  add("room leave with an extra field", Op::LeaveRoom, ErrorCode::Malformed);
  w.Begin(Op::SetRoomProps).MapHeader(0).MapHeader(0);
  add("properties with an extra field", Op::SetRoomProps, ErrorCode::Malformed);
  w.Begin(Op::SetRoomFlags).Nil().Nil().Nil();
  add("flags with an extra field", Op::SetRoomFlags, ErrorCode::Malformed);
  w.Begin(Op::SetNickname).String("Raw").Int(1);
  add("nickname with an extra field", Op::SetNickname, ErrorCode::Malformed);
  w.Begin(Op::SetMaster).Int(1).Int(1);
  add("master change with an extra field", Op::SetMaster, ErrorCode::Malformed);
  w.Begin(Op::CloseConnection).Int(1).Int(1);
  add("closing a connection with an extra field", Op::CloseConnection, ErrorCode::Malformed);
  // Names Ann's live object on purpose, so the test can check afterwards that it still exists.
  w.Begin(Op::Destroy).Int(1001).Int(1);
  add("destroy with an extra field", Op::Destroy, ErrorCode::Malformed);
  w.Begin(Op::DestroyPlayerObjects).Int(2).Int(1);
  add("destroying a player's objects with an extra field", Op::DestroyPlayerObjects, ErrorCode::Malformed);
  w.Begin(Op::Instantiate).Int(1).String("Character").ArrayHeader(3).Float(0).Float(0).Float(0).ArrayHeader(4);
  w.Float(0).Float(0).Float(0).Float(1).Int(0).Nil().Int(1);
  add("instantiate with an extra field", Op::Instantiate, ErrorCode::Malformed);
  w.Begin(static_cast<Op>(50));
  add("unknown operation", static_cast<Op>(50), ErrorCode::UnknownOperation);
  // Written by hand because 0xcc 0x05 is MessagePack's two-byte form of 5. The number is valid,
  // but an op code has to be a single-byte fixint.
  out.push_back({"op code not a fixint", {'\xcc', '\x05'}, static_cast<Op>(0xcc), ErrorCode::Malformed});
  out.push_back({"empty message", {}, Op::Hello, ErrorCode::Malformed});
  // 0xc1 is the one byte MessagePack never uses, so decoding fails right after the op code.
  out.push_back({"garbage", {'\x0e', '\xc1', '\xc1', '\xff'}, Op::Rpc, ErrorCode::Malformed});
  return out;
}

class MalformedTest : public ServiceTest {
 protected:
  // The test sends many messages in quick succession. With a low rate limit some would be answered
  // with RateLimited, or not at all, in place of the error their row expects.
  void SetUp() override {
    ServerSettings s;
    s.messagesPerSecond = 10000;
    s.messageBurst = 10000;
    StartServer(s);
  }
};

// Order matters here: Ann creates the room first to become actor 1, and her object must exist
// before the raw peer starts sending rows that name 1001.
TEST_F(MalformedTest, EachBadMessageGetsItsErrorAndTheServerGoesOn) {
  TestClient& a = CreateRoom("Ann", "MALF22");
  a.client.Instantiate("Character", {}, {});
  ASSERT_TRUE(PumpUntil([&] { return a.client.FindObject(1001); }));
  RawPeer& r = Raw("Raw", "MALF22");
  // Forgets the traffic from joining, so the counts at the end cover only what the bad messages
  // caused.
  r.received.clear();
  for (const BadMessage& m : Cases()) {
    // Messages go one at a time, and the wait is for the error count to grow past this value. That
    // makes the last error the answer to this message and not to an earlier one.
    const std::size_t before = r.Errors().size();
    r.Send(m.bytes.data(), m.bytes.size(), m.channel);
    ASSERT_TRUE(PumpUntil([&] { return r.Errors().size() > before; })) << m.name << ": no answer";
    EXPECT_EQ(r.Errors().back(), m.code) << m.name;
    EXPECT_FALSE(r.disconnected) << m.name;
  }
  // Every truncation of a valid call: an error each time, never a relay, never a crash.
  MessageWriter w;
  w.Begin(Op::Rpc).Int(1).Int(0).Int(999).String("Cut").Val(
      Value(ValueArray{1, "two", Service::Bytes{3}, ValueMap{{"k", 4}}}));
  // Length 0 is left to the empty message row, and the full length is excluded because that call
  // is valid and would be relayed. Length 1 is the op code alone.
  for (std::size_t len = 1; len < w.Size(); ++len) {
    const std::size_t before = r.Errors().size();
    r.Send(w.Data(), len);
    ASSERT_TRUE(PumpUntil([&] { return r.Errors().size() > before; })) << "length " << len;
  }
  // The reliable channel keeps order, so once this pong arrives every earlier message has been
  // handled. It must also be the only pong, which shows that the refused pings were not answered
  // as well.
  w.Begin(Op::Ping).Int(5);
  r.Send(w);
  EXPECT_TRUE(PumpUntil([&] { return r.Count(Op::Pong) == 1; }));
  EXPECT_EQ(a.rec.Count("rpc"), 0u);  // nothing malformed was relayed
  EXPECT_EQ(r.Count(Op::Pong), 1u);
  EXPECT_EQ(r.Count(Op::LeftRoom), 0u);
  EXPECT_EQ(r.Count(Op::RoomPropsChanged) + r.Count(Op::RoomFlagsChanged) + r.Count(Op::NicknameChanged), 0u);
  EXPECT_TRUE(a.client.FindObject(1001)) << "a refused destroy destroyed nothing";
  // The well-formed call still goes through.
  w.Begin(Op::Rpc).Int(1).Int(0).Int(999).String("Fine").ArrayHeader(0);
  r.Send(w);
  // The text names actor 2 as the sender, so the peer is still in the room under its old number
  // after all the refusals.
  EXPECT_TRUE(PumpUntil([&] { return a.rec.Saw("rpc Fine on 999 from 2 []"); }));
}

// Before the welcome a bad message costs the connection, unlike the errors given to a peer that
// has already said hello.
TEST_F(MalformedTest, AHelloWithTrailingFieldsIsAProtocolViolation) {
  struct Case {
    const char* name;
    // Writes what follows the valid start of the hello, so the cases differ only in their tail.
    std::function<void(MessageWriter&)> tail;
  };
  const Case cases[] = {
      {"token, then a field", [](MessageWriter& w) { w.Bin("tok", 3).Int(1); }},
      {"token, then garbage", [](MessageWriter& w) { w.Bin("tok", 3).Raw("\xc1\xc1", 2); }},
      {"a nil instead of a token", [](MessageWriter& w) { w.Nil(); }},
  };
  for (const Case& c : cases) {
    // A raw peer is made directly because the hello is the message under test and has to be
    // written by hand.
    raws.push_back(std::make_unique<RawPeer>(server.Port()));
    RawPeer& r = *raws.back();
    ASSERT_TRUE(PumpUntil([&] { return r.connected; })) << c.name;
    MessageWriter w;
    // Uses the current protocol version, so a version mismatch cannot be what closes the
    // connection.
    w.Begin(Op::Hello).String("stowaway").String("1").Int(kProtocolVersion).String("Mallory").String("");
    c.tail(w);
    r.Send(w);
    ASSERT_TRUE(PumpUntil([&] { return r.disconnected; })) << c.name;
    EXPECT_EQ(r.cause, DisconnectCause::ProtocolViolation) << c.name;
    EXPECT_EQ(r.Count(Op::Welcome), 0u) << c.name;
  }
}

TEST_F(MalformedTest, ClientDropsMalformedServerMessagesWithoutCrashing) {
  // Feed the client library garbage through a fake "server" built from a raw host.
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  // Port 0 lets the system pick a free port, which is read back from the socket below and given to
  // the client.
  address.port = 0;
  InitializeTransport();
  ENetHost* fake = enet_host_create(&address, 4, kChannelCount, 0, 0);
  ASSERT_NE(fake, nullptr);
  // The fake answers the client's cookie request as any server does (it checks no cookie).
  fake->intercept = [](ENetHost* h, ENetEvent*) -> int {
    Handshake::Request request;
    // Returning 0 passes the datagram on to ENet as usual; returning 1 tells ENet it has been
    // dealt with.
    if (!Handshake::ParseRequest(h->receivedData, h->receivedDataLength, request)) return 0;
    Handshake::Answer answer;
    // The answer has to carry the nonce of the request; the other fields keep their defaults.
    answer.nonce = request.nonce;
    const auto bytes = Handshake::EncodeAnswer(answer);
    Handshake::SendDatagram(h, h->receivedAddress, bytes.data(), bytes.size());
    return 1;
  };
  ENetAddress bound{};
  enet_socket_get_address(fake->socket, &bound);
  clients.push_back(std::make_unique<TestClient>());
  TestClient& c = *clients.back();
  ConnectOptions o;
  o.port = bound.port;
  ASSERT_TRUE(c.client.Connect(o));
  ENetPeer* peer = nullptr;
  // The fixture does not service this host, so each wait below calls this in its condition, or the
  // fake would never answer. The zero timeout keeps it from blocking, and received packets are
  // destroyed because ENet hands their ownership to the caller.
  auto pumpFake = [&] {
    ENetEvent e;
    while (enet_host_service(fake, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) peer = e.peer;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
  };
  ASSERT_TRUE(PumpUntil([&] {
    pumpFake();
    return peer != nullptr;
  }));
  auto send = [&](const MessageWriter& w) {
    // enet_packet_create copies the bytes, so the writer can be reused at once. The flush sends
    // the packet without waiting for the next service call.
    enet_peer_send(peer, 0, enet_packet_create(w.Data(), w.Size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(fake);
  };
  MessageWriter w;
  w.Begin(Op::Welcome).String("id").Int(16384);
  send(w);
  ASSERT_TRUE(PumpUntil([&] {
    pumpFake();
    return c.client.IsConnectedAndReady();
  }));
  // Each message has a wrong type, a missing field or an unknown op. Nothing is checked after each
  // one; the proof is that the valid message sent after them on the same ordered channel still
  // works.
  const std::vector<std::function<void(MessageWriter&)>> bad = {
      [](MessageWriter& m) { m.Begin(Op::RoomList).Int(3); },
      [](MessageWriter& m) { m.Begin(Op::JoinedRoom).String("R").String("actor"); },
      [](MessageWriter& m) { m.Begin(Op::Error).Int(5); },
      [](MessageWriter& m) { m.Begin(Op::RpcCall).Int(1); },
      [](MessageWriter& m) { m.Begin(Op::Instantiated).Int(1).Int(1001).Int(1).String("T").ArrayHeader(1).Int(0); },
      [](MessageWriter& m) { m.Begin(Op::StreamData).Int(1).Int(5).ArrayHeader(1).ArrayHeader(2).Int(1001).Nil(); },
      [](MessageWriter& m) { m.Begin(static_cast<Op>(120)).Int(1); },
      [](MessageWriter& m) { m.Begin(Op::JoinedLobby).Raw("\xc1", 1); },
  };
  for (const auto& make : bad) {
    make(w);
    send(w);
  }
  // A valid joined-room after the garbage still works.
  w.Begin(Op::JoinedRoom).String("R").Int(1).Int(1).Int(4).Bool(true).Bool(true).MapHeader(0);
  w.ArrayHeader(1).ArrayHeader(3).Int(1).String("me").String("id");
  // The client asks to join before the reply is sent. The fake throws the request away, so the
  // message built above is the only answer it gets.
  c.client.JoinRoom("R");
  send(w);
  EXPECT_TRUE(PumpUntil([&] {
    pumpFake();
    return c.client.InRoom();
  }));
  EXPECT_EQ(c.client.LocalActor(), 1);
  // The client goes first, while the host it is connected to still exists. The reference c is
  // invalid from here on.
  clients.clear();
  enet_host_destroy(fake);
}

}  // namespace
}  // namespace Service::Test
