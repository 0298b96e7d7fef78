#include "service/server/Server.h"

#include <chrono>
#include <mutex>

#include "service/protocol/TransportMemory.h"
#include "service/server/Cluster.h"
#include "service/server/ServerImpl.h"

namespace Service {

Server::Server(ServerSettings settings, LogSink log)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(log))) {
  InitializeTransport();
}

Server::~Server() {
  Stop();
}

const ServerSettings& Server::Settings() const {
  return impl_->settings;
}

bool Server::Start() {
  Impl& m = *impl_;
  if (m.host) return true;
  ENetAddress address{};
  if (m.settings.bindAddress.empty() || m.settings.bindAddress == "0.0.0.0") {
    address.host = ENET_HOST_ANY;
  } else if (enet_address_set_host_ip(&address, m.settings.bindAddress.c_str()) != 0) {
    m.Log(LogLevel::Error, "cannot parse bind address " + m.settings.bindAddress);
    return false;
  }
  address.port = m.settings.port;
  // A few slots over the limit, so a connection that races past a full server is told ServerFull
  // rather than left unanswered by the transport.
  const std::size_t peers =
      std::min<std::size_t>(std::max<std::size_t>(m.settings.maxPeers, 1) + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  m.host = enet_host_create(&address, peers, kChannelCount, 0, 0);
  if (!m.host) {
    m.Log(LogLevel::Error, "cannot bind " + m.settings.bindAddress + ":" + std::to_string(m.settings.port));
    return false;
  }
  // The transport's own 32 MiB defaults would let one peer hold that much; keep a margin over our
  // limit so a slightly oversized message is still answered with an error code.
  m.host->maximumPacketSize = m.settings.maxMessageBytes * 2;
  m.host->maximumWaitingData = m.settings.maxMessageBytes * 4;
  // Past the packet limit the transport drops a message without a word; the guard answers it.
  m.host->intercept = &Impl::InterceptDatagram;
  // The transport's own bound on one address's slots, behind the handshake's answer.
  if (m.settings.maxConnectionsPerAddress != 0)
    m.host->duplicatePeers = std::min<std::size_t>(m.settings.maxConnectionsPerAddress, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  m.InitHandshake();
  ENetAddress bound{};
  if (enet_socket_get_address(m.host->socket, &bound) == 0) m.port = bound.port;
  if (m.port == 0) m.port = m.host->address.port;
  m.lastHousekeepingMs = m.NowMs();
  m.Log(LogLevel::Info, "listening on " + m.settings.bindAddress + ":" + std::to_string(m.port));
  if (m.settings.cluster.Enabled()) {
    m.cluster = std::make_unique<Cluster>(m);
    if (!m.cluster->Start()) {
      m.cluster.reset();
      enet_host_destroy(m.host);
      m.host = nullptr;
      return false;
    }
  }
  return true;
}

std::uint16_t Server::Port() const {
  return impl_->port;
}

namespace {

// Tells the transport's datagram hook which server it is serving, for as long as it runs.
class PollingScope {
 public:
  explicit PollingScope(Server::Impl* impl) : previous_(Server::Impl::polling) { Server::Impl::polling = impl; }
  ~PollingScope() { Server::Impl::polling = previous_; }
  PollingScope(const PollingScope&) = delete;
  PollingScope& operator=(const PollingScope&) = delete;

 private:
  Server::Impl* previous_;
};

}  // namespace

void Server::Poll(std::uint32_t timeoutMs) {
  Impl& m = *impl_;
  if (!m.host) return;
  const PollingScope scope(&m);
  ENetEvent event;
  m.RunAdminCommands();
  int result = 0;
  if (m.cluster && m.cluster->Busy()) {
    // Directory answers are due: watch the socket and the answers in short slices, so neither
    // waits for the other's timeout.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    result = enet_host_service(m.host, &event, 0);
    while (result == 0 && std::chrono::steady_clock::now() < until &&
           !m.cluster->WaitForAnswers(std::chrono::microseconds(100)))
      result = enet_host_service(m.host, &event, 0);
  } else {
    result = enet_host_service(m.host, &event, timeoutMs);
  }
  const auto turnStart = std::chrono::steady_clock::now();  // the wait is not the loop's work
  const bool handled = result > 0;
  // Drain everything that arrived, then flush once: all messages for one client in this turn go
  // out in as few datagrams as the transport can pack.
  int budget = 4096;
  while (result > 0 && budget-- > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        m.OnConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        m.OnDisconnect(event.peer, event.data == 0);
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        if (auto* s = static_cast<Session*>(event.peer->data)) m.OnReceive(*s, event.packet, event.channelID);
        enet_packet_destroy(event.packet);
        break;
      }
      default:
        break;
    }
    result = enet_host_check_events(m.host, &event);
    if (result == 0 && budget > 0) result = enet_host_service(m.host, &event, 0);
  }
  if (m.cluster) m.cluster->Poll();
  m.Housekeeping();
  enet_host_flush(m.host);
  m.stats.peers = m.sessions.size();
  m.stats.rooms = m.rooms.size();
  if (handled) m.CountTick(std::chrono::duration<double>(std::chrono::steady_clock::now() - turnStart).count());
  m.PublishIfDue();
}

void Server::Run(const std::atomic<bool>& stop) {
  while (!stop.load(std::memory_order_relaxed)) Poll(impl_->settings.tickMs);
}

void Server::Stop() {
  Impl& m = *impl_;
  if (!m.host) return;
  const PollingScope scope(&m);
  if (m.cluster) m.cluster->Stop();  // this node's rooms leave the directory before anyone leaves them
  for (auto& s : m.sessions)
    if (s->peer) enet_peer_disconnect(s->peer, static_cast<enet_uint32>(DisconnectCause::ServerShutdown));
  enet_host_flush(m.host);
  // Give the goodbyes a moment to be acknowledged; the peers' own timeout covers the rest.
  ENetEvent event;
  const std::uint64_t until = m.NowMs() + 100;
  while (!m.sessions.empty() && m.NowMs() < until) {
    if (enet_host_service(m.host, &event, 10) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) m.OnDisconnect(event.peer, false);
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  while (!m.sessions.empty()) {
    Session& s = *m.sessions.back();
    if (s.peer) s.peer->data = nullptr;
    s.peer = nullptr;
    m.RemoveSession(s);
  }
  enet_host_destroy(m.host);
  m.host = nullptr;
  m.cluster.reset();
  m.Log(LogLevel::Info, "stopped");
}

ServerStats Server::Stats() const {
  return impl_->stats;
}

void Server::HandleRawForTest(const void* data, std::size_t size) {
  Impl& m = *impl_;
  if (!m.testSession) {
    m.testSession = std::make_unique<Session>();
    m.testSession->introduced = true;
    m.testSession->nickname = "fuzz";
    m.testSession->userId = "fuzz";
    m.testSession->index = static_cast<std::size_t>(-1);
  }
  Session& s = *m.testSession;
  s.tokens = m.settings.messageBurst;
  s.closing = false;
  m.HandleMessage(s, static_cast<const char*>(data), size, size % 2 ? kStreamChannel : kReliableChannel);
}

}  // namespace Service
