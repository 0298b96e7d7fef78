/*
 * Checks the client's launch flags and the way from parsed options to a joined room. The flag
 * table applies flags one after another to the same options, so conflicts between them can show.
 * The room tests start the launcher, then add the networking controller, and step until the
 * network reports a room, on either an embedded server or the fixture's own.
 */
#include <gtest/gtest.h>

#include <string>

#include "apps/stowaway/ClientLaunch.h"
#include "engine/core/GameObject.h"
#include "src/networking/NetworkingController.h"
#include "tests/src/networking/NetworkFixture.h"

namespace Gameplay::Networking::Test {
namespace {

// One row of flags applied in order; ok and error describe the outcome of the last one.
struct FlagCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> flags;
  bool ok;
  const char* error;  // part of the error of the last flag
};

TEST(LaunchFlags, ParsesAndRefuses) {
  // "::1:7000" is accepted because a host may hold colons itself. The exclusion rows try the
  // conflict in different orders, while repeating --quick is allowed.
  const FlagCase cases[] = {
      {"server", {{"--server", "10.0.0.2:5055"}}, true, ""},
      {"ipv6-ish host keeps its colons", {{"--server", "::1:7000"}}, true, ""},
      {"no port", {{"--server", "host"}}, false, "HOST:PORT"},
      {"empty port", {{"--server", "host:"}}, false, "HOST:PORT"},
      {"port zero", {{"--server", "host:0"}}, false, "bad port"},
      {"port too big", {{"--server", "host:70000"}}, false, "bad port"},
      {"port with junk", {{"--server", "host:12ab"}}, false, "bad port"},
      {"empty nickname", {{"--nickname", ""}}, false, "needs a name"},
      {"empty code", {{"--join", ""}}, false, "needs a room code"},
      {"create then join", {{"--create", ""}, {"--join", "ABCDEF"}}, false, "exclude each other"},
      {"quick twice", {{"--quick", ""}, {"--quick", ""}}, true, ""},
      {"bus self-test", {{"--bus-self-test", ""}}, true, ""},
      {"bus self-test then create", {{"--bus-self-test", ""}, {"--create", ""}}, false, "exclude each other"},
      {"join then bus self-test", {{"--join", "ABCDEF"}, {"--bus-self-test", ""}}, false, "exclude each other"},
  };
  for (const FlagCase& c : cases) {
    LaunchOptions options;
    std::string error;
    bool ok = true;
    // ok is overwritten on each pass, so only the last flag's result is compared.
    for (const auto& [flag, value] : c.flags) ok = ApplyLaunchFlag(flag, value, options, error);
    EXPECT_EQ(ok, c.ok) << c.name << ": " << error;
    // An empty expected text is found in any string, so rows that succeed don't test the error.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ApplyLaunchFlag("--server", "10.0.0.2:5055", options, error));
  EXPECT_EQ(options.serverHost, "10.0.0.2");
  EXPECT_EQ(options.serverPort, 5055);
  // An unknown flag and a bad value both return false; the empty error tells the caller that the
  // flag belongs to someone else.
  EXPECT_FALSE(ApplyLaunchFlag("--fullscreen", "", options, error));
  EXPECT_TRUE(error.empty());  // not ours: no error
  EXPECT_TRUE(IsLaunchValueFlag("--join"));
  EXPECT_TRUE(IsLaunchSwitchFlag("--quick"));
  EXPECT_FALSE(IsLaunchSwitchFlag("--join"));
}

class ClientLaunchTest : public NetworkFixture {
 protected:
  // The launcher goes first, so the server settings are in place before the controller exists.
  void StartGame(const LaunchOptions& options) {
    ASSERT_TRUE(launcher.Start(options));
    Engine::GameObject::Create("Networking")->AddComponent<NetworkingController>();
  }
  void TearDown() override {
    NetworkFixture::TearDown();  // the game's client goes before its server
    launcher.Stop();
  }
  ClientLauncher launcher;
};

TEST_F(ClientLaunchTest, WithoutServerAnEmbeddedOneStartsAndCreateMakesARoom) {
  LaunchOptions options;
  options.nickname = "Host";
  options.action = LaunchRoomAction::Create;
  StartGame(options);
  ASSERT_NE(launcher.EmbeddedPort(), 0);
  // The fixture runs a server of its own, so a different port shows that the client isn't using
  // that one.
  EXPECT_NE(launcher.EmbeddedPort(), Port());
  EXPECT_EQ(Network::Settings().port, launcher.EmbeddedPort());
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 500));
  EXPECT_EQ(Network::LocalPlayer()->nickname, "Host");
  EXPECT_EQ(Network::RoomName(), NetworkingController::Instance()->randomRoomName());
  // The helper object that carries out the room action must be gone once the room is entered.
  EXPECT_TRUE(Engine::GameObject::Find("Launch room action") == nullptr);
}

TEST_F(ClientLaunchTest, JoinByCodeOnAGivenServer) {
  Service::Client& host = AddClient("Host");
  Service::RoomOptions ro;
  ASSERT_TRUE(host.CreateRoom("JOINME", ro));
  // The room has to exist before the game starts, or joining by code would find nothing.
  ASSERT_TRUE(StepUntil([&] { return host.InRoom(); }, 300));
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(ParseServerAddress("127.0.0.1:" + std::to_string(Port()), options.serverHost, options.serverPort, error));
  options.action = LaunchRoomAction::Join;
  options.joinCode = "JOINME";
  StartGame(options);
  // Port 0 means that no embedded server was started, since an address was given.
  EXPECT_EQ(launcher.EmbeddedPort(), 0);
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 500));
  EXPECT_EQ(Network::RoomName(), "JOINME");
  // Seen from the host's side, which proves that both clients share one room rather than two of
  // the same name.
  EXPECT_TRUE(StepUntil([&] { return host.Players().size() == 2; }, 100));
}

TEST_F(ClientLaunchTest, QuickJoinsOrCreates) {
  LaunchOptions options;
  options.serverHost = "127.0.0.1";
  options.serverPort = Port();
  options.action = LaunchRoomAction::Quick;
  options.createParameters = {3, 10, 8};
  // No room was opened on this server beforehand, so Quick has to fall back to creating one.
  StartGame(options);
  ASSERT_TRUE(StepUntil([] { return Network::InRoom(); }, 500));
  EXPECT_EQ(Network::RoomProperties().at("ic").AsInt(), 1);
  // The second of the createParameters comes back as a room property, so the values reached the
  // created room.
  EXPECT_EQ(Network::RoomProperties().at("mp").AsInt(), 10);
}

}  // namespace
}  // namespace Gameplay::Networking::Test
