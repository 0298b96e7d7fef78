#pragma once
// The game client of this process (connection controller, lobby object, scenes and character
// templates) against a real room server on 127.0.0.1, with extra players driven by the test as
// raw service clients. The engine runs on a manual clock of 0.02 s per frame; each frame sleeps
// a little real time so the server's answers arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/stowaway/GameClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "service/client/Client.h"
#include "service/server/EmbeddedServer.h"
#include "src/characters/Character.h"
#include "src/framework/lifetime/Lifetime.h"
#include "src/match/GameLobby.h"
#include "src/match/LobbyCharactersAbility.h"
#include "src/match/LobbyCustomizeAbility.h"
#include "src/match/LobbyPlayersAbility.h"
#include "src/networking/Network.h"
#include "src/networking/NetworkingController.h"

namespace Gameplay::Test {

// One call as a raw client received it.
struct ReceivedCall {
  int sender = 0;
  Service::ValueArray args;
};

class MatchFixture : public ::testing::Test {
 protected:
  static constexpr int kLobbyView = 999;

  static void SetUpTestSuite() { StartServer({}); }
  // A suite that needs other server limits calls this from its own SetUpTestSuite.
  static void StartServer(Service::ServerSettings settings) {
    server_ = std::make_unique<Service::EmbeddedServer>();
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    ASSERT_TRUE(server_->Start(settings));
  }
  static void TearDownTestSuite() {
    server_->Stop();
    server_.reset();
  }

  void SetUp() override {
    static int seed = 500;
    Engine::RuntimeOptions options;
    options.fixedDt = 0.02;
    options.fast = true;
    options.seeded = true;
    options.seed = static_cast<std::uint64_t>(++seed);  // fresh room codes in every test
    Engine::Runtime::Initialize(options);
    Networking::ServerSettings s;
    s.host = "127.0.0.1";
    s.port = server_->Port();
    Networking::Network::SetSettings(s);
    Networking::Network::SetNickname("Local");
    log = std::make_unique<Engine::LogCapture>();
    controller = Engine::GameObject::Create("NetworkingController")->AddComponent<Networking::NetworkingController>();
    lobby = EnterGame();
    ASSERT_NE(lobby, nullptr);
    // The lobby's own tests start matches of two or three players; the real table's rules are
    // tested with the match object.
    lobby->minPlayersTable = {{1, 1}, {2, 2}, {3, 3}};
    ASSERT_TRUE(StepUntil([] { return Networking::Network::InLobby(); }, 300)) << "the game never reached the lobby";
  }
  void TearDown() override {
    raws_.clear();
    log.reset();
    Engine::Runtime::Shutdown();
  }

  // Another player in the service's lobby, driven by the test.
  Service::Client& AddClient(const std::string& nickname) {
    raws_.push_back(std::make_unique<Service::Client>());
    Service::Client& c = *raws_.back();
    Service::ConnectOptions options;
    options.host = "127.0.0.1";
    options.port = server_->Port();
    options.nickname = nickname;
    EXPECT_TRUE(c.Connect(options));
    EXPECT_TRUE(StepUntil([&] { return c.IsConnectedAndReady(); }, 300)) << nickname << " did not connect";
    c.JoinLobby("NC");
    EXPECT_TRUE(StepUntil([&] { return c.InLobby(); }, 300)) << nickname << " did not reach the lobby";
    return c;
  }
  // Another player who joins the game's room.
  Service::Client& Joiner(const std::string& nickname) {
    Service::Client& c = AddClient(nickname);
    EXPECT_TRUE(c.JoinRoom(Networking::Network::RoomName()));
    EXPECT_TRUE(StepUntil([&] { return c.InRoom(); }, 300)) << nickname << " could not join";
    return c;
  }
  // A room made by another player, the way the game makes its own.
  Service::Client& Host(const std::string& nickname, const std::string& room) {
    Service::Client& host = AddClient(nickname);
    Service::RoomOptions options;
    options.maxPlayers = 10;
    options.props["ic"] = Service::Value(1);
    options.publishUserId = true;
    options.cleanupCacheOnLeave = false;
    EXPECT_TRUE(host.CreateRoom(room, options));
    EXPECT_TRUE(StepUntil([&] { return host.InRoom(); }, 300)) << nickname << " could not create " << room;
    return host;
  }

  // The game creates a room and ends up in the lobby scene with its own character.
  void CreateRoomAsGame() {
    controller->CreateRoom(Networking::CreateRoomParameters{});
    ASSERT_TRUE(
        StepUntil([this] { return lobby->State() == GameState::Lobby && Characters()->PlayerCharacter(); }, 600))
        << "no local character in the lobby";
  }
  void JoinAsGame(const std::string& room) {
    controller->JoinRoom(room);
    ASSERT_TRUE(
        StepUntil([this] { return lobby->State() == GameState::Lobby && Characters()->PlayerCharacter(); }, 600))
        << "no local character in the lobby";
  }

  // Records the calls of one name that reach a raw client.
  std::shared_ptr<std::vector<ReceivedCall>> Record(Service::Client& client, const std::string& method) {
    auto calls = std::make_shared<std::vector<ReceivedCall>>();
    client.RegisterRpc(method, [calls](const Service::CallInfo& info, const Service::ValueArray& args) {
      calls->push_back(ReceivedCall{info.sender, args});
    });
    return calls;
  }
  static Service::ValueArray Args(int a, int b) { return {Service::Value(a), Service::Value(b)}; }

  LobbyCharactersAbility* Characters() const { return lobby->GetAbility<LobbyCharactersAbility>(); }
  LobbyCustomizeAbility* Customize() const { return lobby->GetAbility<LobbyCustomizeAbility>(); }
  LobbyPlayersAbility* Players() const { return lobby->GetAbility<LobbyPlayersAbility>(); }
  static int LiveCharacters() {
    return Vellumtide::LifetimeManagement::Lifetime::GetList<GameWorld::Characters::Character>().Count();
  }
  int ColourOf(int actor) const {
    for (const ColorPair& pair : Customize()->ColorPairs())
      if (pair.ownerID == actor) return pair.colorIndex;
    return -1;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Engine::Runtime::Tick();
      for (auto& c : raws_) c->Dispatch();
      std::this_thread::sleep_for(std::chrono::microseconds(1000));
    }
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  std::vector<std::unique_ptr<Service::Client>> raws_;
  std::unique_ptr<Engine::LogCapture> log;
  Networking::NetworkingController* controller = nullptr;
  GameLobby* lobby = nullptr;
  static inline std::unique_ptr<Service::EmbeddedServer> server_;
};

}  // namespace Gameplay::Test
