#pragma once
// A real room server on 127.0.0.1 (ephemeral port) for the whole test suite, the engine on a
// manual clock of 0.02 s per frame, and extra service clients the test drives beside the game's
// own. Each frame also sleeps a little real time so the server's answers can arrive; the game's
// ten-second waits therefore take about 500 frames.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "service/client/Client.h"
#include "service/server/EmbeddedServer.h"
#include "src/networking/Network.h"

namespace Gameplay::Networking::Test {

class NetworkFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<Service::EmbeddedServer>();
    Service::ServerSettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    ASSERT_TRUE(server_->Start(settings));
  }
  static void TearDownTestSuite() {
    server_->Stop();
    server_.reset();
  }

  void SetUp() override {
    static int seed = 100;
    Engine::RuntimeOptions options;
    options.fixedDt = 0.02;
    options.fast = true;
    options.seeded = true;
    options.seed = static_cast<std::uint64_t>(++seed);  // fresh room codes in every test
    Engine::Runtime::Initialize(options);
    ServerSettings s;
    s.host = "127.0.0.1";
    s.port = server_->Port();
    Network::SetSettings(s);
    Network::SetNickname("Tester");
  }
  void TearDown() override {
    raws_.clear();
    Engine::Runtime::Shutdown();
  }

  static std::uint16_t Port() { return server_->Port(); }

  // Another player, driven by the test.
  Service::Client& AddClient(const std::string& nickname) {
    raws_.push_back(std::make_unique<Service::Client>());
    Service::Client& c = *raws_.back();
    Service::ConnectOptions options;
    options.host = "127.0.0.1";
    options.port = Port();
    options.nickname = nickname;
    EXPECT_TRUE(c.Connect(options));
    EXPECT_TRUE(StepUntil([&] { return c.IsConnectedAndReady(); }, 300)) << nickname << " did not connect";
    c.JoinLobby("NC");
    EXPECT_TRUE(StepUntil([&] { return c.InLobby(); }, 300)) << nickname << " did not reach the lobby";
    return c;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Engine::Runtime::Tick();
      for (auto& c : raws_) c->Dispatch();
      for (auto& extra : pumps_) extra();
      std::this_thread::sleep_for(std::chrono::microseconds(1000));
    }
  }
  // Steps until done() holds; false after maxFrames. Returns the frames it took in *taken.
  bool StepUntil(const std::function<bool()>& done, int maxFrames, int* taken = nullptr) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) {
        if (taken) *taken = i;
        return true;
      }
      Step();
    }
    if (taken) *taken = maxFrames;
    return done();
  }

  std::vector<std::unique_ptr<Service::Client>> raws_;
  std::vector<std::function<void()>> pumps_;
  static inline std::unique_ptr<Service::EmbeddedServer> server_;
};

}  // namespace Gameplay::Networking::Test
