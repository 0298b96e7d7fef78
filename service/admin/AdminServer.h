#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "service/protocol/Log.h"

namespace Service {
class Server;
}

namespace Service::Admin {

struct AdminSettings {
  std::string bind = "127.0.0.1";  // loopback unless told otherwise
  std::uint16_t port = 0;          // 0 = ephemeral (Port() tells)
  std::string token;               // empty: the page only shows; nothing on the port acts
  std::uint32_t snapshotMs = 500;  // how fresh the page and the metrics are
};

// The admin port of one room server, on its own threads: GET / (the operator's page),
// /api/state (its data), /metrics (Prometheus); with a token set, POST /api/rooms/close and
// /api/players/kick. The server must outlive it.
class AdminServer {
 public:
  AdminServer(Server& server, AdminSettings settings, LogSink log = {});
  ~AdminServer();
  AdminServer(const AdminServer&) = delete;
  AdminServer& operator=(const AdminServer&) = delete;

  bool Start();  // binds; false (and a log line) when it cannot
  std::uint16_t Port() const;
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Service::Admin
