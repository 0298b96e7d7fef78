/*
 * Serves the operator's page, its JSON state and the metrics text over HTTP, and turns two POST
 * routes into commands for the room server. Start registers the routes, binds the port and then
 * runs the listener on its own thread; Stop ends that thread and joins it. Read routes work from
 * published snapshots and do not wait for the room server, while the POST routes check the token,
 * queue a command and wait a short time for its result. Everything the handlers share sits in
 * Impl.
 */
#include "service/admin/AdminServer.h"

#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "service/admin/DashboardPage.h"
#include "service/admin/Metrics.h"
#include "service/admin/StateJson.h"
#include "service/directory/Secrets.h"
#include "service/server/Server.h"

namespace Service::Admin {

// Lives on the heap at a fixed address, which the route lambdas capture by reference. It must
// therefore outlive the listener thread, and the destructor sees to that by calling Stop first.
struct AdminServer::Impl {
  Impl(Server& s, AdminSettings a, LogSink l) : server(s), settings(std::move(a)), log(std::move(l)) {}

  Server& server;
  AdminSettings settings;
  LogSink log;
  httplib::Server http;
  std::thread thread;
  std::uint16_t port = 0;
  // Guards metrics and metricsFrom, since the HTTP library may run several requests at once on its
  // worker threads.
  std::mutex metricsMutex;
  Metrics metrics;
  // The snapshot last counted into metrics. Holding it also keeps its address from being reused,
  // so comparing pointers is enough to tell a new snapshot from an old one.
  std::shared_ptr<const ServerSnapshot> metricsFrom;

  void Log(LogLevel level, const std::string& text) {
    if (log) log(level, text);
  }
  static void Answer(httplib::Response& res, int status, const std::string& message) {
    // The replace handler swaps invalid UTF-8 for a substitute character; with the default handler
    // dump would throw on such text.
    res.status = status;
    res.set_content(nlohmann::json{{"message", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
  }
  bool Authorized(const httplib::Request& req, httplib::Response& res) {
    // Must come before the comparison: a request without the header yields an empty given, which
    // would equal an empty token.
    if (settings.token.empty()) {
      Answer(res, 403, "actions are disabled: this node has no admin token set");
      return false;
    }
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind from position 0 matches only at the very start. "Bearer abc" gives "abc"; any other
    // scheme gives an empty string and is refused below.
    const std::string given = header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
    if (!Directory::SecretsEqual(given, settings.token)) {
      Log(LogLevel::Warning, "admin: refused an action with a wrong token from " + req.remote_addr);
      Answer(res, 401, "wrong admin token");
      return false;
    }
    return true;
  }
  void Run(const httplib::Request& req, httplib::Response& res, AdminCommand::Kind kind) {
    if (!Authorized(req, res)) return;
    // With exceptions turned off, malformed JSON comes back as a discarded value and gets the same
    // 400 as a missing field.
    const auto body = nlohmann::json::parse(req.body, nullptr, false);
    AdminCommand command;
    command.kind = kind;
    if (body.is_discarded() || !body.is_object() || !body.contains("room") || !body["room"].is_string() ||
        (kind == AdminCommand::Kind::KickPlayer && (!body.contains("actor") || !body["actor"].is_number_integer())))
      return Answer(res, 400,
                    kind == AdminCommand::Kind::KickPlayer ? "expected {\"room\": name, \"actor\": number}"
                                                           : "expected {\"room\": name}");
    command.room = body["room"].get<std::string>();
    if (kind == AdminCommand::Kind::KickPlayer) command.actor = body["actor"].get<int>();
    if (command.room.size() > 256) return Answer(res, 400, "room name too long");
    std::future<AdminResult> done = server.Admin(std::move(command));
    // Bounds how long a request can hold an HTTP worker. The 503 does not withdraw the command, so
    // the caller cannot tell from it whether the action took place.
    if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return Answer(res, 503, "server busy");
    try {
      const AdminResult result = done.get();
      Answer(res, result.ok ? 200 : 404, result.message);
    } catch (const std::future_error&) {
      Answer(res, 503, "server stopping");
    }
  }
};

AdminServer::AdminServer(Server& server, AdminSettings settings, LogSink log)
    : impl_(std::make_unique<Impl>(server, std::move(settings), std::move(log))) {}

AdminServer::~AdminServer() {
  Stop();
}

std::uint16_t AdminServer::Port() const {
  return impl_->port;
}

bool AdminServer::Start() {
  Impl& m = *impl_;
  // A second Start while running changes nothing and reports success.
  if (m.thread.joinable()) return true;
  m.server.PublishSnapshots(m.settings.snapshotMs);
  m.http.set_payload_max_length(4096);
  // The policy lets the page load its script from this same port but blocks inline script; inline
  // style is allowed because the page carries its own style block.
  m.http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Cache-Control", "no-store"},
                              {"X-Frame-Options", "DENY"},
                              {"Content-Security-Policy", "default-src 'self'; style-src 'unsafe-inline'"}});
  m.http.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(DashboardHtml()), "text/html; charset=utf-8");
  });
  m.http.Get("/dashboard.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(DashboardScript()), "application/javascript; charset=utf-8");
  });
  m.http.Get("/api/state", [&m](const httplib::Request&, httplib::Response& res) {
    const auto snap = m.server.Snapshot();
    if (!snap) return Impl::Answer(res, 503, "starting");
    res.set_content(StateJson(*snap, !m.settings.token.empty()), "application/json");
  });
  m.http.Get("/metrics", [&m](const httplib::Request&, httplib::Response& res) {
    const auto snap = m.server.Snapshot();
    std::lock_guard<std::mutex> lock(m.metricsMutex);
    // Several scrapes may see the same snapshot; it is counted once. Before the first snapshot the
    // metrics are served as they stand.
    if (snap && snap != m.metricsFrom) {
      m.metrics.Update(*snap);
      m.metricsFrom = snap;
    }
    res.set_content(m.metrics.Text(), "text/plain; version=0.0.4; charset=utf-8");
  });
  m.http.Post("/api/rooms/close", [&m](const httplib::Request& req, httplib::Response& res) {
    m.Run(req, res, AdminCommand::Kind::CloseRoom);
  });
  m.http.Post("/api/players/kick", [&m](const httplib::Request& req, httplib::Response& res) {
    m.Run(req, res, AdminCommand::Kind::KickPlayer);
  });
  // Port 0 asks the system for a free port, and the result is what Port() reports. m.port stays 0
  // when binding fails, which the check below relies on.
  if (m.settings.port == 0) {
    const int bound = m.http.bind_to_any_port(m.settings.bind.c_str());
    if (bound > 0) m.port = static_cast<std::uint16_t>(bound);
  } else if (m.http.bind_to_port(m.settings.bind.c_str(), m.settings.port)) {
    m.port = m.settings.port;
  }
  if (m.port == 0) {
    m.Log(LogLevel::Error, "cannot bind the admin port " + m.settings.bind + ":" + std::to_string(m.settings.port));
    return false;
  }
  // Started only after the port is bound and stored, so a failed bind is reported by Start itself
  // and Port() is valid once Start returns true.
  m.thread = std::thread([&m] { m.http.listen_after_bind(); });
  m.Log(LogLevel::Info, "admin page on http://" + m.settings.bind + ":" + std::to_string(m.port) + "/" +
                            (m.settings.token.empty() ? " (read-only: no admin token)" : ""));
  return true;
}

void AdminServer::Stop() {
  Impl& m = *impl_;
  if (!m.thread.joinable()) return;
  // stop() only reaches a server that is listening; a Stop right after Start waits for that.
  for (int i = 0; i < 1000 && !m.http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Makes listen_after_bind return, without which the join would wait for ever.
  m.http.stop();
  m.thread.join();
}

}  // namespace Service::Admin
