// The room server as a program: flags, logging, clean shutdown on SIGINT and SIGTERM.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "service/admin/AdminServer.h"
#include "service/server/LogSinks.h"
#include "service/server/Server.h"
#include "service/server/ServerOptions.h"

namespace {
// The only thing the handler touches. It is handed to server.Run, and the shutdown calls are made
// from main afterwards.
std::atomic<bool> stopRequested{false};
void OnSignal(int) {
  stopRequested = true;
}
}  // namespace

int main(int argc, char** argv) {
  Service::ServerOptions options;
  std::string error;
  if (!Service::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), Service::ServerUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", Service::ServerUsage().c_str());
    return 0;
  }
  // Comes after the help check, so --help works without any secrets in place.
  if (!Service::LoadServerSecrets(options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  Service::ServerLogWriter log(options.logLevel, options.logJsonPath);
  if (!log.Ok()) {
    std::fprintf(stderr, "cannot open %s\n", options.logJsonPath.c_str());
    return 2;
  }
  // Installed before the server starts, so an early signal is already recorded when Run begins.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Service::Server server(options.settings, log.Sink());
  if (!server.Start()) return 1;
  std::printf("port %u\n", static_cast<unsigned>(server.Port()));
  // Built on a reference to server, so it is declared after it and destroyed first. Port 0 leaves
  // it out.
  std::unique_ptr<Service::Admin::AdminServer> admin;
  if (options.adminPort != 0) {
    admin = std::make_unique<Service::Admin::AdminServer>(
        server, Service::Admin::AdminSettings{options.adminBind, options.adminPort, options.adminToken}, log.Sink());
    if (!admin->Start()) return 1;
    std::printf("admin %u\n", static_cast<unsigned>(admin->Port()));
  }
  // Run keeps the program busy until shutdown, so without this flush a reader on a pipe might not
  // see the port lines.
  std::fflush(stdout);
  server.Run(stopRequested);
  // The admin server goes first, while the server it refers to is still up.
  if (admin) admin->Stop();
  log.Write(Service::LogLevel::Info, "shutting down");
  server.Stop();
  return 0;
}
