// Handling of every server message. Malformed ones are logged and dropped.
#include <algorithm>

#include "service/client/ClientImpl.h"

namespace Service {

namespace {

// What a misbehaving server could make the client hold is bounded too.
constexpr std::size_t kMaxPlayers = 1024;
constexpr std::size_t kMaxObjects = 8192;
constexpr std::size_t kMaxRoomList = 4096;

bool ReadVec(const Value& v, float* out, std::size_t n) {
  if (v.Type() != ValueType::Array || v.Size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    double d = 0;
    if (!v[i].TryGetFloat(d)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool ReadPlayer(const Value& v, PlayerInfo& p) {
  std::int32_t actor = 0;
  if (v.Size() != 3 || !v[0].TryGetInt32(actor)) return false;
  p.actor = actor;
  p.nickname = v[1].AsString();
  p.userId = v[2].AsString();
  return true;
}

}  // namespace

void Client::Impl::OnMessage(const char* data, std::size_t size) {
  reader.Reset(data, size);
  Op op{};
  if (!reader.ReadOp(op)) {
    Log(LogLevel::Warning, "dropped a message without operation code");
    return;
  }
  ClientCallbacks& cb = owner.callbacks_;
  const bool inRoom = state == ClientState::InRoom;
  switch (op) {
    case Op::Welcome: {
      std::string_view id;
      std::int64_t maxBytes = 0;
      if (!reader.String(id, 256) || !reader.Int(maxBytes)) break;
      userId = std::string(id);
      if (maxBytes > 0) settings.maxMessageBytes = static_cast<std::size_t>(maxBytes);
      state = ClientState::Ready;
      if (options.nickname != helloNickname) {  // changed while the hello was on its way
        writer.Begin(Op::SetNickname).String(options.nickname);
        Send();
      }
      Log(LogLevel::Info, "connected as " + userId);
      if (cb.connected) cb.connected();
      return;
    }
    case Op::Pong:
      return;
    case Op::Error:
      OnError();
      return;
    case Op::JoinedLobby:
      if (state != ClientState::JoiningLobby) return;
      state = ClientState::InLobby;
      if (cb.joinedLobby) cb.joinedLobby();
      return;
    case Op::LeftLobby:
      if (state != ClientState::InLobby) return;
      state = ClientState::Ready;
      roomList.clear();
      if (cb.leftLobby) cb.leftLobby();
      return;
    case Op::RoomList:
      OnRoomList();
      return;
    case Op::JoinedRoom:
      OnJoinedRoom();
      return;
    case Op::LeftRoom:
      if (state != ClientState::Leaving && state != ClientState::InRoom) return;
      ResetRoom();
      state = ClientState::Ready;
      if (cb.leftRoom) cb.leftRoom();
      return;
    case Op::RpcCall:
      if (inRoom) OnRpc();
      return;
    case Op::StreamData:
      if (inRoom) OnStream();
      return;
    case Op::Instantiated:
      if (inRoom) OnInstantiated();
      return;
    default:
      break;
  }
  if (!inRoom) return;
  switch (op) {
    case Op::PlayerEntered: {
      Value actor, nickname, id;
      reader.Val(actor);
      reader.Val(nickname);
      reader.Val(id);
      PlayerInfo p;
      if (!reader.Ok() || !ReadPlayer(Value(ValueArray{actor, nickname, id}), p)) break;
      if (Player(p.actor) || players.size() >= kMaxPlayers) return;
      p.isMaster = p.actor == masterActor;
      auto at = std::lower_bound(players.begin(), players.end(), p.actor,
                                 [](const PlayerInfo& a, int actorNumber) { return a.actor < actorNumber; });
      players.insert(at, p);
      if (cb.playerEntered) cb.playerEntered(p);
      return;
    }
    case Op::PlayerLeft: {
      std::int32_t actor = 0;
      bool inactive = false;
      if (!reader.Int32(actor) || !reader.Bool(inactive)) break;
      auto it = std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) { return p.actor == actor; });
      if (it == players.end()) return;
      const PlayerInfo left = *it;
      players.erase(it);
      if (cb.playerLeft) cb.playerLeft(left);
      return;
    }
    case Op::MasterChanged: {
      std::int32_t actor = 0;
      if (!reader.Int32(actor)) break;
      masterActor = actor;
      UpdateMasterFlags();
      if (const PlayerInfo* p = Player(actor); p && cb.masterClientSwitched) cb.masterClientSwitched(*p);
      return;
    }
    case Op::RoomPropsChanged: {
      std::int32_t sender = 0;
      Value changes;
      if (!reader.Int32(sender) || !reader.Val(changes) || changes.Type() != ValueType::Map) break;
      for (const auto& [key, value] : changes.AsMap()) {
        if (value.IsNil())
          roomProps.erase(key);
        else
          roomProps.insert_or_assign(key, value);
      }
      if (cb.roomPropertiesChanged) cb.roomPropertiesChanged(changes.AsMap());
      return;
    }
    case Op::RoomFlagsChanged: {
      bool open = true, visible = true;
      if (!reader.Bool(open) || !reader.Bool(visible)) break;
      roomOpen = open;
      roomVisible = visible;
      if (cb.roomFlagsChanged) cb.roomFlagsChanged(open, visible);
      return;
    }
    case Op::NicknameChanged: {
      std::int32_t actor = 0;
      std::string_view nickname;
      if (!reader.Int32(actor) || !reader.String(nickname, 1024)) break;
      PlayerInfo* p = Player(actor);
      if (!p) return;
      p->nickname = std::string(nickname);
      if (cb.nicknameChanged) cb.nicknameChanged(*p);
      return;
    }
    case Op::Event: {
      std::int32_t sender = 0, code = 0;
      Value data;
      if (!reader.Int32(sender) || !reader.Int32(code) || !reader.Val(data) || code < 0 || code > 255) break;
      if (cb.eventReceived) cb.eventReceived(EventInfo{sender, static_cast<std::uint8_t>(code)}, data);
      return;
    }
    case Op::Destroyed: {
      std::int32_t viewId = 0;
      if (!reader.Int32(viewId)) break;
      auto it = objects.find(viewId);
      if (it == objects.end()) return;
      const NetObject gone = std::move(it->second);
      objects.erase(it);
      owned.erase(viewId);
      remote.erase(viewId);
      if (cb.objectDestroyed) cb.objectDestroyed(gone);
      return;
    }
    default:
      Log(LogLevel::Warning, "dropped an unexpected " + std::string(ToString(op)) + " message");
      return;
  }
  Log(LogLevel::Warning, "dropped a malformed " + std::string(ToString(op)) + " message");
}

void Client::Impl::OnError() {
  std::int32_t op = 0, code = 0;
  std::string_view text;
  if (!reader.Int32(op) || !reader.Int32(code) || !reader.String(text, 4096)) {
    Log(LogLevel::Warning, "dropped a malformed error message");
    return;
  }
  const Op failed = static_cast<Op>(op);
  const ErrorCode error = static_cast<ErrorCode>(code);
  const std::string message(text);
  Log(LogLevel::Warning, std::string(ToString(failed)) + " refused: " + std::string(ToString(error)) +
                             (message.empty() ? "" : " (" + message + ")"));
  ClientCallbacks& cb = owner.callbacks_;
  switch (failed) {
    case Op::Hello:
      lastRefusal = message;
      break;
    case Op::JoinLobby:
      if (state == ClientState::JoiningLobby) state = ClientState::Ready;
      break;
    case Op::CreateRoom:
    case Op::JoinRoom:
    case Op::JoinRandom:
      if (state == ClientState::Joining) state = beforeJoin;
      if (failed == Op::CreateRoom && cb.createRoomFailed) cb.createRoomFailed(error, message);
      if (failed == Op::JoinRoom && cb.joinRoomFailed) cb.joinRoomFailed(error, message);
      if (failed == Op::JoinRandom && cb.joinRandomFailed) cb.joinRandomFailed(error, message);
      break;
    case Op::LeaveRoom:
      if (state == ClientState::Leaving) state = ClientState::Ready;
      break;
    default:
      break;
  }
  if (cb.operationFailed) cb.operationFailed(failed, error, message);
}

void Client::Impl::OnRoomList() {
  Value list;
  if (!reader.Val(list) || list.Type() != ValueType::Array) {
    Log(LogLevel::Warning, "dropped a malformed room list");
    return;
  }
  roomList.clear();
  for (const Value& entry : list.AsArray()) {
    if (roomList.size() >= kMaxRoomList) break;
    if (entry.Size() != 5) continue;
    RoomInfo info;
    info.name = entry[0].AsString();
    info.playerCount = static_cast<int>(entry[1].AsInt());
    info.maxPlayers = static_cast<int>(entry[2].AsInt());
    info.isOpen = entry[3].AsBool(true);
    info.props = entry[4].AsMap();
    roomList.push_back(std::move(info));
  }
  if (owner.callbacks_.roomListUpdated) owner.callbacks_.roomListUpdated(roomList);
}

void Client::Impl::OnJoinedRoom() {
  std::string_view name;
  std::int32_t actor = 0, master = 0, maxPlayers = 0;
  bool open = true, visible = true;
  Value props, list;
  reader.String(name, 1024);
  reader.Int32(actor);
  reader.Int32(master);
  reader.Int32(maxPlayers);
  reader.Bool(open);
  reader.Bool(visible);
  reader.Val(props);
  reader.Val(list);
  if (!reader.Ok() || props.Type() != ValueType::Map || list.Type() != ValueType::Array) {
    Log(LogLevel::Warning, "dropped a malformed joined-room message");
    return;
  }
  if (state != ClientState::Joining) {
    Log(LogLevel::Warning, "joined a room without asking");
  }
  ResetRoom();
  roomName = std::string(name);
  localActor = actor;
  masterActor = master;
  roomMaxPlayers = maxPlayers;
  roomOpen = open;
  roomVisible = visible;
  roomProps = props.AsMap();
  for (const Value& entry : list.AsArray()) {
    PlayerInfo p;
    if (players.size() >= kMaxPlayers) break;
    if (!ReadPlayer(entry, p)) continue;
    p.isLocal = p.actor == localActor;
    if (p.isLocal) p.userId = userId;
    players.push_back(std::move(p));
  }
  std::sort(players.begin(), players.end(), [](const PlayerInfo& a, const PlayerInfo& b) { return a.actor < b.actor; });
  UpdateMasterFlags();
  state = ClientState::InRoom;
  roomList.clear();
  Log(LogLevel::Info, "joined room " + roomName + " as actor " + std::to_string(localActor));
  if (owner.callbacks_.joinedRoom) owner.callbacks_.joinedRoom();
}

void Client::Impl::OnRpc() {
  std::int32_t sender = 0, viewId = 0;
  std::string_view method;
  Value args;
  reader.Int32(sender);
  reader.Int32(viewId);
  reader.String(method, 1024);
  reader.Val(args);
  if (!reader.Ok() || args.Type() != ValueType::Array) {
    Log(LogLevel::Warning, "dropped a malformed call");
    return;
  }
  CallInfo info{sender, viewId, method, false};
  auto it = handlers.find(std::string(method));
  if (it != handlers.end()) {
    std::shared_ptr<RpcHandler> handler = it->second;
    (*handler)(info, args.AsArray());
  } else if (owner.callbacks_.unhandledRpc) {
    owner.callbacks_.unhandledRpc(info, args.AsArray());
  } else {
    Log(LogLevel::Warning, "no handler for call " + std::string(method));
  }
}

void Client::Impl::OnInstantiated() {
  std::int32_t owner_ = 0, viewId = 0, group = 0;
  std::int64_t requestId = 0;
  std::string_view templateName;
  Value position, rotation, data;
  reader.Int32(owner_);
  reader.Int32(viewId);
  reader.Int(requestId);
  reader.String(templateName, 1024);
  reader.Val(position);
  reader.Val(rotation);
  reader.Int32(group);
  reader.Val(data);
  NetObject o;
  float p[3], r[4];
  if (!reader.Ok() || !ReadVec(position, p, 3) || !ReadVec(rotation, r, 4)) {
    Log(LogLevel::Warning, "dropped a malformed instantiation");
    return;
  }
  o.viewId = viewId;
  o.owner = owner_;
  o.requestId = requestId;
  o.templateName = std::string(templateName);
  o.position = {p[0], p[1], p[2]};
  o.rotation = {r[0], r[1], r[2], r[3]};
  o.group = group;
  o.data = std::move(data);
  o.isMine = owner_ == localActor;
  if (objects.size() >= kMaxObjects && !objects.count(viewId)) {
    Log(LogLevel::Warning, "dropped an instantiation past the object limit");
    return;
  }
  auto [it, inserted] = objects.insert_or_assign(viewId, std::move(o));
  if (owner.callbacks_.objectInstantiated) owner.callbacks_.objectInstantiated(it->second);
}

void Client::Impl::OnStream() {
  std::int32_t sender = 0;
  std::int64_t senderMs = 0;
  msgpack::object entries;
  if (!reader.Int32(sender) || !reader.Int(senderMs) || !reader.Next(entries) || entries.type != msgpack::type::ARRAY)
    return;
  const double now = NowMs();
  for (std::uint32_t i = 0; i < entries.via.array.size; ++i) {
    const msgpack::object& e = entries.via.array.ptr[i];
    if (e.type != msgpack::type::ARRAY || e.via.array.size < 8) continue;
    std::int32_t viewId = 0;
    if (!ObjectInt32(e.via.array.ptr[0], viewId)) continue;
    auto it = objects.find(viewId);
    if (it == objects.end() || it->second.owner != sender || it->second.isMine) continue;
    TransformState s;
    double d[7];
    bool ok = true;
    for (int k = 0; k < 7; ++k) ok = ok && ObjectFloat(e.via.array.ptr[k + 1], d[k]);
    if (!ok) continue;
    s.position = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
    s.rotation = {static_cast<float>(d[3]), static_cast<float>(d[4]), static_cast<float>(d[5]),
                  static_cast<float>(d[6])};
    if (e.via.array.size > 8 && e.via.array.ptr[8].type == msgpack::type::ARRAY) {
      const msgpack::object& anim = e.via.array.ptr[8];
      const std::uint32_t n = std::min<std::uint32_t>(anim.via.array.size, TransformState::kMaxAnim);
      for (std::uint32_t k = 0; k < n; ++k) {
        double a = 0;
        ObjectFloat(anim.via.array.ptr[k], a);
        s.anim[k] = static_cast<float>(a);
      }
      s.animCount = static_cast<std::uint8_t>(n);
    }
    remote[viewId].Push(senderMs, now, s);
  }
}

}  // namespace Service
