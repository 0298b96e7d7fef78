// Handling of the server's connection, lobby and room messages: one handler per message, picked
// from one table. A handler returns false for a malformed message, which is logged and dropped.
#include <algorithm>

#include "service/client/ClientImpl.h"
#include "service/protocol/Limits.h"

namespace Service {

namespace {

// Expects an array of actor, nickname and user id. Nothing is written to p on failure; isLocal and
// isMaster are left to the caller, which knows the room.
bool ReadPlayer(const Value& v, PlayerInfo& p) {
  std::int32_t actor = 0;
  if (v.Size() != 3 || !v[0].TryGetInt32(actor)) return false;
  p.actor = actor;
  p.nickname = v[1].AsString();
  p.userId = v[2].AsString();
  return true;
}

// A handler takes no arguments: it reads its fields from the shared reader, which OnMessage has
// already moved past the operation code.
struct MessageHandler {
  Op op;
  bool roomOnly;  // ignored outside a room: late traffic of a room this client has left
  bool (Client::Impl::*handle)();
};

// A new message needs a row here, or it is logged as unexpected and dropped. JoinedRoom, LeftRoom
// and Redirect must not be room-only, because they arrive while the client is Joining or Leaving;
// their handlers look at the state themselves.
constexpr MessageHandler kHandlers[] = {
    {Op::Welcome, false, &Client::Impl::OnWelcome},
    {Op::Pong, false, &Client::Impl::OnPong},
    {Op::Error, false, &Client::Impl::OnError},
    {Op::JoinedLobby, false, &Client::Impl::OnJoinedLobby},
    {Op::LeftLobby, false, &Client::Impl::OnLeftLobby},
    {Op::RoomList, false, &Client::Impl::OnRoomList},
    {Op::JoinedRoom, false, &Client::Impl::OnJoinedRoom},
    {Op::LeftRoom, false, &Client::Impl::OnLeftRoom},
    {Op::PlayerEntered, true, &Client::Impl::OnPlayerEntered},
    {Op::PlayerLeft, true, &Client::Impl::OnPlayerLeft},
    {Op::MasterChanged, true, &Client::Impl::OnMasterChanged},
    {Op::RoomPropsChanged, true, &Client::Impl::OnRoomPropsChanged},
    {Op::RoomFlagsChanged, true, &Client::Impl::OnRoomFlagsChanged},
    {Op::NicknameChanged, true, &Client::Impl::OnNicknameChanged},
    {Op::RpcCall, true, &Client::Impl::OnRpc},
    {Op::Event, true, &Client::Impl::OnEvent},
    {Op::Instantiated, true, &Client::Impl::OnInstantiated},
    {Op::Destroyed, true, &Client::Impl::OnDestroyed},
    {Op::StreamData, true, &Client::Impl::OnStream},
    {Op::Redirect, false, &Client::Impl::OnRedirect},
};

const MessageHandler* HandlerOf(Op op) {
  for (const MessageHandler& handler : kHandlers)
    if (handler.op == op) return &handler;
  return nullptr;
}

}  // namespace

// The handlers return false before they change any client state, so a malformed message is dropped
// whole. Keep to that order in new ones: read and check everything first, then apply.
void Client::Impl::OnMessage(const char* data, std::size_t size) {
  reader.Reset(data, size);
  Op op{};
  if (!reader.ReadOp(op)) {
    Log(LogLevel::Warning, "dropped a message without operation code");
    return;
  }
  const MessageHandler* handler = HandlerOf(op);
  if (handler == nullptr) {
    Log(LogLevel::Warning, "dropped an unexpected " + std::string(ToString(op)) + " message");
    return;
  }
  // Dropped without a log entry, since such messages are normal between LeaveRoom and the server's
  // answer.
  if (handler->roomOnly && state != ClientState::InRoom) return;
  if (!(this->*handler->handle)())
    Log(LogLevel::Warning, "dropped a malformed " + std::string(ToString(op)) + " message");
}

// Answers two kinds of hello: that of a fresh connection, and that sent to a new node while
// following a redirect.
bool Client::Impl::OnWelcome() {
  std::string_view id;
  std::int64_t maxBytes = 0;
  if (!reader.String(id, Wire::kMaxUserIdLength) || !reader.Int(maxBytes)) return false;
  userId = std::string(id);
  // Zero or a negative size keeps the limit already set.
  if (maxBytes > 0) settings.maxMessageBytes = static_cast<std::size_t>(maxBytes);
  // Must come before the state changes: a redirected join has to stay Joining for OnJoinedRoom or
  // OnError to finish it, and the connected callback must not fire again.
  if (EndRedirect()) return true;
  state = ClientState::Ready;
  if (options.nickname != helloNickname) {  // changed while the hello was on its way
    writer.Begin(Op::SetNickname).String(options.nickname);
    Send();
  }
  Log(LogLevel::Info, "connected as " + userId);
  if (owner.callbacks_.connected) owner.callbacks_.connected();
  return true;
}

// Nothing is read from the answer, but without this handler each pong would be logged as
// unexpected.
bool Client::Impl::OnPong() {
  return true;
}

// Takes back the state the refused request had set, then calls the specific callback if there is
// one, then operationFailed for every operation, including those that only reach the default case.
bool Client::Impl::OnError() {
  std::int32_t op = 0, code = 0;
  std::string_view text;
  if (!reader.Int32(op) || !reader.Int32(code) || !reader.String(text, Wire::kMaxErrorTextLength)) return false;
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
      // Only a request still pending is taken back, so a late refusal cannot pull the client out
      // of a state it has since reached.
      if (state == ClientState::JoiningLobby) state = ClientState::Ready;
      break;
    case Op::CreateRoom:
    case Op::JoinRoom:
    case Op::JoinRandom:
      // A join tried from the lobby returns to InLobby, one refused after a redirect to Ready.
      // This precedes the callbacks so that joinRandomFailed, for instance, can call CreateRoom
      // right away and pass CanEnterRoom.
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
  // The state may have moved again by now if the callback above started a new operation.
  if (cb.operationFailed) cb.operationFailed(failed, error, message);
  return true;
}

// An answer that no longer fits the state is ignored but returns true, because the message itself
// is well formed.
bool Client::Impl::OnJoinedLobby() {
  if (state != ClientState::JoiningLobby) return true;
  state = ClientState::InLobby;
  if (owner.callbacks_.joinedLobby) owner.callbacks_.joinedLobby();
  return true;
}

bool Client::Impl::OnLeftLobby() {
  if (state != ClientState::InLobby) return true;
  state = ClientState::Ready;
  roomList.clear();
  if (owner.callbacks_.leftLobby) owner.callbacks_.leftLobby();
  return true;
}

// Pages are collected in pendingRoomList, so RoomList() never shows half a list. With three pages,
// pendingRoomPage holds the next one expected: 1 after page 0, 2 after page 1, and page 2
// completes the list.
bool Client::Impl::OnRoomList() {
  Value list;
  if (!reader.Val(list) || list.Type() != ValueType::Array) return false;
  // A long list comes in pages, back to back; it is shown once the last one is in.
  std::int64_t page = 0, pages = 1;
  // A message that ends after the list counts as page 0 of 1 and is shown at once.
  if (!reader.AtEnd() && (!reader.Int(page) || !reader.Int(pages))) return false;
  if (pages < 1 || page < 0 || page >= pages) return false;
  // The first page starts over, whatever was left of an unfinished list.
  if (page == 0) {
    pendingRoomList.clear();
    pendingRoomPage = 0;
  } else if (page != pendingRoomPage) {
    pendingRoomList.clear();  // a page went missing: wait for the next whole list
    // No valid page equals -1, so the remaining pages are ignored until a page 0 arrives.
    pendingRoomPage = -1;
    return true;
  }
  ++pendingRoomPage;
  for (const Value& entry : list.AsArray()) {
    // Entries past the limit are dropped, but the list is still completed and shown.
    if (pendingRoomList.size() >= kMaxRoomList) break;
    if (entry.Size() != 5) continue;
    RoomInfo info;
    info.name = entry[0].AsString();
    info.playerCount = static_cast<int>(entry[1].AsInt());
    info.maxPlayers = static_cast<int>(entry[2].AsInt());
    info.isOpen = entry[3].AsBool(true);
    info.props = entry[4].AsMap();
    pendingRoomList.push_back(std::move(info));
  }
  // Of three pages, 0 and 1 return here, and 2 goes on since 2 + 1 is not below 3.
  if (page + 1 < pages) return true;
  roomList.swap(pendingRoomList);
  pendingRoomList.clear();
  pendingRoomPage = -1;
  if (owner.callbacks_.roomListUpdated) owner.callbacks_.roomListUpdated(roomList);
  return true;
}

// All fields are read first and checked once through Ok(), so nothing of the current room is
// touched if one is bad. This also completes a join that was redirected.
bool Client::Impl::OnJoinedRoom() {
  std::string_view name;
  std::int32_t actor = 0, master = 0, maxPlayers = 0;
  bool open = true, visible = true;
  Value props, list;
  reader.String(name, Wire::kMaxNameLength);
  reader.Int32(actor);
  reader.Int32(master);
  reader.Int32(maxPlayers);
  reader.Bool(open);
  reader.Bool(visible);
  reader.Val(props);
  reader.Val(list);
  if (!reader.Ok() || props.Type() != ValueType::Map || list.Type() != ValueType::Array) return false;
  // Only logged: the client still enters the room, following the server.
  if (state != ClientState::Joining) Log(LogLevel::Warning, "joined a room without asking");
  // Must precede the assignments below, or it would wipe the new room's values.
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
    // The list may leave user ids empty, but one's own is known from the welcome.
    if (p.isLocal) p.userId = userId;
    players.push_back(std::move(p));
  }
  // OnPlayerEntered searches this list with lower_bound, which needs it sorted by actor.
  std::sort(players.begin(), players.end(), [](const PlayerInfo& a, const PlayerInfo& b) { return a.actor < b.actor; });
  UpdateMasterFlags();
  // Set before the callback, so that joinedRoom can already use calls that require a room.
  state = ClientState::InRoom;
  roomList.clear();
  Log(LogLevel::Info, "joined room " + roomName + " as actor " + std::to_string(localActor));
  if (owner.callbacks_.joinedRoom) owner.callbacks_.joinedRoom();
  return true;
}

// InRoom is accepted too, so the server can end a stay this client did not ask to leave. The
// client ends up Ready even if it had joined from the lobby.
bool Client::Impl::OnLeftRoom() {
  if (state != ClientState::Leaving && state != ClientState::InRoom) return true;
  ResetRoom();
  state = ClientState::Ready;
  if (owner.callbacks_.leftRoom) owner.callbacks_.leftRoom();
  return true;
}

bool Client::Impl::OnPlayerEntered() {
  Value actor, nickname, id;
  reader.Val(actor);
  reader.Val(nickname);
  reader.Val(id);
  PlayerInfo p;
  // Packs the three separate fields into an array so that they pass the same checks as an entry of
  // the JoinedRoom list.
  if (!reader.Ok() || !ReadPlayer(Value(ValueArray{actor, nickname, id}), p)) return false;
  // A player already listed, or one past the limit, is ignored without a callback.
  if (Player(p.actor) || players.size() >= kMaxPlayers) return true;
  p.isMaster = p.actor == masterActor;
  // Keeps the list sorted: with actors 1 and 4 present, 3 is inserted before 4.
  auto at = std::lower_bound(players.begin(), players.end(), p.actor,
                             [](const PlayerInfo& a, int actorNumber) { return a.actor < actorNumber; });
  players.insert(at, p);
  if (owner.callbacks_.playerEntered) owner.callbacks_.playerEntered(p);
  return true;
}

// The inactive flag is read as part of the format but not passed on. The master is not replaced
// here; that is left to OnMasterChanged.
bool Client::Impl::OnPlayerLeft() {
  std::int32_t actor = 0;
  bool inactive = false;
  if (!reader.Int32(actor) || !reader.Bool(inactive)) return false;
  auto it = std::find_if(players.begin(), players.end(), [&](const PlayerInfo& p) { return p.actor == actor; });
  if (it == players.end()) return true;
  // A copy, because erase invalidates the element, and the callback should see the list without
  // this player.
  const PlayerInfo left = *it;
  players.erase(it);
  if (owner.callbacks_.playerLeft) owner.callbacks_.playerLeft(left);
  return true;
}

bool Client::Impl::OnMasterChanged() {
  std::int32_t actor = 0;
  if (!reader.Int32(actor)) return false;
  // Stored even if the actor is not listed yet; OnPlayerEntered then sets isMaster when that
  // player arrives.
  masterActor = actor;
  UpdateMasterFlags();
  if (const PlayerInfo* p = Player(actor); p && owner.callbacks_.masterClientSwitched)
    owner.callbacks_.masterClientSwitched(*p);
  return true;
}

// Merges a partial change: {a: 1, b: 2} with {b: nil, c: 3} becomes {a: 1, c: 3}. The callback
// gets the change itself, nil values included, so it can see what was removed.
bool Client::Impl::OnRoomPropsChanged() {
  std::int32_t sender = 0;
  Value changes;
  if (!reader.Int32(sender) || !reader.Val(changes) || changes.Type() != ValueType::Map) return false;
  for (const auto& [key, value] : changes.AsMap()) {
    if (value.IsNil())
      roomProps.erase(key);
    else
      roomProps.insert_or_assign(key, value);
  }
  if (owner.callbacks_.roomPropertiesChanged) owner.callbacks_.roomPropertiesChanged(changes.AsMap());
  return true;
}

// Both flags arrive, unlike in the request, so both are overwritten.
bool Client::Impl::OnRoomFlagsChanged() {
  bool open = true, visible = true;
  if (!reader.Bool(open) || !reader.Bool(visible)) return false;
  roomOpen = open;
  roomVisible = visible;
  if (owner.callbacks_.roomFlagsChanged) owner.callbacks_.roomFlagsChanged(open, visible);
  return true;
}

// Updates the player list only. Client::Nickname() reads the options, which this does not touch.
bool Client::Impl::OnNicknameChanged() {
  std::int32_t actor = 0;
  std::string_view nickname;
  if (!reader.Int32(actor) || !reader.String(nickname, Wire::kMaxNameLength)) return false;
  PlayerInfo* p = Player(actor);
  if (!p) return true;
  p->nickname = std::string(nickname);
  if (owner.callbacks_.nicknameChanged) owner.callbacks_.nicknameChanged(*p);
  return true;
}

}  // namespace Service
