/*
 * Carries out what a session asks about lobbies and rooms: entering and leaving them, matchmaking,
 * and changing a room's properties, flags, master or membership. A handler takes its arguments
 * from the shared `reader`, checks them against the limits and the session's state, and answers a
 * failure with one `Refuse` before it changes anything. Joins and creations that succeed on this
 * node end in `EnterRoom`, and departures go through `LeaveRoom`. Results are built in the one
 * shared `writer`, so a message has to be sent before the next one is begun. With a cluster,
 * creation, random matching and joins of rooms not found here are handed to it.
 */
#include <algorithm>

#include "service/directory/RoomDirectory.h"
#include "service/server/Cluster.h"
#include "service/server/Names.h"
#include "service/server/ServerImpl.h"

namespace Service {

namespace {

// A hidden user id is written as an empty string, so the record keeps its three fields whatever
// the room publishes.
void WritePlayer(MessageWriter& w, const Session& s, bool publishUserId) {
  w.ArrayHeader(3).Int(s.actor).String(s.nickname).String(publishUserId ? s.userId : std::string());
}

}  // namespace

// Encodes the map into a temporary buffer just to measure it, so limits count encoded bytes, with
// headers and type marks, and not the number of keys. The cost grows with the map.
std::size_t EncodedSize(const ValueMap& props) {
  msgpack::sbuffer buffer;
  EncodeValue(Value(props), buffer);
  return buffer.size();
}

// On false the refusal has already been sent, so the caller just returns; `out` may then hold the
// rejected map and must not be used. `allowNil` is set where nil has a meaning: deleting a key in
// a property change, or expecting nothing of it in a random join. A new room has neither case.
bool Server::Impl::ReadProps(Session& s, Op op, ValueMap& out, bool allowNil) {
  msgpack::object o;
  if (!reader.Next(o)) {
    Refuse(s, op, reader.Error(), "properties");
    return false;
  }
  Value v;
  if (o.type != msgpack::type::MAP || !ToValue(o, v, reader.Limits().maxDepth)) {
    Refuse(s, op, ErrorCode::Malformed, "properties must be a map with string keys");
    return false;
  }
  out = v.AsMap();
  for (const auto& [key, value] : out) {
    if (key.size() > settings.maxNameLength || key.empty()) {
      Refuse(s, op, ErrorCode::StringTooLong, "property key");
      return false;
    }
    if (!allowNil && value.IsNil()) {
      Refuse(s, op, ErrorCode::InvalidArgument, "nil property");
      return false;
    }
  }
  return true;
}

// Harmless for a session in no lobby. `s.lobby` keeps its old name afterwards, so other code has
// to test `inLobby` before relying on it. The lobby may be erased here, which makes references to
// it taken earlier invalid.
void Server::Impl::RemoveFromLobby(Session& s) {
  if (!s.inLobby) return;
  s.inLobby = false;
  auto it = lobbies.find(s.lobby);
  if (it == lobbies.end()) return;
  auto& members = it->second.members;
  members.erase(std::remove(members.begin(), members.end(), &s), members.end());
  // An empty lobby holds nothing worth keeping: names are free to invent, so the table is bounded
  // by the lobbies in use (a rejoiner gets the list with its JoinedLobby anyway).
  if (members.empty()) lobbies.erase(it);
}

// Only sets a flag, which `PushRoomList` clears when it sends the list. A lobby nobody is in has
// no one to tell, and using `find` avoids creating an entry for it.
void Server::Impl::MarkLobbyDirty(const std::string& lobby) {
  auto it = lobbies.find(lobby);
  if (it != lobbies.end() && !it->second.members.empty()) it->second.dirty = true;
}

void Server::Impl::HandleJoinLobby(Session& s) {
  std::string_view name;
  if (!reader.String(name, settings.maxNameLength)) return Refuse(s, Op::JoinLobby, reader.Error(), "lobby name");
  if (!Ended(s, Op::JoinLobby)) return;
  if (s.room) return Refuse(s, Op::JoinLobby, ErrorCode::AlreadyInRoom, "");
  if (!lobbies.count(std::string(name))) {
    // Moving on from a lobby one was alone in frees that lobby.
    const auto current = s.inLobby ? lobbies.find(s.lobby) : lobbies.end();
    // With a limit of 10 and 10 lobbies in use, a session alone in its lobby may open a new one,
    // since 10 - 1 is below 10. If it shares its lobby, nothing is freed and it is refused.
    const bool freesOne = current != lobbies.end() && current->second.members.size() == 1;
    if (lobbies.size() - (freesOne ? 1 : 0) >= settings.maxLobbies)
      return Refuse(s, Op::JoinLobby, ErrorCode::TooManyLobbies, name);
  }
  // Has to come before `s.lobby` is overwritten, as the old lobby is found by that name. It also
  // keeps a session that rejoins its own lobby from being listed there twice.
  RemoveFromLobby(s);
  s.lobby = std::string(name);
  s.inLobby = true;
  Lobby& lobby = lobbies[s.lobby];
  lobby.members.push_back(&s);
  writer.Begin(Op::JoinedLobby).String(s.lobby);
  SendWriter(s);
  // `BuildRoomList` writes its pages through the same `writer`, so JoinedLobby must be sent before
  // this call.
  BuildRoomList(s.lobby);
  for (const std::string& page : roomListPages) SendRaw(s, page.data(), page.size());
}

void Server::Impl::HandleLeaveLobby(Session& s) {
  if (!Ended(s, Op::LeaveLobby)) return;
  if (!s.inLobby) return Refuse(s, Op::LeaveLobby, ErrorCode::NotInLobby, "");
  RemoveFromLobby(s);
  writer.Begin(Op::LeftLobby);
  SendWriter(s);
}

// The limits and the name are checked before a `Room` is allocated, so a refusal leaves nothing to
// undo. A capacity of 0 asks for the server's maximum.
void Server::Impl::HandleCreateRoom(Session& s) {
  constexpr Op op = Op::CreateRoom;
  std::string_view name;
  std::int32_t maxPlayers = 0;
  bool open = true, visible = true, publishUserId = false, cleanupOnLeave = true;
  reader.String(name, settings.maxNameLength);
  reader.Int32(maxPlayers);
  reader.Bool(open);
  reader.Bool(visible);
  reader.Bool(publishUserId);
  reader.Bool(cleanupOnLeave);
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "room options");
  ValueMap props;
  if (!ReadProps(s, op, props, false)) return;
  msgpack::object listed;
  if (!reader.Next(listed) || listed.type != msgpack::type::ARRAY)
    return Refuse(s, op, ErrorCode::Malformed, "lobby properties must be an array of strings");
  std::vector<std::string> lobbyProps;
  for (std::uint32_t i = 0; i < listed.via.array.size; ++i) {
    std::string_view key;
    if (!ObjectString(listed.via.array.ptr[i], key) || key.size() > settings.maxNameLength)
      return Refuse(s, op, ErrorCode::Malformed, "lobby property name");
    lobbyProps.emplace_back(key);
  }
  if (!Ended(s, op)) return;
  if (s.room) return Refuse(s, op, ErrorCode::AlreadyInRoom, "");
  if (maxPlayers < 0 || maxPlayers > settings.maxPlayersPerRoom)
    return Refuse(s, op, ErrorCode::TooManyPlayers, "capacity " + std::to_string(maxPlayers));
  // With a limit of 100, 98 rooms and 2 claims leave no place: without the claims, rooms still
  // waiting for their answer could push the total over the limit.
  if (rooms.size() + (cluster ? cluster->Claiming() : 0) >= settings.maxRooms)  // claims under way count
    return Refuse(s, op, ErrorCode::TooManyRooms, "");
  if (EncodedSize(props) > settings.maxRoomPropsBytes) return Refuse(s, op, ErrorCode::PropertiesTooLarge, "");
  if (ListedBytes(lobbyProps, props) > settings.maxListedPropsBytes)
    return Refuse(s, op, ErrorCode::PropertiesTooLarge, "listed properties");
  std::optional<std::string> cleanName = CleanName(name);
  // An empty name asks for a generated one. A name that only becomes empty by cleaning is refused
  // instead, so the client does not get a room under a name it never chose.
  if (!cleanName || (cleanName->empty() && !name.empty()))
    return Refuse(s, op, ErrorCode::InvalidArgument, "room name is not printable UTF-8");
  std::string roomName = std::move(*cleanName);
  if (roomName.empty()) {
    do roomName = NewUserId();
    while (rooms.count(roomName));
  }
  if (rooms.count(roomName)) return Refuse(s, op, ErrorCode::RoomNameTaken, roomName);
  if (s.directoryPending) return Refuse(s, op, ErrorCode::InvalidArgument, "a room operation is under way");
  auto room = std::make_unique<Room>();
  room->name = roomName;
  // Read now because `EnterRoom` takes the creator out of its lobby. The room stays tied to this
  // lobby for listing and matching.
  room->lobby = s.inLobby ? s.lobby : std::string();
  room->maxPlayers = maxPlayers == 0 ? settings.maxPlayersPerRoom : maxPlayers;
  room->open = open;
  room->visible = visible;
  room->publishUserId = publishUserId;
  room->cleanupOnLeave = cleanupOnLeave;
  room->props = std::move(props);
  room->lobbyProps = std::move(lobbyProps);
  // With a directory the code is claimed across nodes first; the answer comes later.
  if (cluster) return cluster->CreateRoom(s, std::move(room));
  AddRoom(s, std::move(room));
}

// The name must be free: `emplace` keeps an existing entry, so the new room would not be stored.
// `ref` stays valid across the move because only ownership changes hands, not the room's address.
void Server::Impl::AddRoom(Session& creator, std::unique_ptr<Room> room) {
  room->createdOrder = ++roomCounter;
  room->createdWallMs = Directory::RoomDirectory::WallMs();
  Room& ref = *room;
  const std::string name = room->name;
  rooms.emplace(name, std::move(room));
  Log(LogLevel::Debug, "room created: " + name);
  EnterRoom(creator, ref);
}

void Server::Impl::HandleJoinRoom(Session& s) {
  std::string_view name;
  if (!reader.String(name, settings.maxNameLength)) return Refuse(s, Op::JoinRoom, reader.Error(), "room name");
  if (!Ended(s, Op::JoinRoom)) return;
  // Looked up as created: without control characters.
  const std::optional<std::string> cleanName = CleanName(name);
  if (!cleanName) return Refuse(s, Op::JoinRoom, ErrorCode::InvalidArgument, "room name is not UTF-8");
  // `name` now points into `cleanName`, which therefore has to live until the end of the function.
  name = *cleanName;
  if (s.room) return Refuse(s, Op::JoinRoom, ErrorCode::AlreadyInRoom, "");
  if (s.directoryPending) return Refuse(s, Op::JoinRoom, ErrorCode::InvalidArgument, "a room operation is under way");
  auto it = rooms.find(std::string(name));
  if (it == rooms.end() && cluster) return cluster->JoinRoom(s, std::string(name));  // perhaps on another node
  if (it == rooms.end()) return Refuse(s, Op::JoinRoom, ErrorCode::RoomNotFound, name);
  Room& room = *it->second;
  if (!room.open) return Refuse(s, Op::JoinRoom, ErrorCode::RoomClosed, name);
  if (static_cast<int>(room.members.size()) >= room.maxPlayers)
    return Refuse(s, Op::JoinRoom, ErrorCode::RoomFull, name);
  EnterRoom(s, room);
}

void Server::Impl::HandleJoinRandom(Session& s) {
  constexpr Op op = Op::JoinRandom;
  ValueMap expected;
  if (!ReadProps(s, op, expected, true)) return;
  std::int32_t expectedMax = 0, mode = 0;
  reader.Int32(expectedMax);
  reader.Int32(mode);
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "");
  if (!Ended(s, op)) return;
  // Checked before the casts below, so only values from 0 to `Random` become a `MatchmakingMode`.
  if (mode < 0 || mode > static_cast<int>(MatchmakingMode::Random))
    return Refuse(s, op, ErrorCode::InvalidArgument, "mode");
  if (s.room) return Refuse(s, op, ErrorCode::AlreadyInRoom, "");
  if (s.directoryPending) return Refuse(s, op, ErrorCode::InvalidArgument, "a room operation is under way");
  if (cluster) return cluster->JoinRandom(s, expected, expectedMax, static_cast<MatchmakingMode>(mode));
  Room* chosen =
      FindRandomLocal(s.inLobby ? s.lobby : std::string(), expected, expectedMax, static_cast<MatchmakingMode>(mode));
  if (!chosen) return Refuse(s, op, ErrorCode::NoMatch, "");
  EnterRoom(s, *chosen);
}

// Collects the open, visible rooms of exactly this lobby that have a free place and match, then
// picks one by mode. An `expectedMax` of 0 accepts any capacity. An expected key the room lacks
// counts as a mismatch. Returns null when nothing fits.
Room* Server::Impl::FindRandomLocal(const std::string& lobby, const ValueMap& expected, int expectedMax,
                                    MatchmakingMode mode) {
  std::vector<Room*> candidates;
  for (auto& [name, room] : rooms) {
    if (room->lobby != lobby || !room->open || !room->visible) continue;
    if (static_cast<int>(room->members.size()) >= room->maxPlayers) continue;
    if (expectedMax != 0 && room->maxPlayers != expectedMax) continue;
    bool matches = true;
    for (const auto& [key, value] : expected) {
      if (value.IsNil()) continue;  // no expectation
      auto p = room->props.find(key);
      if (p == room->props.end() || !(p->second == value)) {
        matches = false;
        break;
      }
    }
    if (matches) candidates.push_back(room.get());
  }
  if (candidates.empty()) return nullptr;
  Room* chosen = nullptr;
  if (mode == MatchmakingMode::Random) {
    chosen = candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(rng)];
  } else {
    // Take rooms created in the order A, B, C with 2, 3 and 3 members. Fill mode picks B: it is
    // fuller than A and older than C. Serial mode picks A. As ties fall to `createdOrder`, the
    // order in which `rooms` is walked does not matter.
    const bool fill = mode == MatchmakingMode::FillRoom;
    // Fill mode: the fullest room first; ties (and serial mode) go to the oldest room.
    for (Room* room : candidates) {
      if (!chosen) {
        chosen = room;
        continue;
      }
      if (fill && room->members.size() != chosen->members.size()) {
        if (room->members.size() > chosen->members.size()) chosen = room;
      } else if (room->createdOrder < chosen->createdOrder) {
        chosen = room;
      }
    }
  }
  return chosen;
}

// Does not check `open` or the capacity; that is up to the caller. The newcomer gets the room's
// state first, then the cached history, and only then is its arrival announced.
void Server::Impl::EnterRoom(Session& s, Room& room) {
  RemoveFromLobby(s);
  s.room = &room;
  // Numbers rise and newcomers are appended, so `members` stays sorted by actor. `LeaveRoom`
  // relies on this when it picks a new master.
  s.actor = room.nextActor++;
  room.members.push_back(&s);
  if (room.master == 0) room.master = s.actor;

  writer.Begin(Op::JoinedRoom).String(room.name).Int(s.actor).Int(room.master).Int(room.maxPlayers);
  writer.Bool(room.open).Bool(room.visible).Val(Value(room.props));
  writer.ArrayHeader(static_cast<std::uint32_t>(room.members.size()));
  // A player's own user id is included even where the room hides the others'.
  for (const Session* member : room.members) WritePlayer(writer, *member, room.publishUserId || member == &s);
  SendWriter(s);
  // The room cache in sending order, before anything newer (everything is on one ordered channel).
  for (const CacheEntry& entry : room.cache) SendRaw(s, entry.bytes.data(), entry.bytes.size());

  writer.Begin(Op::PlayerEntered);
  writer.Int(s.actor).String(s.nickname).String(room.publishUserId ? s.userId : std::string());
  BroadcastWriter(room, &s);
  MarkLobbyDirty(room.lobby);
}

// Does nothing for a session in no room. The session is unlinked first, so the broadcasts below
// concern those who remain; its number is copied because `s.actor` is reset. `becomeInactive` is
// only passed on in PlayerLeft: the place is given up either way.
void Server::Impl::LeaveRoom(Session& s, bool becomeInactive, bool notifySelf) {
  Room* roomPtr = s.room;
  if (!roomPtr) return;
  Room& room = *roomPtr;
  const int actor = s.actor;
  room.members.erase(std::remove(room.members.begin(), room.members.end(), &s), room.members.end());
  s.room = nullptr;
  s.actor = 0;
  if (notifySelf) {
    writer.Begin(Op::LeftRoom);
    SendWriter(s);
  }
  if (room.members.empty()) {
    Log(LogLevel::Debug, "room closed: " + room.name);
    // Copied because the erase destroys the room, and with it the string behind `room.lobby`.
    // Nothing may use `room` after that.
    const std::string lobby = room.lobby;
    rooms.erase(room.name);
    MarkLobbyDirty(lobby);
    return;
  }
  if (room.cleanupOnLeave) {
    // The ids are gathered before any object is destroyed, so `room.objects` is not being walked
    // while `DestroyObject` runs. Sorting makes the order depend on the ids and not on the
    // container.
    std::vector<int> owned;
    for (const auto& [viewId, owner] : room.objects)
      if (owner == actor) owned.push_back(viewId);
    std::sort(owned.begin(), owned.end());
    for (int viewId : owned) DestroyObject(room, viewId);
    RemoveCacheOf(room, actor);
  }
  // Keyed state about the leaver (its colour, say) concerns nobody any more, whoever sent it.
  RemoveCacheAbout(room, actor);
  writer.Begin(Op::PlayerLeft).Int(actor).Bool(becomeInactive);
  BroadcastWriter(room, nullptr);
  // If 2 is master among 2, 5 and 7 and leaves, 5 is now at the front and takes over. The
  // departure is announced before the new master; when anyone else leaves, the master stays.
  if (room.master == actor) {
    room.master = room.members.front()->actor;  // the lowest remaining actor
    writer.Begin(Op::MasterChanged).Int(room.master);
    BroadcastWriter(room, nullptr);
  }
  MarkLobbyDirty(room.lobby);
}

void Server::Impl::HandleLeaveRoom(Session& s) {
  bool becomeInactive = false;
  if (!reader.Bool(becomeInactive)) return Refuse(s, Op::LeaveRoom, reader.Error(), "");
  if (!Ended(s, Op::LeaveRoom)) return;
  if (!s.room) return Refuse(s, Op::LeaveRoom, ErrorCode::NotInRoom, "");
  LeaveRoom(s, becomeInactive, true);
}

// Open to any member, not just the master. The changes are applied to a copy, so a refusal for
// size leaves the room's properties as they were.
void Server::Impl::HandleSetRoomProps(Session& s) {
  constexpr Op op = Op::SetRoomProps;
  ValueMap changes;
  if (!ReadProps(s, op, changes, true) || !Ended(s, op)) return;
  if (!s.room) return Refuse(s, op, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  ValueMap merged = room.props;
  bool listedChanged = false;
  for (const auto& [key, value] : changes) {
    // Nil deletes: {a:1, b:2} changed by {a:nil, c:3} becomes {b:2, c:3}. The broadcast carries
    // the changes with their nils, not the merged map, so receivers can delete too.
    if (value.IsNil())
      merged.erase(key);
    else
      merged.insert_or_assign(key, value);
    // True once a listed key is named, even if its value stays the same; other changes do not
    // cause a new lobby list.
    listedChanged |= std::find(room.lobbyProps.begin(), room.lobbyProps.end(), key) != room.lobbyProps.end();
  }
  if (EncodedSize(merged) > settings.maxRoomPropsBytes) return Refuse(s, op, ErrorCode::PropertiesTooLarge, "");
  if (listedChanged && ListedBytes(room.lobbyProps, merged) > settings.maxListedPropsBytes)
    return Refuse(s, op, ErrorCode::PropertiesTooLarge, "listed properties");
  room.props = std::move(merged);
  writer.Begin(Op::RoomPropsChanged).Int(s.actor).Val(Value(std::move(changes)));
  BroadcastWriter(room, nullptr);
  if (listedChanged) MarkLobbyDirty(room.lobby);
}

void Server::Impl::HandleSetRoomFlags(Session& s) {
  constexpr Op op = Op::SetRoomFlags;
  msgpack::object openObj, visibleObj;
  reader.Next(openObj);
  reader.Next(visibleObj);
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "");
  if (!Ended(s, op)) return;
  bool open = false, visible = false;
  const bool hasOpen = ObjectBool(openObj, open), hasVisible = ObjectBool(visibleObj, visible);
  // `ObjectBool` failing is fine for nil, which leaves that flag alone, and an error for any other
  // type. So nil and false hide the room but keep `open` as it was.
  if ((!hasOpen && openObj.type != msgpack::type::NIL) || (!hasVisible && visibleObj.type != msgpack::type::NIL))
    return Refuse(s, op, ErrorCode::Malformed, "flags are bool or nil");
  if (!s.room) return Refuse(s, op, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  if (hasOpen) room.open = open;
  // An invisible room is left out of the list and of random matching but can still be joined by
  // name; a closed one refuses both kinds of join.
  if (hasVisible) room.visible = visible;
  writer.Begin(Op::RoomFlagsChanged).Bool(room.open).Bool(room.visible);
  BroadcastWriter(room, nullptr);
  MarkLobbyDirty(room.lobby);
}

void Server::Impl::HandleSetNickname(Session& s) {
  std::string_view nickname;
  if (!reader.String(nickname, settings.maxNicknameLength))
    return Refuse(s, Op::SetNickname, reader.Error(), "nickname");
  if (!Ended(s, Op::SetNickname)) return;
  std::optional<std::string> clean = CleanName(nickname);
  if (!clean) return Refuse(s, Op::SetNickname, ErrorCode::InvalidArgument, "nickname is not UTF-8");
  s.nickname = std::move(*clean);
  // Outside a room there is nobody to tell: the stored name goes out with the next `EnterRoom`.
  if (!s.room) return;
  writer.Begin(Op::NicknameChanged).Int(s.actor).String(s.nickname);
  BroadcastWriter(*s.room, nullptr);
}

void Server::Impl::HandleSetMaster(Session& s) {
  std::int32_t actor = 0;
  if (!reader.Int32(actor)) return Refuse(s, Op::SetMaster, reader.Error(), "");
  if (!Ended(s, Op::SetMaster)) return;
  if (!s.room) return Refuse(s, Op::SetMaster, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  if (room.master != s.actor) return Refuse(s, Op::SetMaster, ErrorCode::NotMaster, "");
  if (!room.Member(actor)) return Refuse(s, Op::SetMaster, ErrorCode::PlayerNotFound, std::to_string(actor));
  // Naming the current master again succeeds without a broadcast.
  if (room.master == actor) return;
  room.master = actor;
  writer.Begin(Op::MasterChanged).Int(actor);
  BroadcastWriter(room, nullptr);
}

void Server::Impl::HandleCloseConnection(Session& s) {
  std::int32_t actor = 0;
  if (!reader.Int32(actor)) return Refuse(s, Op::CloseConnection, reader.Error(), "");
  if (!Ended(s, Op::CloseConnection)) return;
  if (!s.room) return Refuse(s, Op::CloseConnection, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  if (room.master != s.actor) return Refuse(s, Op::CloseConnection, ErrorCode::NotMaster, "");
  Session* target = room.Member(actor);
  if (!target) return Refuse(s, Op::CloseConnection, ErrorCode::PlayerNotFound, std::to_string(actor));
  Log(LogLevel::Info, "master " + s.nickname + " closed the connection of " + target->nickname);
  // The target can be the master itself, as its own number is not refused. Keep this the last
  // step, so that neither session is touched after the kick.
  Kick(*target, DisconnectCause::ClosedByMaster, true);
}

}  // namespace Service
