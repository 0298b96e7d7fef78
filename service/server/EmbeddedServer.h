#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "service/protocol/Log.h"
#include "service/server/ServerSettings.h"
#include "service/server/ServerSnapshot.h"

namespace Service {

class Server;

// A server on its own thread, for the game client when no --server is given: starts on
// 127.0.0.1 with an ephemeral port by default, reports the port, stops cleanly. The log sink is
// called from the server's thread.
class EmbeddedServer {
 public:
  EmbeddedServer();
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  [[nodiscard]] bool Start(ServerSettings settings = {}, LogSink log = {});
  void Stop();
  bool Running() const { return thread_.joinable(); }
  std::uint16_t Port() const { return port_; }
  // The loop's figures, at most 50 ms old (published from the first call on; empty before).
  ServerStats Stats() const;

 private:
  std::unique_ptr<Server> server_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::uint16_t port_ = 0;
};

}  // namespace Service
