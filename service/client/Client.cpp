/*
 * Runs the client's connection from a per-frame pump. Connect() only opens a host and starts the
 * cookie handshake; Dispatch() then runs deferred callbacks, services the transport, sends the
 * hello, hands messages to OnMessage(), checks the deadlines and streams owned objects. Outgoing
 * messages are built in the shared writer and passed on by Send(), so a message must be sent
 * before the next one is begun. Each way of losing a connection destroys the host first and
 * reports afterwards, which lets a callback connect again at once.
 */
#include "service/client/Client.h"

#include <algorithm>
#include <mutex>

#include "service/client/ClientImpl.h"
#include "service/protocol/Limits.h"
#include "service/protocol/TransportMemory.h"

namespace Service {

// Returns views of string literals, so the result stays valid for good. A value outside the enum
// gives "Unknown".
std::string_view ToString(ClientState state) {
  switch (state) {
    case ClientState::Disconnected:
      return "Disconnected";
    case ClientState::Connecting:
      return "Connecting";
    case ClientState::Ready:
      return "Ready";
    case ClientState::JoiningLobby:
      return "JoiningLobby";
    case ClientState::InLobby:
      return "InLobby";
    case ClientState::Joining:
      return "Joining";
    case ClientState::InRoom:
      return "InRoom";
    case ClientState::Leaving:
      return "Leaving";
  }
  return "Unknown";
}

// The reader's limits are taken from the settings member, since s has been moved from by then.
// This needs settings to stay declared before reader in Impl.
Client::Impl::Impl(Client& o, ClientSettings s)
    : owner(o),
      settings(std::move(s)),
      // Decoded every frame: a zone a whole stream message fits keeps decoding allocation-free.
      reader(Wire::MessageDecodeLimits(settings.maxMessageBytes, settings.maxMessageBytes), kReaderZoneBytes) {}

// Milliseconds since this Impl was built, on a clock that never goes back. Values start near 0, so
// a lastSentMs of -1e9 reads as long overdue.
double Client::Impl::NowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - epoch).count();
}

namespace {
// A token bucket: 20 warnings may pass at once, the 21st is counted instead, and one token returns
// every 500 ms.
constexpr double kLogBurst = 20.0;
constexpr double kLogLinesPerSecond = 2.0;
}  // namespace

void Client::Impl::Log(LogLevel level, std::string_view message) const {
  if (!settings.log) return;
  // Levels below Warning skip the budget and are passed straight on.
  if (level >= LogLevel::Warning) {
    LogBudget& b = logBudget;
    const double now = NowMs();
    // Refills for the time since the last warning, dropped ones included: 3 s adds 6 tokens, never
    // beyond 20.
    b.tokens = std::min(kLogBurst, b.tokens + (now - b.lastMs) / 1000.0 * kLogLinesPerSecond);
    b.lastMs = now;
    if (b.tokens < 1.0) {
      ++b.suppressed;
      return;
    }
    b.tokens -= 1.0;
    // Tells of the dropped lines before the new one, so the log keeps its order.
    FlushSuppressedLog();
  }
  settings.log(level, message);
}

// Calls settings.log directly, so the summary costs no token and cannot be dropped itself. The
// count is zeroed before the call, so logging again from inside it does not report the same lines
// twice.
void Client::Impl::FlushSuppressedLog() const {
  if (logBudget.suppressed == 0 || !settings.log) return;
  const std::size_t n = logBudget.suppressed;
  logBudget.suppressed = 0;
  settings.log(LogLevel::Warning, std::to_string(n) + " more warning lines like these were left out");
}

// Sends what the writer holds now. True means the transport has queued it, not that it has
// arrived.
bool Client::Impl::Send(std::uint8_t channel) {
  if (!peer || state == ClientState::Disconnected || state == ClientState::Connecting) {
    Log(LogLevel::Warning, "not connected");
    return false;
  }
  if (writer.Size() > settings.maxMessageBytes) {
    Log(LogLevel::Error, "message of " + std::to_string(writer.Size()) + " bytes is over the limit");
    return false;
  }
  const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(writer.Data(), writer.Size(), flags);
  if (!packet) return false;
  // ENet takes ownership of the packet only when this succeeds; after a failure it must be
  // destroyed here.
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

// Only InRoom passes: Joining and Leaving are refused as well.
bool Client::Impl::RequireRoom(std::string_view what) const {
  if (state == ClientState::InRoom) return true;
  Log(LogLevel::Warning, std::string(what) + ": not in a room");
  return false;
}

void Client::Impl::Defer(std::function<void()> fn) {
  deferred.push_back(std::move(fn));
}

// The peer lives inside the host's memory, so its pointer must go with it. The server is told
// nothing here; callers that want a goodbye disconnect the peer first. Does no harm when no host
// is open.
void Client::Impl::DestroyHost() {
  if (host) enet_host_destroy(host);
  host = nullptr;
  peer = nullptr;
  challenge.pending = false;
}

void Client::Impl::ResetRoom() {
  roomName.clear();
  roomProps.clear();
  players.clear();
  objects.clear();
  owned.clear();
  remote.clear();
  localActor = 0;
  masterActor = 0;
}

// The caller passes the old state because it is overwritten here before any callback runs; a
// callback thus sees a disconnected client and may call Connect().
void Client::Impl::LostConnection(DisconnectCause cause, ClientState was) {
  state = ClientState::Disconnected;
  ResetRoom();
  roomList.clear();
  ReportLost(cause, was);
}

// Kept apart from LostConnection() so that Disconnect() can clean up at once and report later. The
// room or lobby callback comes before disconnected, and Leaving still counts as being in the room.
void Client::Impl::ReportLost(DisconnectCause cause, ClientState was) {
  lastCause = cause;
  ClientCallbacks& cb = owner.callbacks_;
  if ((was == ClientState::InRoom || was == ClientState::Leaving) && cb.leftRoom) cb.leftRoom();
  if (was == ClientState::InLobby && cb.leftLobby) cb.leftLobby();
  Log(LogLevel::Info, std::string("disconnected: ") + std::string(ToString(cause)));
  if (cb.disconnected) cb.disconnected(cause);
}

// The pointer goes into the players vector, so do not keep it across a change to the list.
PlayerInfo* Client::Impl::Player(int actor) {
  for (PlayerInfo& p : players)
    if (p.actor == actor) return &p;
  return nullptr;
}

// Compares with the last reported state, so changes between two calls merge into one.
// reportedState is updated before the callback, so a nested call does not repeat the report.
void Client::Impl::ReportState() {
  if (state == reportedState) return;
  const ClientState from = reportedState;
  reportedState = state;
  if (owner.callbacks_.stateChanged) owner.callbacks_.stateChanged(from, state);
}

// isMaster is derived from masterActor, so this must run again after either the master or the
// player list changes.
void Client::Impl::UpdateMasterFlags() {
  for (PlayerInfo& p : players) p.isMaster = p.actor == masterActor;
}

// Runs the registered handler directly, without the network; a name with no handler goes to
// unhandledRpc if that is set.
void Client::Impl::RunLocal(int viewId, std::string_view method, const ValueArray& args) {
  CallInfo info{localActor, viewId, method, true};
  auto it = handlers.find(std::string(method));
  if (it != handlers.end()) {
    std::shared_ptr<RpcHandler> handler = it->second;  // survives an unregister inside the call
    (*handler)(info, args);
  } else if (owner.callbacks_.unhandledRpc) {
    owner.callbacks_.unhandledRpc(info, args);
  }
}

void Client::Impl::SendStream() {
  const double now = NowMs();
  if (state != ClientState::InRoom || owned.empty() || now < nextStreamMs) return;
  // The floor keeps a zero or negative rate from breaking the division: 20 Hz gives 50 ms between
  // sends, and the slowest is 10 s.
  const float rate = std::max(settings.streamRateHz, 0.1f);
  nextStreamMs = now + 1000.0 / rate;
  // Kept between sends: streaming runs every frame and must not allocate once warm.
  std::vector<std::pair<int, OwnedState*>>& due = dueStreams;
  due.clear();
  // Unchanged objects are due again once the keyframe interval has passed; one never sent is due
  // at once.
  for (auto& [viewId, o] : owned)
    if (o.dirty || now - o.lastSentMs >= settings.keyframeIntervalMs) due.emplace_back(viewId, &o);
  constexpr std::size_t kPerMessage = 16;
  // Splits the list into messages of up to 16 objects: 40 due objects go out as 16, 16 and 8.
  for (std::size_t start = 0; start < due.size(); start += kPerMessage) {
    const std::size_t n = std::min(kPerMessage, due.size() - start);
    writer.Begin(Op::Stream).Int(static_cast<std::int64_t>(now)).ArrayHeader(static_cast<std::uint32_t>(n));
    for (std::size_t i = start; i < start + n; ++i) {
      const TransformState& s = due[i].second->state;
      // Nine elements: the view id, 3 position and 4 rotation floats, and the nested animation
      // array as one. Keep the count in step with the writes below.
      writer.ArrayHeader(9).Int(due[i].first);
      writer.Float32(s.position.x).Float32(s.position.y).Float32(s.position.z);
      writer.Float32(s.rotation.x).Float32(s.rotation.y).Float32(s.rotation.z).Float32(s.rotation.w);
      writer.ArrayHeader(s.animCount);
      for (std::size_t k = 0; k < s.animCount; ++k) writer.Float32(s.anim[k]);
      due[i].second->dirty = false;
      due[i].second->lastSentMs = now;
    }
    Send(kStreamChannel);
  }
}

// Impl may only store the reference to this client while it is built: callbacks_ is declared after
// impl_ and does not exist yet.
Client::Client(ClientSettings settings) : impl_(std::make_unique<Impl>(*this, std::move(settings))) {
  InitializeTransport();
}

// Tells the server at once without waiting for a reply. Callbacks still deferred are dropped
// unrun.
Client::~Client() {
  if (impl_->peer) enet_peer_disconnect_now(impl_->peer, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
  impl_->DestroyHost();
}

void Client::Dispatch() {
  Impl& m = *impl_;
  if (m.dispatching) return;  // not re-entrant: a callback calling Dispatch() does nothing
  m.dispatching = true;
  // Swapping lets a callback defer more work without disturbing the loop; that work runs in the
  // next Dispatch().
  m.running.swap(m.deferred);
  for (auto& fn : m.running) fn();
  m.running.clear();
  m.ReportState();
  ENetEvent event;
  // The transport's intercept hook receives only a host and an event, so it finds its client
  // through this pointer.
  Impl::dispatchingImpl = &m;
  // A timeout of 0 never waits. The host is tested on every turn because handling an event can
  // destroy or replace it.
  while (m.host && enet_host_service(m.host, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        m.lastHeardMs = m.NowMs();
        enet_peer_timeout(m.peer, ENET_PEER_TIMEOUT_LIMIT, m.settings.peerTimeoutMs, m.settings.peerTimeoutMs);
        m.writer.Begin(Op::Hello).String(m.options.appId).String(m.options.appVersion).Int(kProtocolVersion);
        m.writer.String(m.options.nickname).String(m.options.userId);
        if (!m.redirect.token.empty()) m.writer.Bin(m.redirect.token.data(), m.redirect.token.size());
        m.redirect.token.clear();
        m.helloNickname = m.options.nickname;
        const ClientState was = m.state;
        m.state = ClientState::Ready;  // Send() refuses while connecting
        m.Send();
        // The old state is put back before ReportState() can run, so the brief Ready is never
        // reported.
        m.state = was;
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        m.OnMessage(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        DisconnectCause cause = static_cast<DisconnectCause>(event.data);
        // Zero carries no reason, so the cause follows from the phase: ConnectFailed before the
        // welcome, Timeout after it.
        if (event.data == 0)
          cause = m.state == ClientState::Connecting || m.redirect.connecting ? DisconnectCause::ConnectFailed
                                                                              : DisconnectCause::Timeout;
        // Must come before LostConnection(): a callback there may call Connect(), and its new host
        // would otherwise be destroyed.
        m.DestroyHost();
        m.LostConnection(cause, m.state);
        break;
      }
      default:
        break;
    }
    m.ReportState();
  }
  Impl::dispatchingImpl = nullptr;
  // The intercept hook only stores the handshake answer; the connect, or a repeated request, is
  // made here, outside enet_host_service().
  m.AdvanceChallenge();
  if (m.logBudget.suppressed != 0 && m.NowMs() - m.logBudget.lastMs > 1000.0 / kLogLinesPerSecond) {
    m.FlushSuppressedLog();
  }
  if (m.peer && m.host && m.state != ClientState::Connecting && !m.redirect.connecting &&
      m.NowMs() - m.lastHeardMs > m.settings.peerTimeoutMs) {
    // The transport's own timeout waits for its backed-off resends, up to twice as long.
    m.Log(LogLevel::Info, "the server was silent for " + std::to_string(m.settings.peerTimeoutMs) + " ms");
    enet_peer_reset(m.peer);
    const ClientState was = m.state;
    m.DestroyHost();
    m.LostConnection(DisconnectCause::Timeout, was);
  }
  // One deadline covers the cookie request, the transport connect and the wait for the welcome.
  // The host is tested again because the steps above may have closed it.
  if (m.host && (m.state == ClientState::Connecting || m.redirect.connecting) &&
      m.NowMs() - m.connectStartedMs > m.settings.connectTimeoutMs) {
    m.DestroyHost();
    m.LostConnection(DisconnectCause::ConnectFailed, m.state);
  }
  if (m.host) {
    m.SendStream();
    // Sends what callbacks and SendStream() queued now, not at the next Dispatch().
    enet_host_flush(m.host);
  }
  m.ReportState();
  m.dispatching = false;
}

// True means only that the attempt has begun; its outcome comes through Dispatch(). The name
// lookup below can block the caller.
bool Client::Connect(const ConnectOptions& options) {
  Impl& m = *impl_;
  if (m.state != ClientState::Disconnected) {
    m.Log(LogLevel::Warning, "connect: already connected or connecting");
    return false;
  }
  m.DestroyHost();
  ENetAddress address{};
  if (enet_address_set_host(&address, options.host.c_str()) != 0) {
    m.Log(LogLevel::Error, "connect: cannot resolve " + options.host);
    return false;
  }
  address.port = options.port;
  if (!m.OpenConnection(address)) {
    m.Log(LogLevel::Error, "connect: cannot create a socket");
    return false;
  }
  // Stored only once the host is open, so a failed attempt leaves the earlier options for
  // Reconnect().
  m.options = options;
  m.redirect = {};
  if (m.options.userId.empty()) m.options.userId = m.userId;
  m.state = ClientState::Connecting;
  m.connectStartedMs = m.NowMs();
  m.lastRefusal.clear();
  return true;
}

// Replaces the user id even if the stored options name one, while Connect() fills it in only when
// empty.
bool Client::Reconnect() {
  ConnectOptions options = impl_->options;
  options.userId = impl_->userId;
  return Connect(options);
}

void Client::Disconnect() {
  Impl& m = *impl_;
  if (m.state == ClientState::Disconnected) return;
  if (m.peer) enet_peer_disconnect_now(m.peer, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
  m.DestroyHost();
  const ClientState was = m.state;
  // State and room data are cleared at once, so the accessors already show a disconnected client
  // before the callbacks run.
  m.state = ClientState::Disconnected;
  m.ResetRoom();
  m.roomList.clear();
  // Reported from the next Dispatch(), like every other callback.
  // Reported even when Connect() was called again before then; the new connection is left alone.
  m.Defer([this, was] { impl_->ReportLost(DisconnectCause::ClientRequest, was); });
}

void Client::HandleRawForTest(const void* data, std::size_t size) {
  impl_->OnMessage(static_cast<const char*>(data), size);
}

ClientState Client::State() const {
  return impl_->state;
}
// Excludes the same two states in which Send() refuses; joining or leaving a room still counts as
// ready.
bool Client::IsConnectedAndReady() const {
  const ClientState s = impl_->state;
  return s != ClientState::Disconnected && s != ClientState::Connecting;
}
bool Client::InLobby() const {
  return impl_->state == ClientState::InLobby;
}
bool Client::InRoom() const {
  return impl_->state == ClientState::InRoom;
}
const std::string& Client::UserId() const {
  return impl_->userId;
}
DisconnectCause Client::LastDisconnectCause() const {
  return impl_->lastCause;
}
const std::string& Client::LastRefusal() const {
  return impl_->lastRefusal;
}
// Gives 0 without a peer, which includes the time spent waiting for the cookie.
int Client::RoundTripMs() const {
  return impl_->peer ? static_cast<int>(impl_->peer->roundTripTime) : 0;
}

}  // namespace Service
