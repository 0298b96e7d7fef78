// The client's lobby, room, player, call, object and streaming operations.
#include <algorithm>

#include "service/client/Client.h"
#include "service/client/ClientImpl.h"

namespace Service {

// True means only that the request went out. OnJoinedLobby completes the move to InLobby, and a
// refusal reaches OnError, which goes back to Ready.
bool Client::JoinLobby(const std::string& name) {
  Impl& m = *impl_;
  if (m.state != ClientState::Ready) return false;  // in a room, already in or joining a lobby, or offline
  m.writer.Begin(Op::JoinLobby).String(name);
  if (!m.Send()) return false;
  // Set after the send, so a failed send leaves the client Ready and free to try again.
  m.state = ClientState::JoiningLobby;
  return true;
}

// The state stays InLobby until OnLeftLobby runs, which also clears the room list.
bool Client::LeaveLobby() {
  Impl& m = *impl_;
  if (m.state != ClientState::InLobby) return false;
  m.writer.Begin(Op::LeaveLobby);
  return m.Send();
}

// A reference to the live list: OnRoomList swaps in new contents, and leaving the lobby or joining
// a room empties it. Copy what must outlast the next Dispatch().
const std::vector<RoomInfo>& Client::RoomList() const {
  return impl_->roomList;
}

namespace {
// Shared gate of the three room-entering calls. It also prepares what a failure needs: OnError and
// OnRedirect restore beforeJoin, and the hop count starts at 0 so each operation gets its full
// number of redirects.
bool CanEnterRoom(Client::Impl& m, std::string_view what) {
  if (m.state == ClientState::Ready || m.state == ClientState::InLobby) {
    m.beforeJoin = m.state;
    m.redirect.hops = 0;
    return true;
  }
  m.Log(LogLevel::Warning, std::string(what) + ": not possible while " + std::string(ToString(m.state)));
  return false;
}
}  // namespace

// The order of the writes is the layout of the message, so a field added or moved here shifts what
// the receiver reads at each position.
bool Client::CreateRoom(const std::string& name, const RoomOptions& o) {
  Impl& m = *impl_;
  if (!CanEnterRoom(m, "create room")) return false;
  m.writer.Begin(Op::CreateRoom).String(name).Int(o.maxPlayers).Bool(o.isOpen).Bool(o.isVisible);
  m.writer.Bool(o.publishUserId).Bool(o.cleanupCacheOnLeave).Val(Value(o.props));
  // The header announces how many strings follow, so it must match the loop: two keys give a
  // header of 2 and then two strings.
  m.writer.ArrayHeader(static_cast<std::uint32_t>(o.lobbyProps.size()));
  for (const std::string& key : o.lobbyProps) m.writer.String(key);
  if (!m.Send()) return false;
  m.state = ClientState::Joining;
  return true;
}

// The answer may also be a redirect to another node. The state then stays Joining until that node
// accepts or refuses, so the caller sees one join either way.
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

// The room's data stays readable until OnLeftRoom resets it.
bool Client::LeaveRoom(bool becomeInactive) {
  Impl& m = *impl_;
  if (!m.RequireRoom("leave room")) return false;
  m.writer.Begin(Op::LeaveRoom).Bool(becomeInactive);
  if (!m.Send()) return false;
  // From here on OnMessage drops the room-only messages, since they need the state InRoom.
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

// Leaves the local roomProps alone, so RoomProperties() shows the old values until
// OnRoomPropsChanged merges the change. A nil value there removes its key.
bool Client::SetRoomProperties(const ValueMap& changes) {
  Impl& m = *impl_;
  if (!m.RequireRoom("set room properties")) return false;
  m.writer.Begin(Op::SetRoomProps).Val(Value(changes));
  return m.Send();
}

bool Client::SetRoomOpen(bool open) {
  Impl& m = *impl_;
  if (!m.RequireRoom("set room open")) return false;
  // The message has two places, open and then visible; nil fills the place of the flag this call
  // does not set.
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
// The pointer leads into the players vector, where a player entering or leaving moves the
// elements. Do not keep it across Dispatch().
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
// If both numbers are 0, equality alone would report a master, so the first test rules that out.
bool Client::IsMasterClient() const {
  return impl_->localActor != 0 && impl_->localActor == impl_->masterActor;
}
const std::string& Client::Nickname() const {
  return impl_->options.nickname;
}

// The name is stored before the connection is checked. If a hello is already under way, OnWelcome
// notices that the name differs from the one it carried and sends the new one.
bool Client::SetNickname(const std::string& nickname) {
  Impl& m = *impl_;
  m.options.nickname = nickname;
  if (!IsConnectedAndReady()) return true;  // sent with the next hello
  m.writer.Begin(Op::SetNickname).String(nickname);
  return m.Send();
}

// masterActor is not changed here but in OnMasterChanged, so IsMasterClient() stays true right
// after a successful call.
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

// A second registration under the same name replaces the first. The shared pointer lets OnRpc keep
// a handler alive while it runs, even if that handler registers or unregisters its own name.
void Client::RegisterRpc(const std::string& method, RpcHandler handler) {
  impl_->handlers[method] = std::make_shared<RpcHandler>(std::move(handler));
}

// Later calls of this method go to the unhandledRpc callback, or to a log warning if that is
// unset.
void Client::UnregisterRpc(const std::string& method) {
  impl_->handlers.erase(method);
}

namespace {
bool IsBuffered(RpcTarget target) {
  return target == RpcTarget::AllBuffered || target == RpcTarget::AllBufferedViaServer;
}
void WriteKey(MessageWriter& writer, const CacheKey& key) {
  writer.ArrayHeader(2).String(key.name).Int(key.actor);
}
}  // namespace

// Both Rpc overloads end here. A call takes one of three ways: run locally without a message, sent
// only, or sent and then run locally. A caller cannot tell from the result which one it was.
bool Client::Impl::SendRpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args,
                           int targetActor, const CacheKey* key) {
  if (!RequireRoom("rpc")) return false;
  // The only receiver is this client, so no message is needed: as actor 3, a call to
  // RpcTarget::Player with targetActor 3 runs at once.
  const bool toSelfOnly = (target == RpcTarget::MasterClient && owner.IsMasterClient()) ||
                          (target == RpcTarget::Player && targetActor == localActor);
  if (toSelfOnly) {
    RunLocal(viewId, method, args);
    return true;
  }
  writer.Begin(Op::Rpc).Int(static_cast<int>(target)).Int(targetActor).Int(viewId).String(method);
  writer.ArrayHeader(static_cast<std::uint32_t>(args.size()));
  for (const Value& v : args) writer.Val(v);
  // The key is an optional tail; without one the message ends after the arguments.
  if (key != nullptr) WriteKey(writer, *key);
  if (!Send()) return false;
  // Runs after the send, so a failed send has no local effect. AllBufferedViaServer is left out on
  // purpose of the test: it is sent but not run here.
  if (target == RpcTarget::All || target == RpcTarget::AllBuffered) RunLocal(viewId, method, args);
  return true;
}

bool Client::Rpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args, int targetActor) {
  return impl_->SendRpc(viewId, method, target, args, targetActor, nullptr);
}

// The key only goes with the two buffered targets; RpcTarget::All, for example, is refused. Actor
// 0 passes the check, negative numbers do not. The target actor is passed as 0 because only
// RpcTarget::Player compares it.
bool Client::Rpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args, const CacheKey& key) {
  Impl& m = *impl_;
  if (!IsBuffered(target) || key.name.empty() || key.actor < 0) {
    m.Log(LogLevel::Warning, "rpc " + std::string(method) + ": a cache key needs a buffered target and a name");
    return false;
  }
  return m.SendRpc(viewId, method, target, args, 0, &key);
}

// Unlike SendRpc, this runs nothing locally, whichever receivers are chosen.
bool Client::RaiseEvent(std::uint8_t code, const Value& data, EventReceivers receivers, EventCaching caching) {
  Impl& m = *impl_;
  if (!m.RequireRoom("raise event")) return false;
  m.writer.Begin(Op::RaiseEvent).Int(static_cast<int>(receivers)).Int(static_cast<int>(caching)).Int(code).Val(data);
  return m.Send();
}

// There is no caching parameter: a key implies AddToRoomCache, which is written in the same place
// as in the other overload, with the key added after the data.
bool Client::RaiseEvent(std::uint8_t code, const Value& data, EventReceivers receivers, const CacheKey& key) {
  Impl& m = *impl_;
  if (!m.RequireRoom("raise event")) return false;
  if (key.name.empty() || key.actor < 0) {
    m.Log(LogLevel::Warning, "raise event: a cache key needs a name");
    return false;
  }
  m.writer.Begin(Op::RaiseEvent).Int(static_cast<int>(receivers));
  m.writer.Int(static_cast<int>(EventCaching::AddToRoomCache)).Int(code).Val(data);
  WriteKey(m.writer, key);
  return m.Send();
}

bool Client::Ping() {
  Impl& m = *impl_;
  // Scaling by 1000 before the cast keeps three decimals of the clock: 12.5 is sent as 12500.
  m.writer.Begin(Op::Ping).Int(static_cast<std::int64_t>(m.NowMs() * 1000.0));
  return m.Send();
}

// Returns a request id, not a view id, and 0 if nothing was sent. The object exists locally once
// OnInstantiated has stored it; its requestId and isMine let the caller match it to this call.
std::int64_t Client::Instantiate(const std::string& templateName, Vec3 p, Quat r, int group, const Value& data) {
  Impl& m = *impl_;
  if (!m.RequireRoom("instantiate")) return 0;
  // The number is used up even if the send fails: after a failed request 7 the next is 8.
  const std::int64_t requestId = m.nextRequestId++;
  m.writer.Begin(Op::Instantiate).Int(requestId).String(templateName);
  m.writer.ArrayHeader(3).Float32(p.x).Float32(p.y).Float32(p.z);
  m.writer.ArrayHeader(4).Float32(r.x).Float32(r.y).Float32(r.z).Float32(r.w);
  m.writer.Int(group).Val(data);
  return m.Send() ? requestId : 0;
}

// The object stays in the map, and visible to FindObject, until OnDestroyed removes it.
bool Client::Destroy(int viewId) {
  Impl& m = *impl_;
  if (!m.RequireRoom("destroy")) return false;
  m.writer.Begin(Op::Destroy).Int(viewId);
  return m.Send();
}

bool Client::DestroyPlayerObjects(int actor) {
  Impl& m = *impl_;
  if (!m.RequireRoom("destroy player objects")) return false;
  // A player may clear its own objects; those of another actor need the master client.
  if (actor != m.localActor && !IsMasterClient()) {
    m.Log(LogLevel::Debug, "destroy player objects: left to the master client");
    return false;
  }
  m.writer.Begin(Op::DestroyPlayerObjects).Int(actor);
  return m.Send();
}

// The pointer stays valid while other objects come and go, as map nodes do not move, but dies when
// OnDestroyed erases this one.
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

// Stores the state and marks it dirty; nothing is sent here. Objects that are unknown or owned by
// another player are refused.
bool Client::SetLocalState(int viewId, const TransformState& state) {
  Impl& m = *impl_;
  const NetObject* object = FindObject(viewId);
  if (!object || !object->isMine) return false;
  OwnedState& o = m.owned[viewId];
  o.state = state;
  // Keeps the count within the array: 20 is stored as 16, so a loop up to animCount cannot run
  // past anim.
  o.state.animCount = std::min<std::uint8_t>(state.animCount, TransformState::kMaxAnim);
  o.dirty = true;
  return true;
}

// Tries three sources in order: the state set locally, the received stream sampled with the
// interpolation delay, and the pose from the instantiation. It returns false only for an object
// that none of them knows.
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
  // Starts from a blank state so that animation values left in out by an earlier call or a failed
  // sample do not survive.
  out = TransformState{};
  out.position = object->position;
  out.rotation = object->rotation;
  return true;
}

}  // namespace Service
