#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>

#include "service/protocol/Log.h"
#include "service/server/ServerSettings.h"
#include "service/server/ServerSnapshot.h"

namespace Service {

// The room server: one single-threaded event loop on the transport. Not thread-safe; run it on
// one thread (EmbeddedServer does that for the game client).
class Server {
 public:
  explicit Server(ServerSettings settings, LogSink log = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  [[nodiscard]] bool Start();               // binds; false (and a log line) when it cannot
  std::uint16_t Port() const;               // the bound port, also when settings.port was 0
  void Poll(std::uint32_t timeoutMs);       // one loop turn: wait for traffic, handle it, flush
  void Run(const std::atomic<bool>& stop);  // Poll until stop is set
  void Stop();                              // disconnects everyone (cause ServerShutdown) and unbinds
  ServerStats Stats() const;

  // Thread-safe, for the admin port: once asked, the loop publishes a snapshot every intervalMs
  // (null before the first); commands run on the loop's next turn.
  void PublishSnapshots(std::uint32_t intervalMs);
  std::shared_ptr<const ServerSnapshot> Snapshot() const;
  std::future<AdminResult> Admin(AdminCommand command);
  const ServerSettings& Settings() const;

  // Feeds one raw message as if it came from a connected, introduced test peer (fuzzing).
  void HandleRawForTest(const void* data, std::size_t size);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Service
