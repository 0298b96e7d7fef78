#include "service/client/Client.h"

#include <algorithm>
#include <mutex>

#include "service/client/ClientImpl.h"

namespace Service {

namespace {

std::once_flag enetInit;

DecodeLimits ClientLimits(const ClientSettings& s) {
  DecodeLimits limits;
  limits.maxString = s.maxMessageBytes;
  limits.maxBin = s.maxMessageBytes;
  limits.maxArray = 4096;
  limits.maxMap = 4096;
  return limits;
}

}  // namespace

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

Client::Impl::Impl(Client& o, ClientSettings s) : owner(o), settings(std::move(s)), reader(ClientLimits(settings)) {}

double Client::Impl::NowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - epoch).count();
}

void Client::Impl::Log(LogLevel level, std::string_view message) const {
  if (settings.log) settings.log(level, message);
}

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
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

bool Client::Impl::RequireRoom(std::string_view what) const {
  if (state == ClientState::InRoom) return true;
  Log(LogLevel::Warning, std::string(what) + ": not in a room");
  return false;
}

void Client::Impl::Defer(std::function<void()> fn) {
  deferred.push_back(std::move(fn));
}

void Client::Impl::DestroyHost() {
  if (host) enet_host_destroy(host);
  host = nullptr;
  peer = nullptr;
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

void Client::Impl::LostConnection(DisconnectCause cause, ClientState was) {
  state = ClientState::Disconnected;
  lastCause = cause;
  ResetRoom();
  roomList.clear();
  Client& c = owner;
  if (was == ClientState::InRoom || was == ClientState::Leaving) {
    if (c.callbacks_.leftRoom) c.callbacks_.leftRoom();
  }
  if (was == ClientState::InLobby) {
    if (c.callbacks_.leftLobby) c.callbacks_.leftLobby();
  }
  Log(LogLevel::Info, std::string("disconnected: ") + std::string(ToString(cause)));
  if (c.callbacks_.disconnected) c.callbacks_.disconnected(cause);
}

PlayerInfo* Client::Impl::Player(int actor) {
  for (PlayerInfo& p : players)
    if (p.actor == actor) return &p;
  return nullptr;
}

void Client::Impl::UpdateMasterFlags() {
  for (PlayerInfo& p : players) p.isMaster = p.actor == masterActor;
}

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
  const float rate = std::max(settings.streamRateHz, 0.1f);
  nextStreamMs = now + 1000.0 / rate;
  std::vector<std::pair<int, OwnedState*>> due;
  for (auto& [viewId, o] : owned)
    if (o.dirty || now - o.lastSentMs >= settings.keyframeIntervalMs) due.emplace_back(viewId, &o);
  constexpr std::size_t kPerMessage = 16;
  for (std::size_t start = 0; start < due.size(); start += kPerMessage) {
    const std::size_t n = std::min(kPerMessage, due.size() - start);
    writer.Begin(Op::Stream).Int(static_cast<std::int64_t>(now)).ArrayHeader(static_cast<std::uint32_t>(n));
    for (std::size_t i = start; i < start + n; ++i) {
      const TransformState& s = due[i].second->state;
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

Client::Client(ClientSettings settings) : impl_(std::make_unique<Impl>(*this, std::move(settings))) {
  std::call_once(enetInit, [] { enet_initialize(); });
}

Client::~Client() {
  if (impl_->peer) enet_peer_disconnect_now(impl_->peer, static_cast<enet_uint32>(DisconnectCause::ClientRequest));
  impl_->DestroyHost();
}

void Client::Dispatch() {
  Impl& m = *impl_;
  if (m.dispatching) return;  // not re-entrant: a callback calling Dispatch() does nothing
  m.dispatching = true;
  m.running.swap(m.deferred);
  for (auto& fn : m.running) fn();
  m.running.clear();
  ENetEvent event;
  while (m.host && enet_host_service(m.host, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        enet_peer_timeout(m.peer, ENET_PEER_TIMEOUT_LIMIT, m.settings.peerTimeoutMs, m.settings.peerTimeoutMs);
        m.writer.Begin(Op::Hello).String(m.options.appId).String(m.options.appVersion).Int(kProtocolVersion);
        m.writer.String(m.options.nickname).String(m.options.userId);
        const ClientState was = m.state;
        m.state = ClientState::Ready;  // Send() refuses while connecting
        m.Send();
        m.state = was;
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        m.OnMessage(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        DisconnectCause cause = static_cast<DisconnectCause>(event.data);
        if (event.data == 0)
          cause = m.state == ClientState::Connecting ? DisconnectCause::ConnectFailed : DisconnectCause::Timeout;
        m.DestroyHost();
        m.LostConnection(cause, m.state);
        break;
      }
      default:
        break;
    }
  }
  if (m.host && m.state == ClientState::Connecting && m.NowMs() - m.connectStartedMs > m.settings.connectTimeoutMs) {
    m.DestroyHost();
    m.LostConnection(DisconnectCause::ConnectFailed, m.state);
  }
  if (m.host) {
    m.SendStream();
    enet_host_flush(m.host);
  }
  m.dispatching = false;
}

bool Client::Connect(const ConnectOptions& options) {
  Impl& m = *impl_;
  if (m.state != ClientState::Disconnected) {
    m.Log(LogLevel::Warning, "connect: already connected or connecting");
    return false;
  }
  m.DestroyHost();
  m.host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!m.host) {
    m.Log(LogLevel::Error, "connect: cannot create a socket");
    return false;
  }
  m.host->maximumPacketSize = m.settings.maxMessageBytes * 4;
  m.host->maximumWaitingData = m.settings.maxMessageBytes * 16;
  ENetAddress address{};
  if (enet_address_set_host(&address, options.host.c_str()) != 0) {
    m.Log(LogLevel::Error, "connect: cannot resolve " + options.host);
    m.DestroyHost();
    return false;
  }
  address.port = options.port;
  m.peer = enet_host_connect(m.host, &address, kChannelCount, 0);
  if (!m.peer) {
    m.DestroyHost();
    return false;
  }
  m.options = options;
  if (m.options.userId.empty()) m.options.userId = m.userId;
  m.state = ClientState::Connecting;
  m.connectStartedMs = m.NowMs();
  m.lastRefusal.clear();
  return true;
}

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
  m.state = ClientState::Disconnected;
  m.ResetRoom();
  m.roomList.clear();
  // Reported from the next Dispatch(), like every other callback.
  m.Defer([this, was] {
    if (impl_->state == ClientState::Disconnected) impl_->LostConnection(DisconnectCause::ClientRequest, was);
  });
}

void Client::HandleRawForTest(const void* data, std::size_t size) {
  impl_->OnMessage(static_cast<const char*>(data), size);
}

ClientState Client::State() const {
  return impl_->state;
}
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
int Client::RoundTripMs() const {
  return impl_->peer ? static_cast<int>(impl_->peer->roundTripTime) : 0;
}

bool Client::JoinLobby(const std::string& name) {
  Impl& m = *impl_;
  if (m.state != ClientState::Ready) return false;  // in a room, already in or joining a lobby, or offline
  m.writer.Begin(Op::JoinLobby).String(name);
  if (!m.Send()) return false;
  m.state = ClientState::JoiningLobby;
  return true;
}

bool Client::LeaveLobby() {
  Impl& m = *impl_;
  if (m.state != ClientState::InLobby) return false;
  m.writer.Begin(Op::LeaveLobby);
  return m.Send();
}

const std::vector<RoomInfo>& Client::RoomList() const {
  return impl_->roomList;
}

namespace {
bool CanEnterRoom(Client::Impl& m, std::string_view what) {
  if (m.state == ClientState::Ready || m.state == ClientState::InLobby) {
    m.beforeJoin = m.state;
    return true;
  }
  m.Log(LogLevel::Warning, std::string(what) + ": not possible while " + std::string(ToString(m.state)));
  return false;
}
}  // namespace

bool Client::CreateRoom(const std::string& name, const RoomOptions& o) {
  Impl& m = *impl_;
  if (!CanEnterRoom(m, "create room")) return false;
  m.writer.Begin(Op::CreateRoom).String(name).Int(o.maxPlayers).Bool(o.isOpen).Bool(o.isVisible);
  m.writer.Bool(o.publishUserId).Bool(o.cleanupCacheOnLeave).Val(Value(o.props));
  m.writer.ArrayHeader(static_cast<std::uint32_t>(o.lobbyProps.size()));
  for (const std::string& key : o.lobbyProps) m.writer.String(key);
  if (!m.Send()) return false;
  m.state = ClientState::Joining;
  return true;
}

bool Client::JoinRoom(const std::string& name) {
  Impl& m = *impl_;
  if (!CanEnterRoom(m, "join room")) return false;
  m.writer.Begin(Op::JoinRoom).String(name);
  if (!m.Send()) return false;
  m.state = ClientState::Joining;
  return true;
}

bool Client::JoinRandomRoom(const JoinRandomOptions& o) {
  Impl& m = *impl_;
  if (!CanEnterRoom(m, "join random room")) return false;
  m.writer.Begin(Op::JoinRandom).Val(Value(o.expectedProps)).Int(o.expectedMaxPlayers).Int(static_cast<int>(o.mode));
  if (!m.Send()) return false;
  m.state = ClientState::Joining;
  return true;
}

bool Client::LeaveRoom(bool becomeInactive) {
  Impl& m = *impl_;
  if (!m.RequireRoom("leave room")) return false;
  m.writer.Begin(Op::LeaveRoom).Bool(becomeInactive);
  if (!m.Send()) return false;
  m.state = ClientState::Leaving;
  return true;
}

const std::string& Client::RoomName() const {
  return impl_->roomName;
}
const ValueMap& Client::RoomProperties() const {
  return impl_->roomProps;
}
bool Client::RoomIsOpen() const {
  return impl_->roomOpen;
}
bool Client::RoomIsVisible() const {
  return impl_->roomVisible;
}
int Client::RoomMaxPlayers() const {
  return impl_->roomMaxPlayers;
}

bool Client::SetRoomProperties(const ValueMap& changes) {
  Impl& m = *impl_;
  if (!m.RequireRoom("set room properties")) return false;
  m.writer.Begin(Op::SetRoomProps).Val(Value(changes));
  return m.Send();
}

bool Client::SetRoomOpen(bool open) {
  Impl& m = *impl_;
  if (!m.RequireRoom("set room open")) return false;
  m.writer.Begin(Op::SetRoomFlags).Bool(open).Nil();
  return m.Send();
}

bool Client::SetRoomVisible(bool visible) {
  Impl& m = *impl_;
  if (!m.RequireRoom("set room visible")) return false;
  m.writer.Begin(Op::SetRoomFlags).Nil().Bool(visible);
  return m.Send();
}

const std::vector<PlayerInfo>& Client::Players() const {
  return impl_->players;
}
const PlayerInfo* Client::FindPlayer(int actor) const {
  return impl_->Player(actor);
}
const PlayerInfo* Client::LocalPlayer() const {
  return impl_->Player(impl_->localActor);
}
int Client::LocalActor() const {
  return impl_->localActor;
}
int Client::MasterActor() const {
  return impl_->masterActor;
}
bool Client::IsMasterClient() const {
  return impl_->localActor != 0 && impl_->localActor == impl_->masterActor;
}
const std::string& Client::Nickname() const {
  return impl_->options.nickname;
}

bool Client::SetNickname(const std::string& nickname) {
  Impl& m = *impl_;
  m.options.nickname = nickname;
  if (!IsConnectedAndReady()) return true;  // sent with the next hello
  m.writer.Begin(Op::SetNickname).String(nickname);
  return m.Send();
}

bool Client::SetMasterClient(int actor) {
  Impl& m = *impl_;
  if (!m.RequireRoom("set master client")) return false;
  if (!IsMasterClient()) {
    m.Log(LogLevel::Warning, "set master client: only the master client may");
    return false;
  }
  m.writer.Begin(Op::SetMaster).Int(actor);
  return m.Send();
}

bool Client::CloseConnection(int actor) {
  Impl& m = *impl_;
  if (!m.RequireRoom("close connection")) return false;
  // Sent also by a non-master: the server refuses it, which is the documented effect.
  m.writer.Begin(Op::CloseConnection).Int(actor);
  return m.Send();
}

void Client::RegisterRpc(const std::string& method, RpcHandler handler) {
  impl_->handlers[method] = std::make_shared<RpcHandler>(std::move(handler));
}

void Client::UnregisterRpc(const std::string& method) {
  impl_->handlers.erase(method);
}

bool Client::Rpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args, int targetActor) {
  Impl& m = *impl_;
  if (!m.RequireRoom("rpc")) return false;
  const bool toSelfOnly = (target == RpcTarget::MasterClient && IsMasterClient()) ||
                          (target == RpcTarget::Player && targetActor == m.localActor);
  if (toSelfOnly) {
    m.RunLocal(viewId, method, args);
    return true;
  }
  m.writer.Begin(Op::Rpc).Int(static_cast<int>(target)).Int(targetActor).Int(viewId).String(method);
  m.writer.ArrayHeader(static_cast<std::uint32_t>(args.size()));
  for (const Value& v : args) m.writer.Val(v);
  if (!m.Send()) return false;
  if (target == RpcTarget::All || target == RpcTarget::AllBuffered) m.RunLocal(viewId, method, args);
  return true;
}

bool Client::RaiseEvent(std::uint8_t code, const Value& data, EventReceivers receivers, EventCaching caching) {
  Impl& m = *impl_;
  if (!m.RequireRoom("raise event")) return false;
  m.writer.Begin(Op::RaiseEvent).Int(static_cast<int>(receivers)).Int(static_cast<int>(caching)).Int(code).Val(data);
  return m.Send();
}

bool Client::Ping() {
  Impl& m = *impl_;
  m.writer.Begin(Op::Ping).Int(static_cast<std::int64_t>(m.NowMs() * 1000.0));
  return m.Send();
}

std::int64_t Client::Instantiate(const std::string& templateName, Vec3 p, Quat r, int group, const Value& data) {
  Impl& m = *impl_;
  if (!m.RequireRoom("instantiate")) return 0;
  const std::int64_t requestId = m.nextRequestId++;
  m.writer.Begin(Op::Instantiate).Int(requestId).String(templateName);
  m.writer.ArrayHeader(3).Float32(p.x).Float32(p.y).Float32(p.z);
  m.writer.ArrayHeader(4).Float32(r.x).Float32(r.y).Float32(r.z).Float32(r.w);
  m.writer.Int(group).Val(data);
  return m.Send() ? requestId : 0;
}

bool Client::Destroy(int viewId) {
  Impl& m = *impl_;
  if (!m.RequireRoom("destroy")) return false;
  m.writer.Begin(Op::Destroy).Int(viewId);
  return m.Send();
}

bool Client::DestroyPlayerObjects(int actor) {
  Impl& m = *impl_;
  if (!m.RequireRoom("destroy player objects")) return false;
  if (actor != m.localActor && !IsMasterClient()) {
    m.Log(LogLevel::Debug, "destroy player objects: left to the master client");
    return false;
  }
  m.writer.Begin(Op::DestroyPlayerObjects).Int(actor);
  return m.Send();
}

const NetObject* Client::FindObject(int viewId) const {
  auto it = impl_->objects.find(viewId);
  return it == impl_->objects.end() ? nullptr : &it->second;
}

const std::map<int, NetObject>& Client::Objects() const {
  return impl_->objects;
}

void Client::SetStreamRate(float hz) {
  impl_->settings.streamRateHz = hz;
}

bool Client::SetLocalState(int viewId, const TransformState& state) {
  Impl& m = *impl_;
  const NetObject* object = FindObject(viewId);
  if (!object || !object->isMine) return false;
  OwnedState& o = m.owned[viewId];
  o.state = state;
  o.state.animCount = std::min<std::uint8_t>(state.animCount, TransformState::kMaxAnim);
  o.dirty = true;
  return true;
}

bool Client::GetRemoteState(int viewId, TransformState& out) const {
  const Impl& m = *impl_;
  if (auto it = m.owned.find(viewId); it != m.owned.end()) {
    out = it->second.state;
    return true;
  }
  if (auto it = m.remote.find(viewId);
      it != m.remote.end() && it->second.Sample(m.NowMs(), m.settings.interpolationDelayMs, out))
    return true;
  const NetObject* object = FindObject(viewId);
  if (!object) return false;
  out = TransformState{};
  out.position = object->position;
  out.rotation = object->rotation;
  return true;
}

}  // namespace Service
