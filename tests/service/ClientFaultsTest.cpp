// The client library notices a server that went away on its own deadline, not the transport's
// backed-off one, and says why it could not connect.
#include "ServiceFixture.h"

namespace Service::Test {
namespace {

// A bare transport host playing a server: answers the cookie request, takes the connection and
// welcomes the client, then can fall silent (stop servicing its socket) as a crashed machine does.
class FakeServer {
 public:
  FakeServer() {
    InitializeTransport();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    host_ = enet_host_create(&address, 4, kChannelCount, 0, 0);
    host_->intercept = [](ENetHost* h, ENetEvent*) -> int {
      Handshake::Request request;
      if (!Handshake::ParseRequest(h->receivedData, h->receivedDataLength, request)) return 0;
      Handshake::Answer answer;
      answer.nonce = request.nonce;
      const auto bytes = Handshake::EncodeAnswer(answer);
      Handshake::SendDatagram(h, h->receivedAddress, bytes.data(), bytes.size());
      return 1;
    };
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port = bound.port;
  }
  ~FakeServer() { enet_host_destroy(host_); }
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  void Pump() {
    ENetEvent e;
    while (enet_host_service(host_, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) {
        MessageWriter w;
        w.Begin(Op::Welcome).String("id").Int(16384);
        enet_peer_send(e.peer, 0, enet_packet_create(w.Data(), w.Size(), ENET_PACKET_FLAG_RELIABLE));
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
  }

  std::uint16_t port = 0;

 private:
  ENetHost* host_ = nullptr;
};

class ClientFaultsTest : public ServiceTest {};

TEST_F(ClientFaultsTest, ASilentServerIsNoticedWithinThePeerTimeout) {
  FakeServer fake;
  clients.push_back(std::make_unique<TestClient>(ClientSettings{.peerTimeoutMs = 2000}));
  TestClient& c = *clients.back();
  ConnectOptions o;
  o.port = fake.port;
  ASSERT_TRUE(c.client.Connect(o));
  ASSERT_TRUE(PumpUntil([&] {
    fake.Pump();
    return c.client.IsConnectedAndReady();
  }));
  // A little traffic, as in play, then the server's machine stops answering.
  for (int i = 0; i < 20; ++i) {
    fake.Pump();
    PumpFor(10);
  }
  const auto silentFrom = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return !c.rec.disconnects.empty(); }, 6000));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - silentFrom).count();
  EXPECT_EQ(c.rec.disconnects[0], DisconnectCause::Timeout);
  EXPECT_GE(ms, 1400);  // counted from the last datagram, which may precede the freeze by a ping interval
  EXPECT_LE(ms, 2400) << "noticed only after " << ms << " ms";
}

TEST_F(ClientFaultsTest, AServerThatNeverAnswersIsAConnectFailure) {
  FakeServer deaf;  // bound, never serviced: the cookie request goes unanswered
  clients.push_back(std::make_unique<TestClient>(ClientSettings{.connectTimeoutMs = 800}));
  TestClient& c = *clients.back();
  ConnectOptions o;
  o.port = deaf.port;
  ASSERT_TRUE(c.client.Connect(o));
  ASSERT_TRUE(PumpUntil([&] { return !c.rec.disconnects.empty(); }, 3000));
  EXPECT_EQ(c.rec.disconnects[0], DisconnectCause::ConnectFailed);
  EXPECT_FALSE(c.rec.Saw("connected"));
}

}  // namespace
}  // namespace Service::Test
