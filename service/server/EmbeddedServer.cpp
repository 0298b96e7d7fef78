/*
 * Runs a server on a thread of its own; whether that thread is joinable is the state Start and
 * Stop test, so a repeated call to either changes nothing.
 */
#include "service/server/EmbeddedServer.h"

#include "service/server/Server.h"

namespace Service {

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
  Stop();
}

bool EmbeddedServer::Start(ServerSettings settings, LogSink log) {
  if (thread_.joinable()) return true;
  server_ = std::make_unique<Server>(std::move(settings), std::move(log));
  if (!server_->Start()) {
    server_.reset();
    return false;
  }
  port_ = server_->Port();
  stop_ = false;
  thread_ = std::thread([this] { server_->Run(stop_); });
  return true;
}

ServerStats EmbeddedServer::Stats() const {
  if (!server_) return {};
  server_->PublishSnapshots(50);
  const auto snapshot = server_->Snapshot();
  return snapshot ? snapshot->stats : ServerStats{};
}

void EmbeddedServer::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  // Joined first: Run uses server_ on the other thread until it returns, so the server must
  // outlive that thread.
  thread_.join();
  server_->Stop();
  server_.reset();
  port_ = 0;
}

}  // namespace Service
