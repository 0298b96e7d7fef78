// The game tells the player when the server goes away or cannot be reached: a log line and a
// notice for the screen with the cause, the room torn down, and the main loop reconnecting (one
// attempt per ten-second wait, so a refusing server is not asked every frame).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "service/server/EmbeddedServer.h"
#include "src/networking/ConnectionNotice.h"
#include "src/networking/NetworkCallbacks.h"
#include "src/networking/NetworkingController.h"
#include "tests/src/networking/NetworkFixture.h"

namespace Gameplay::Networking::Test {
namespace {

using Service::DisconnectCause;

class ConnectionLossTest : public NetworkFixture {
 protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    log = std::make_unique<Engine::LogCapture>();
  }
  void TearDown() override {
    own.Stop();
    log.reset();
    NetworkFixture::TearDown();
  }
  // A server of this test alone, which it may stop and start again on the same port.
  void StartOwnServer(Service::ServerSettings settings = {}, std::uint16_t port = 0) {
    settings.bindAddress = "127.0.0.1";
    settings.port = port;
    ASSERT_TRUE(own.Start(settings));
    ServerSettings s;
    s.port = own.Port();
    Network::SetSettings(s);
  }
  int Warnings(const std::string& text) const { return log->Count(Engine::LogType::Warning, text); }

  Service::EmbeddedServer own;
  std::unique_ptr<Engine::LogCapture> log;
};

TEST_F(ConnectionLossTest, AServerThatGoesAwayIsToldThenTheLoopComesBack) {
  StartOwnServer();
  const std::uint16_t port = own.Port();
  auto* controller = Engine::GameObject::Create("Networking")->AddComponent<NetworkingController>();
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300));
  controller->CreateRoom({1, 0, 10});
  ASSERT_TRUE(StepUntil([&] { return controller->room() != nullptr; }, 300));
  const std::uint64_t before = ConnectionNotices::Current().serial;

  own.Stop();
  ASSERT_TRUE(StepUntil([] { return !Network::IsConnectedAndReady(); }, 300));
  EXPECT_EQ(Warnings("Disconnected from the server: The server shut down (ServerShutdown)"), 1);
  const ConnectionNotice& notice = ConnectionNotices::Current();
  EXPECT_GT(notice.serial, before);
  EXPECT_EQ(notice.cause, DisconnectCause::ServerShutdown);
  EXPECT_EQ(notice.text, "The server shut down");
  EXPECT_FALSE(notice.over);
  // Back to the menu: the room model is gone.
  ASSERT_TRUE(StepUntil([&] { return controller->room() == nullptr; }, 100));

  // The server comes back on its port: the loop finds it and returns to the lobby.
  StartOwnServer({}, port);
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 600)) << "the main loop did not reconnect";
  EXPECT_TRUE(ConnectionNotices::Current().over);
}

TEST_F(ConnectionLossTest, ARefusingServerIsNotAskedEveryFrameAndTheRefusalIsLoggedOnce) {
  Service::ServerSettings settings;
  settings.maxPeers = 1;
  StartOwnServer(settings);
  Service::Client occupant;  // takes the only place
  Service::ConnectOptions o;
  o.port = own.Port();
  ASSERT_TRUE(occupant.Connect(o));
  pumps_.push_back([&] { occupant.Dispatch(); });
  ASSERT_TRUE(StepUntil([&] { return occupant.IsConnectedAndReady(); }, 300));
  Step(5);  // the server counts its places every 50 ms

  own.Stats();  // starts the figures
  Engine::GameObject::Create("Networking")->AddComponent<NetworkingController>();
  ASSERT_TRUE(StepUntil([] { return ConnectionNotices::Current().cause == DisconnectCause::ServerFull; }, 300));
  EXPECT_EQ(ConnectionNotices::Current().text, "The server is full; try again later");
  // Twelve seconds of game time: a new attempt after each ten-second wait, not one every frame.
  Step(600);
  const Service::ServerStats stats = own.Stats();
  EXPECT_GE(stats.handshakesAnswered, 2u);
  EXPECT_LE(stats.handshakesAnswered, 3u);
  EXPECT_EQ(Warnings("Cannot connect to the server: The server is full; try again later (ServerFull)"), 1);
  pumps_.clear();
}

TEST_F(ConnectionLossTest, RepeatedProblemsAreCountedNotLogged) {
  StartOwnServer();
  Engine::GameObject::Create("Networking")->AddComponent<NetworkingController>();
  ASSERT_TRUE(StepUntil([] { return Network::InLobby(); }, 300));
  for (int i = 0; i < 50; ++i) NetworkCallbacks::OnDisconnected(DisconnectCause::ConnectFailed);
  EXPECT_EQ(Warnings("(ConnectFailed)"), 1);
  NetworkCallbacks::OnDisconnected(DisconnectCause::Timeout);
  EXPECT_EQ(Warnings("Disconnected from the server: Lost the connection: the server stopped answering (Timeout); "
                     "the previous problem happened 49 more times"),
            1);
  // Leaving on purpose is nothing to tell.
  const std::uint64_t serial = ConnectionNotices::Current().serial;
  NetworkCallbacks::OnDisconnected(DisconnectCause::ClientRequest);
  EXPECT_EQ(ConnectionNotices::Current().serial, serial);
  EXPECT_EQ(log->Count(Engine::LogType::Warning, "ClientRequest"), 0);
}

TEST(ConnectionNoticeText, EveryCauseThePlayerCanMeetHasAText) {
  for (int c = 2; c <= static_cast<int>(DisconnectCause::TooManyConnections); ++c) {
    const auto cause = static_cast<DisconnectCause>(c);
    EXPECT_FALSE(DescribeDisconnect(cause).empty()) << Service::ToString(cause);
  }
  EXPECT_TRUE(DescribeDisconnect(DisconnectCause::ClientRequest).empty());
}

}  // namespace
}  // namespace Gameplay::Networking::Test
