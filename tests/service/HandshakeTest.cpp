// The transport handshake under attack: floods of connect datagrams, stolen cookies, one address
// taking every slot. A real client must still get its welcome promptly.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ServiceFixture.h"
#include "service/protocol/Handshake.h"

namespace Service::Test {
namespace {

// A plain UDP socket that writes transport connect datagrams by hand, as a flooder would.
class ConnectFlooder {
 public:
  explicit ConnectFlooder(const char* from) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
  }
  ~ConnectFlooder() { close(fd_); }
  ConnectFlooder(const ConnectFlooder&) = delete;
  ConnectFlooder& operator=(const ConnectFlooder&) = delete;

  // `count` connects with distinct connect ids (each would take a slot of its own), carrying
  // `cookie` in the connect's data. Returns the bytes sent.
  std::size_t Flood(std::uint16_t port, int count, std::uint32_t cookie, std::uint32_t firstId = 1) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      struct {
        enet_uint16 peerId;
        enet_uint16 sentTime;
        ENetProtocolConnect connect;
      } __attribute__((packed)) d{};
      d.peerId = htons(
          static_cast<enet_uint16>(int{ENET_PROTOCOL_MAXIMUM_PEER_ID} | int{ENET_PROTOCOL_HEADER_FLAG_SENT_TIME}));
      d.sentTime = htons(static_cast<enet_uint16>(i));
      d.connect.header.command =
          static_cast<enet_uint8>(int{ENET_PROTOCOL_COMMAND_CONNECT} | int{ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE});
      d.connect.header.channelID = 0xff;
      d.connect.header.reliableSequenceNumber = htons(1);
      d.connect.outgoingPeerID = htons(0);
      d.connect.incomingSessionID = 0xff;
      d.connect.outgoingSessionID = 0xff;
      d.connect.mtu = htonl(1392);
      d.connect.windowSize = htonl(65536);
      d.connect.channelCount = htonl(kChannelCount);
      d.connect.packetThrottleInterval = htonl(ENET_PEER_PACKET_THROTTLE_INTERVAL);
      d.connect.packetThrottleAcceleration = htonl(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
      d.connect.packetThrottleDeceleration = htonl(ENET_PEER_PACKET_THROTTLE_DECELERATION);
      d.connect.connectID = firstId + static_cast<std::uint32_t>(i);
      d.connect.data = htonl(cookie);
      const auto sent = sendto(fd_, &d, sizeof d, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      if (sent > 0) bytes += static_cast<std::size_t>(sent);
    }
    return bytes;
  }
  // Asks for a cookie the honest way, from this socket's address and port.
  bool Cookie(std::uint16_t port, Handshake::Answer& out) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    Handshake::Request request;
    request.nonce = 0x1234abcd;
    const auto bytes = Handshake::EncodeRequest(request);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    timeval wait{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::uint8_t in[256];
    for (;;) {
      const auto got = recv(fd_, in, sizeof in, 0);
      if (got <= 0) return false;
      if (Handshake::ParseAnswer(in, static_cast<std::size_t>(got), out) && out.nonce == request.nonce) return true;
    }
  }

 private:
  int fd_ = -1;
};

class HandshakeTest : public ServiceTest {
 protected:
  // Milliseconds from Connect() to the welcome, or -1 when it never came within `limitMs`.
  int TimeToWelcome(const std::string& nickname, int limitMs = 3000) {
    clients.push_back(std::make_unique<TestClient>(ClientSettings{.connectTimeoutMs = 5000}));
    TestClient& c = *clients.back();
    ConnectOptions o;
    o.port = server.Port();
    o.nickname = nickname;
    const auto start = std::chrono::steady_clock::now();
    if (!c.client.Connect(o)) return -1;
    if (!PumpUntil([&] { return c.client.IsConnectedAndReady(); }, limitMs)) return -1;
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
};

TEST_F(HandshakeTest, AFloodOfConnectDatagramsDoesNotLockOutARealClient) {
  StartServer();  // 4,000 connections, as shipped
  // From the very address the real client uses, so no per-address rule can tell them apart.
  ConnectFlooder flooder("127.0.0.1");
  const std::size_t bytes = flooder.Flood(server.Port(), 4000, 0);
  EXPECT_GT(bytes, 200000u);
  PumpFor(100);
  const int first = TimeToWelcome("Ann");
  EXPECT_GE(first, 0) << "locked out by the flood";
  EXPECT_LT(first, 1000);
  // Resending the flood (with other connect ids) keeps nobody out either.
  flooder.Flood(server.Port(), 4000, 0, 100000);
  const int second = TimeToWelcome("Bob");
  EXPECT_GE(second, 0) << "locked out by the second flood";
  EXPECT_LT(second, 1000);
}

TEST_F(HandshakeTest, ACookieIsGoodOnlyForTheAddressItWasGivenTo) {
  StartServer();
  server.Stats();  // starts the figures
  ConnectFlooder owner("127.0.0.2");
  Handshake::Answer answer;
  ASSERT_TRUE(owner.Cookie(server.Port(), answer));
  ASSERT_EQ(answer.status, Handshake::Status::Ok);
  // Someone else presenting it (a spoofer who saw it, or guessed) gets no slot.
  ConnectFlooder thief("127.0.0.3");
  thief.Flood(server.Port(), 50, answer.cookie);
  ASSERT_TRUE(PumpUntil([&] { return server.Stats().handshakesRefused >= 50; }, 1000));
  EXPECT_EQ(server.Stats().handshakeSlots, 0u);
  EXPECT_EQ(server.Stats().peers, 0u);
  // The owner's own connect with it is taken.
  owner.Flood(server.Port(), 1, answer.cookie);
  ASSERT_TRUE(PumpUntil([&] { return server.Stats().handshakeSlots >= 1; }, 1000));
}

TEST_F(HandshakeTest, OneAddressHoldsBoundedSlotsAndOnlyBriefly) {
  ServerSettings s;
  s.maxConnectionsPerAddress = 8;
  s.handshakeTimeoutMs = 400;
  StartServer(s);
  // A flooder with a valid cookie for its address: every connect would be a real handshake.
  ConnectFlooder flooder("127.0.0.2");
  Handshake::Answer answer;
  ASSERT_TRUE(flooder.Cookie(server.Port(), answer));
  ASSERT_EQ(answer.status, Handshake::Status::Ok);
  flooder.Flood(server.Port(), 4000, answer.cookie);
  ASSERT_TRUE(PumpUntil([&] { return server.Stats().handshakeSlots >= 8; }, 1000));
  PumpFor(60);
  EXPECT_EQ(server.Stats().handshakeSlots, 8u);  // no more than the address may hold
  ASSERT_TRUE(flooder.Cookie(server.Port(), answer));
  EXPECT_EQ(answer.status, Handshake::Status::TooManyConnections);
  // Everyone else is served meanwhile.
  const int ms = TimeToWelcome("Ann");
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 1000);
  // Unfinished handshakes lose their slots after the handshake timeout, not the transport's 30 s.
  ASSERT_TRUE(PumpUntil([&] { return server.Stats().handshakeSlots == 0; }, 1500));
  ASSERT_TRUE(flooder.Cookie(server.Port(), answer));
  EXPECT_EQ(answer.status, Handshake::Status::Ok);
}

TEST_F(HandshakeTest, OneAddressesConnectionsShareOneBudgetOfWork) {
  ServerSettings s;
  s.messagesPerSecondPerAddress = 30;
  s.messageBurstPerAddress = 30;
  StartServer(s);
  auto introduce = [&](const char* from, const std::string& nickname) -> RawPeer& {
    raws.push_back(std::make_unique<RawPeer>(server.Port(), from));
    RawPeer& r = *raws.back();
    EXPECT_TRUE(PumpUntil([&] { return r.connected; })) << nickname;
    r.Hello(nickname);
    EXPECT_TRUE(PumpUntil([&] { return r.Count(Op::Welcome) == 1; })) << nickname;
    return r;
  };
  std::vector<RawPeer*> crowd;
  for (int i = 0; i < 3; ++i) crowd.push_back(&introduce("127.0.0.2", "Crowd" + std::to_string(i)));
  RawPeer& other = introduce("127.0.0.3", "Other");
  MessageWriter w;
  for (int i = 0; i < 30; ++i)
    for (RawPeer* r : crowd) {
      w.Begin(Op::Ping).Int(i);
      r->Send(w);
    }
  for (int i = 0; i < 30; ++i) {
    w.Begin(Op::Ping).Int(i);
    other.Send(w);
  }
  ASSERT_TRUE(PumpUntil([&] { return other.Count(Op::Pong) == 30; }));  // another address is untouched
  PumpFor(100);
  std::size_t answered = 0, limited = 0;
  for (RawPeer* r : crowd) {
    answered += r->Count(Op::Pong);
    limited += r->SawError(Op::Ping, ErrorCode::RateLimited) ? 1 : 0;
  }
  // Well within each connection's own rate, but 90 messages against the address's 30.
  EXPECT_GE(answered, 28u);
  EXPECT_LE(answered, 36u);
  EXPECT_GE(limited, 1u);
}

TEST_F(HandshakeTest, OneAddressesDatagramsPastItsShareAreDroppedUnread) {
  ServerSettings s;
  s.datagramsPerSecondPerAddress = 50;
  s.datagramBurstPerAddress = 50;
  StartServer(s);
  server.Stats();  // starts the figures
  raws.push_back(std::make_unique<RawPeer>(server.Port(), "127.0.0.2"));
  RawPeer& r = *raws.back();
  ASSERT_TRUE(PumpUntil([&] { return r.connected; }));
  r.Hello("Loud");
  ASSERT_TRUE(PumpUntil([&] { return r.Count(Op::Welcome) == 1; }));
  MessageWriter w;
  for (int i = 0; i < 300; ++i) {
    w.Begin(Op::Ping).Int(i);
    r.Send(w);  // one datagram each
  }
  // Most are dropped before the transport reads them (its resends, bundled, come later).
  ASSERT_TRUE(PumpUntil([&] { return server.Stats().datagramsDropped >= 150; }, 1000));
  const int ms = TimeToWelcome("Quiet");  // another address is served meanwhile
  EXPECT_GE(ms, 0);
  EXPECT_LT(ms, 1000);
}

TEST_F(HandshakeTest, TheClientIsToldWhyThereIsNoRoomForIt) {
  struct Case {
    std::size_t maxPeers, perAddress;
    DisconnectCause expected;
  };
  for (const Case& c : {Case{2, 0, DisconnectCause::ServerFull}, Case{10, 2, DisconnectCause::TooManyConnections}}) {
    StartServer(ServerSettings{.maxPeers = c.maxPeers, .maxConnectionsPerAddress = c.perAddress});
    Connect("Ann", false);
    Connect("Bob", false);
    PumpFor(60);  // the server counts its slots every 50 ms
    clients.push_back(std::make_unique<TestClient>());
    TestClient& third = *clients.back();
    ConnectOptions o;
    o.port = server.Port();
    ASSERT_TRUE(third.client.Connect(o));
    ASSERT_TRUE(PumpUntil([&] { return !third.rec.disconnects.empty(); }, 2000)) << ToString(c.expected);
    EXPECT_EQ(third.rec.disconnects[0], c.expected);
    EXPECT_EQ(third.client.LastDisconnectCause(), c.expected);
    EXPECT_FALSE(third.rec.Saw("connected"));
    clients.clear();
    server.Stop();
  }
}

}  // namespace
}  // namespace Service::Test
