/*
 * Extends the service fixture with a server driven by a thread of the fixture, an admin server
 * attached to it and an HTTP client for that admin port. StartNode brings these up and must come
 * before Join, State or Post. Join and PumpUntil work on the test's thread while the node runs on
 * its own, and State fetches the page's JSON over HTTP. TearDown takes things apart in a fixed
 * order.
 */
#pragma once
// A server on its own thread with its admin port, and clients of it.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "service/ServiceFixture.h"
#include "service/admin/AdminServer.h"
#include "service/server/Server.h"

namespace Service::Test {

class AdminTest : public ServiceTest {
 protected:
  // The settings are a copy, so the values forced here do not reach the caller's object. The node
  // starts first, then the admin server that refers to it, and the loop thread last.
  void StartNode(const std::string& adminToken, ServerSettings settings = {}) {
    settings.bindAddress = "127.0.0.1";
    settings.tickMs = 1;
    settings.roomListIntervalMs = 50;
    node = std::make_unique<Server>(settings, [this](LogLevel level, std::string_view text) {
      std::lock_guard<std::mutex> lock(logMutex);
      // Keeps Info as well, one level more than the base fixture. Lines from the admin server
      // below go into the same log whatever their level.
      if (level >= LogLevel::Info) serverLog.emplace_back(text);
    });
    ASSERT_TRUE(node->Start());
    Admin::AdminSettings a;
    a.token = adminToken;
    a.snapshotMs = 50;
    admin = std::make_unique<Admin::AdminServer>(*node, a, [this](LogLevel, std::string_view text) {
      std::lock_guard<std::mutex> lock(logMutex);
      serverLog.emplace_back(text);
    });
    ASSERT_TRUE(admin->Start());
    loop = std::thread([this] { node->Run(stopLoop); });
    http = std::make_unique<httplib::Client>("127.0.0.1", admin->Port());
    http->set_read_timeout(5, 0);
  }
  // The admin server stops before the node it refers to, and the loop thread is joined before the
  // node is stopped. The null and joinable checks matter when a test is skipped before StartNode
  // ran.
  void TearDown() override {
    clients.clear();
    raws.clear();
    if (admin) admin->Stop();
    stopLoop = true;
    if (loop.joinable()) loop.join();
    if (node) node->Stop();
    ServiceTest::TearDown();
  }
  // Stands in for Connect of the base fixture, which would use the port of the embedded server
  // instead of this node.
  TestClient& Join(const std::string& nickname, const std::string& room, bool create) {
    clients.push_back(std::make_unique<TestClient>());
    TestClient& c = *clients.back();
    ConnectOptions o;
    o.port = node->Port();
    o.nickname = nickname;
    EXPECT_TRUE(c.client.Connect(o));
    EXPECT_TRUE(PumpUntil([&] { return c.client.IsConnectedAndReady(); }));
    EXPECT_TRUE(c.client.JoinLobby("NC"));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InLobby(); }));
    RoomOptions options;
    options.maxPlayers = 10;
    EXPECT_TRUE(create ? c.client.CreateRoom(room, options) : c.client.JoinRoom(room));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); })) << nickname;
    return c;
  }
  // Three outcomes: null when the request fails or is not a 200, a discarded value when the body
  // is not JSON (the false turns parse exceptions off), and the parsed data otherwise.
  nlohmann::json State() {
    auto r = http->Get("/api/state");
    if (!r || r->status != 200) return {};
    return nlohmann::json::parse(r->body, nullptr, false);
  }
  // Waits (pumping the clients) until the page's data satisfies `done`.
  bool StateUntil(const std::function<bool(const nlohmann::json&)>& done, int timeoutMs = 3000) {
    return PumpUntil(
        [&] {
          const auto s = State();
          // Rejects the null and discarded results first, so the predicate can index into an
          // object.
          return !s.is_discarded() && s.is_object() && done(s);
        },
        timeoutMs);
  }
  // An empty token sends no Authorization header at all, which differs from sending a wrong one.
  // -1 means that no HTTP response came back.
  int Post(const std::string& path, const std::string& body, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto r = http->Post(path.c_str(), headers, body, "application/json");
    return r ? r->status : -1;
  }

  std::unique_ptr<Server> node;
  std::unique_ptr<Admin::AdminServer> admin;
  std::unique_ptr<httplib::Client> http;
  std::thread loop;
  std::atomic<bool> stopLoop{false};
};

}  // namespace Service::Test
