/*
 * Runs a server and its clients inside one test process and lets a test wait for what they see. A
 * test starts the server, obtains clients through the connecting helpers, and then calls
 * PumpUntil, which dispatches incoming messages on the test's own thread until a condition holds.
 * Callbacks write what happened into a Recorder, which the test then queries. RawPeer instances
 * are pumped in the same loop, for tests that need to send hand-built messages. The server must be
 * started before a helper connects, since the helpers ask it for its port.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RawPeer.h"
#include "service/client/Client.h"
#include "service/server/EmbeddedServer.h"

namespace Service::Test {

// What one client saw, in order, as short text lines ("joinedRoom", "rpc Chat from 2 [..]").
struct Recorder {
  std::vector<std::string> lines;
  // Filled by operationFailed, which adds nothing to lines; a test looking for a refused operation
  // has to use SawError.
  std::vector<std::pair<Op, ErrorCode>> errors;
  // The same causes also appear in lines as text, where their order relative to other events can
  // be seen.
  std::vector<DisconnectCause> disconnects;
  // Compares the whole line, so "disconnected" alone does not match "disconnected
  // KickedByOperator"; Count does match it.
  bool Saw(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  // Counts lines that begin with the prefix. With "joined", both "joinedLobby" and "joinedRoom"
  // count.
  std::size_t Count(const std::string& prefix) const {
    std::size_t n = 0;
    // Starting rfind at position 0 permits a match at the very beginning and nowhere else.
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Operation and code must match in the same entry; two different failures cannot combine into a
  // hit.
  bool SawError(Op op, ErrorCode code) const {
    for (const auto& e : errors)
      if (e.first == op && e.second == code) return true;
    return false;
  }
};

// A client whose callbacks append to its own Recorder. The lambdas hold this, so the object must
// stay at one address for its whole life; the fixtures therefore keep it behind a unique_ptr.
struct TestClient {
  explicit TestClient(ClientSettings settings = {}) : client(settings) {
    // Installed in the constructor, before a test can call Connect, so the first events are
    // recorded too.
    auto& cb = client.Callbacks();
    cb.connected = [this] { rec.lines.push_back("connected"); };
    cb.disconnected = [this](DisconnectCause c) {
      rec.disconnects.push_back(c);
      rec.lines.push_back("disconnected " + std::string(ToString(c)));
    };
    cb.joinedLobby = [this] { rec.lines.push_back("joinedLobby"); };
    cb.leftLobby = [this] { rec.lines.push_back("leftLobby"); };
    // Keeps just the number of rooms; a test that needs their contents has to ask the client.
    cb.roomListUpdated = [this](const std::vector<RoomInfo>& rooms) {
      rec.lines.push_back("roomList " + std::to_string(rooms.size()));
    };
    cb.joinedRoom = [this] { rec.lines.push_back("joinedRoom"); };
    cb.leftRoom = [this] { rec.lines.push_back("leftRoom"); };
    // The free-text message is dropped here and in the other failure callbacks, so expectations
    // depend on the code alone.
    cb.createRoomFailed = [this](ErrorCode c, const std::string&) {
      rec.lines.push_back("createRoomFailed " + std::string(ToString(c)));
    };
    cb.joinRoomFailed = [this](ErrorCode c, const std::string&) {
      rec.lines.push_back("joinRoomFailed " + std::string(ToString(c)));
    };
    cb.joinRandomFailed = [this](ErrorCode c, const std::string&) {
      rec.lines.push_back("joinRandomFailed " + std::string(ToString(c)));
    };
    cb.playerEntered = [this](const PlayerInfo& p) { rec.lines.push_back("playerEntered " + std::to_string(p.actor)); };
    cb.playerLeft = [this](const PlayerInfo& p) { rec.lines.push_back("playerLeft " + std::to_string(p.actor)); };
    cb.masterClientSwitched = [this](const PlayerInfo& p) { rec.lines.push_back("master " + std::to_string(p.actor)); };
    cb.nicknameChanged = [this](const PlayerInfo& p) {
      rec.lines.push_back("nickname " + std::to_string(p.actor) + " " + p.nickname);
    };
    cb.roomPropertiesChanged = [this](const ValueMap& m) { rec.lines.push_back("props " + Value(m).ToDebugString()); };
    cb.roomFlagsChanged = [this](bool open, bool visible) {
      rec.lines.push_back(std::string("flags ") + (open ? "open" : "closed") + (visible ? " visible" : " hidden"));
    };
    cb.eventReceived = [this](const EventInfo& e, const Value& data) {
      rec.lines.push_back("event " + std::to_string(e.code) + " from " + std::to_string(e.sender) + " " +
                          data.ToDebugString());
    };
    cb.objectInstantiated = [this](const NetObject& o) {
      rec.lines.push_back("instantiated " + std::to_string(o.viewId) + " " + o.templateName + " by " +
                          std::to_string(o.owner));
    };
    cb.objectDestroyed = [this](const NetObject& o) { rec.lines.push_back("destroyed " + std::to_string(o.viewId)); };
    // Gives for example "rpc Chat on 5 from 2 [..]", with " local" after the sender when
    // info.local is set.
    cb.unhandledRpc = [this](const CallInfo& info, const ValueArray& args) {
      rec.lines.push_back("rpc " + std::string(info.method) + " on " + std::to_string(info.viewId) + " from " +
                          std::to_string(info.sender) + (info.local ? " local " : " ") + Value(args).ToDebugString());
    };
    cb.operationFailed = [this](Op op, ErrorCode code, const std::string&) { rec.errors.emplace_back(op, code); };
  }
  Client client;
  Recorder rec;
};

class ServiceTest : public ::testing::Test {
 protected:
  // Overwrites these four settings whatever the caller passed. Port 0 asks the system for a free
  // port, which lets tests run side by side; the real number is read from server.Port().
  void StartServer(ServerSettings settings = {}) {
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.roomListIntervalMs = 20;
    settings.tickMs = 1;
    // The mutex covers log lines that arrive on another thread while the test searches them.
    // Levels below Warning are dropped, so ServerLogged cannot find an informational line from
    // this server.
    ASSERT_TRUE(server.Start(settings, [this](LogLevel level, std::string_view text) {
      if (level >= LogLevel::Warning) {
        std::lock_guard<std::mutex> lock(logMutex);
        // Makes a string of its own, because a string_view does not keep the text alive after the
        // callback returns.
        serverLog.emplace_back(text);
      }
    }));
    ASSERT_NE(server.Port(), 0);
  }
  // Clients leave while the server still runs. The server is then stopped while the mutex and log
  // its callback uses still exist; as members declared after it, they would be destroyed first.
  void TearDown() override {
    clients.clear();
    raws.clear();
    server.Stop();
  }

  // A client connected, introduced and (unless told otherwise) in the lobby "NC".
  TestClient& Connect(const std::string& nickname, bool joinLobby = true, ClientSettings settings = {}) {
    // The vector may reallocate when more clients connect. The pointers move but the TestClient
    // does not, so references returned earlier remain valid.
    clients.push_back(std::make_unique<TestClient>(settings));
    TestClient& c = *clients.back();
    ConnectOptions options;
    options.port = server.Port();
    options.nickname = nickname;
    // Helpers that return a reference use EXPECT, since ASSERT needs a function returning void.
    // After a failure the test goes on with an unready client.
    EXPECT_TRUE(c.client.Connect(options));
    EXPECT_TRUE(PumpUntil([&] { return c.client.IsConnectedAndReady(); })) << nickname << " did not connect";
    if (joinLobby) {
      EXPECT_TRUE(c.client.JoinLobby("NC"));
      EXPECT_TRUE(PumpUntil([&] { return c.client.InLobby(); })) << nickname << " did not reach the lobby";
    }
    return c;
  }

  // Each round dispatches the clients, pumps the raw peers and then evaluates the condition, so it
  // sees the effects of that round. Returns false at the deadline; with a timeout of zero or less
  // the condition is not evaluated at all.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& c : clients) c->client.Dispatch();
      for (auto& r : raws) r->Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
  }
  // The condition is never true, so pumping lasts the full time. Useful for showing that something
  // does not happen.
  void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
  }

  // Goes through Connect with its defaults, so the client is in the lobby "NC" before it asks for
  // the room.
  TestClient& CreateRoom(const std::string& nickname, const std::string& room, RoomOptions options = {}) {
    TestClient& c = Connect(nickname);
    EXPECT_TRUE(c.client.CreateRoom(room, options));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); })) << nickname << " did not create " << room;
    return c;
  }
  TestClient& JoinRoom(const std::string& nickname, const std::string& room) {
    TestClient& c = Connect(nickname);
    EXPECT_TRUE(c.client.JoinRoom(room));
    EXPECT_TRUE(PumpUntil([&] { return c.client.InRoom(); })) << nickname << " did not join " << room;
    return c;
  }

  // Takes the same mutex as the log callback and looks for the text anywhere in a line.
  bool ServerLogged(const std::string& part) {
    std::lock_guard<std::mutex> lock(logMutex);
    for (const auto& l : serverLog)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // A bare peer that has introduced itself (and joined `room` unless empty).
  RawPeer& Raw(const std::string& nickname, const std::string& room = "") {
    raws.push_back(std::make_unique<RawPeer>(server.Port()));
    RawPeer& r = *raws.back();
    EXPECT_TRUE(PumpUntil([&] { return r.connected; }));
    r.Hello(nickname);
    // Waits for exactly one Welcome. If two arrived in the same round the condition would stay
    // false and the helper would report a failure.
    EXPECT_TRUE(PumpUntil([&] { return r.Count(Op::Welcome) == 1; }));
    if (!room.empty()) {
      MessageWriter w;
      w.Begin(Op::JoinRoom).String(room);
      r.Send(w);
      EXPECT_TRUE(PumpUntil([&] { return r.Count(Op::JoinedRoom) == 1; }));
    }
    return r;
  }

  EmbeddedServer server;
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<std::unique_ptr<RawPeer>> raws;
  std::mutex logMutex;
  std::vector<std::string> serverLog;
};

}  // namespace Service::Test
