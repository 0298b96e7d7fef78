/*
 * Relays what players in a room send each other: calls, events, object creation and removal, and
 * transform streams. A handler reads its fields through the shared reader and refuses bad input
 * before it touches the room. Relayed fields are passed on as the raw bytes received, behind the
 * sender's actor number, instead of being encoded again. The message is built in the shared
 * writer, which AddToCache and the sending calls then work from, so the order of those steps
 * matters.
 */
#include <algorithm>

#include "service/server/ServerImpl.h"

namespace Service {

namespace {

// The size is tested before the elements, and an empty array passes when minSize is 0, as for
// animation parameters.
bool IsNumberArray(const msgpack::object& o, std::uint32_t minSize, std::uint32_t maxSize) {
  if (o.type != msgpack::type::ARRAY || o.via.array.size < minSize || o.via.array.size > maxSize) return false;
  double d = 0;
  for (std::uint32_t i = 0; i < o.via.array.size; ++i)
    if (!ObjectFloat(o.via.array.ptr[i], d)) return false;
  return true;
}

constexpr std::uint32_t kMaxAnimParams = 16;

}  // namespace

// Call this only after noting where the relayed fields end, since it moves the reader on. True
// with `key` untouched means no key was sent; false means the refusal has already gone out and the
// caller just returns.
bool Server::Impl::ReadCacheKey(Session& s, Op op, bool cached, CacheKey& key) {
  // Optional, after the relayed fields: [name str, actor int32]. Messages without it stay valid.
  if (reader.AtEnd()) return true;
  msgpack::object o;
  std::string_view name;
  std::int32_t actor = 0;
  // The array size is tested before its two elements are read, and nothing may follow the key.
  if (!reader.Next(o) || o.type != msgpack::type::ARRAY || o.via.array.size != 2 ||
      !ObjectString(o.via.array.ptr[0], name) || !ObjectInt32(o.via.array.ptr[1], actor) || !reader.AtEnd()) {
    Refuse(s, op, ErrorCode::Malformed, "cache key");
    return false;
  }
  if (name.empty() || name.size() > settings.maxNameLength || actor < 0) {
    Refuse(s, op, ErrorCode::InvalidArgument, "cache key");
    return false;
  }
  if (!cached) {
    Refuse(s, op, ErrorCode::InvalidArgument, "cache key without caching");
    return false;
  }
  key.name = std::string(name);
  key.actor = actor;
  return true;
}

// Erases from room.objects, so a caller must not go on using an iterator to this entry or be
// looping over the map.
void Server::Impl::DestroyObject(Room& room, int viewId) {
  room.objects.erase(viewId);
  // The object and the buffered calls on its view no longer concern late joiners.
  RemoveCacheOfView(room, viewId);
  writer.Begin(Op::Destroyed).Int(viewId);
  BroadcastWriter(room, nullptr);
}

void Server::Impl::HandleRpc(Session& s) {
  constexpr Op op = Op::Rpc;
  std::int32_t target = 0, targetActor = 0, viewId = 0;
  std::string_view method;
  msgpack::object args;
  reader.Int32(target);
  reader.Int32(targetActor);
  // The relayed part starts after the target fields, so receivers get the view id, method and
  // arguments but not whom the call was aimed at.
  const std::size_t tail = reader.Offset();
  reader.Int32(viewId);
  reader.String(method, settings.maxNameLength);
  reader.Next(args);
  // The reads above are not checked one by one; this single test comes before any of their values
  // is used.
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "");
  if (args.type != msgpack::type::ARRAY) return Refuse(s, op, ErrorCode::Malformed, "arguments");
  // Taken before ReadCacheKey advances the reader; taken later, the span would include the key.
  const std::size_t tailEnd = reader.Offset();
  const bool buffered =
      target == static_cast<int>(RpcTarget::AllBuffered) || target == static_cast<int>(RpcTarget::AllBufferedViaServer);
  CacheKey key;
  if (!ReadCacheKey(s, op, buffered, key)) return;
  if (!s.room) return Refuse(s, op, ErrorCode::NotInRoom, "");
  if (viewId <= 0 || method.empty()) return Refuse(s, op, ErrorCode::InvalidArgument, "view id or method");
  Room& room = *s.room;
  // Stamped with the sender; the relayed fields go on as they came (the key stays here).
  const char* relayed = reader.Data() + tail;
  const std::size_t relayedSize = tailEnd - tail;
  writer.Begin(Op::RpcCall).Int(s.actor).Raw(relayed, relayedSize);
  switch (static_cast<RpcTarget>(target)) {
    // Both skip the sender, so the server does not echo an All call back. AllBufferedViaServer is
    // the target that includes the sender.
    case RpcTarget::All:
    case RpcTarget::Others:
      BroadcastWriter(room, &s);
      break;
    case RpcTarget::AllBuffered:
      // A full cache refuses only the buffering: the call still goes out to the players present.
      // The message is built again afterwards because a refusal may have replaced what the writer
      // held.
      if (!AddToCache(room, CacheKind::Rpc, s.actor, viewId, std::move(key)))
        Refuse(s, op, ErrorCode::CacheFull, method);
      writer.Begin(Op::RpcCall).Int(s.actor).Raw(relayed, relayedSize);
      BroadcastWriter(room, &s);
      break;
    case RpcTarget::AllBufferedViaServer:
      if (!AddToCache(room, CacheKind::Rpc, s.actor, viewId, std::move(key)))
        Refuse(s, op, ErrorCode::CacheFull, method);
      writer.Begin(Op::RpcCall).Int(s.actor).Raw(relayed, relayedSize);
      BroadcastWriter(room, nullptr);
      break;
    case RpcTarget::MasterClient:
      // With no master to be found the call is dropped without a refusal, unlike the Player target
      // below.
      if (Session* master = room.Member(room.master)) SendWriter(*master);
      break;
    case RpcTarget::Player:
      if (Session* one = room.Member(targetActor))
        SendWriter(*one);
      else
        Refuse(s, op, ErrorCode::PlayerNotFound, std::to_string(targetActor));
      break;
    default:
      Refuse(s, op, ErrorCode::InvalidArgument, "target");
      break;
  }
}

void Server::Impl::HandleRaiseEvent(Session& s) {
  constexpr Op op = Op::RaiseEvent;
  std::int32_t receivers = 0, caching = 0, code = 0;
  msgpack::object data;
  reader.Int32(receivers);
  reader.Int32(caching);
  const std::size_t tail = reader.Offset();
  reader.Int32(code);
  reader.Next(data);
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "");
  const std::size_t tailEnd = reader.Offset();
  // These ranges also cover the casts further down: receivers 0 to 2 are the values the last
  // switch handles, which is why it has no default.
  if (code < 0 || code > 255 || receivers < 0 || receivers > 2 || caching < 0 || caching > 1)
    return Refuse(s, op, ErrorCode::InvalidArgument, "code, receivers or caching");
  const bool cached = static_cast<EventCaching>(caching) == EventCaching::AddToRoomCache;
  CacheKey key;
  if (!ReadCacheKey(s, op, cached, key)) return;
  if (!s.room) return Refuse(s, op, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  const char* relayed = reader.Data() + tail;
  const std::size_t relayedSize = tailEnd - tail;
  writer.Begin(Op::Event).Int(s.actor).Raw(relayed, relayedSize);
  // View id 0 ties the event to no object; ids made by HandleInstantiate end in counter + 1. When
  // the cache is full the event is still delivered live, from a rebuilt message.
  if (cached && !AddToCache(room, CacheKind::Event, s.actor, 0, std::move(key))) {
    Refuse(s, op, ErrorCode::CacheFull, std::to_string(code));
    writer.Begin(Op::Event).Int(s.actor).Raw(relayed, relayedSize);
  }
  switch (static_cast<EventReceivers>(receivers)) {
    case EventReceivers::Others:
      BroadcastWriter(room, &s);
      break;
    case EventReceivers::All:
      BroadcastWriter(room, nullptr);
      break;
    case EventReceivers::MasterClient:
      if (Session* master = room.Member(room.master)) SendWriter(*master);
      break;
  }
}

void Server::Impl::HandleInstantiate(Session& s) {
  constexpr Op op = Op::Instantiate;
  const std::size_t tail = reader.Offset();
  std::int64_t requestId = 0;
  std::string_view templateName;
  msgpack::object position, rotation, data;
  std::int32_t group = 0;
  reader.Int(requestId);
  reader.String(templateName, settings.maxNameLength);
  reader.Next(position);
  reader.Next(rotation);
  reader.Int32(group);
  reader.Next(data);
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "");
  if (!reader.AtEnd() || !IsNumberArray(position, 3, 3) || !IsNumberArray(rotation, 4, 4))
    return Refuse(s, op, ErrorCode::Malformed, "position or rotation");
  if (templateName.empty()) return Refuse(s, op, ErrorCode::InvalidArgument, "template name");
  if (!s.room) return Refuse(s, op, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  // Starts at 0 on the actor's first object. DestroyObject does not lower it, so destroying an
  // object does not free its id for reuse.
  int& counter = room.objectCounters[s.actor];
  // Keeps counter + 1 below kViewIdsPerActor, so an id cannot run into the next actor's block.
  // Were the block 1000, actor 2 would get 2001 to 2999.
  if (counter >= kViewIdsPerActor - 1 || room.objects.size() >= settings.maxObjectsPerRoom)
    return Refuse(s, op, ErrorCode::TooManyObjects, std::string(templateName));
  const int viewId = s.actor * kViewIdsPerActor + counter + 1;
  writer.Begin(Op::Instantiated).Int(s.actor).Int(viewId).Raw(reader.Data() + tail, reader.Size() - tail);
  // Cached before anything is recorded: if the cache is full, no id is used up and no object is
  // left in the room.
  if (!AddToCache(room, CacheKind::Object, s.actor, viewId))
    return Refuse(s, op, ErrorCode::CacheFull, std::string(templateName));
  ++counter;
  room.objects[viewId] = s.actor;
  // The sender is included, which is how it learns the view id chosen here.
  BroadcastWriter(room, nullptr);
}

void Server::Impl::HandleDestroy(Session& s) {
  std::int32_t viewId = 0;
  if (!reader.Int32(viewId)) return Refuse(s, Op::Destroy, reader.Error(), "");
  if (!Ended(s, Op::Destroy)) return;
  if (!s.room) return Refuse(s, Op::Destroy, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  auto it = room.objects.find(viewId);
  if (it == room.objects.end()) return Refuse(s, Op::Destroy, ErrorCode::ObjectNotFound, std::to_string(viewId));
  // The owner may destroy its object, and the room's master may destroy anyone's.
  if (it->second != s.actor && room.master != s.actor)
    return Refuse(s, Op::Destroy, ErrorCode::NotOwner, std::to_string(viewId));
  DestroyObject(room, viewId);
}

void Server::Impl::HandleDestroyPlayerObjects(Session& s) {
  std::int32_t actor = 0;
  if (!reader.Int32(actor)) return Refuse(s, Op::DestroyPlayerObjects, reader.Error(), "");
  if (!Ended(s, Op::DestroyPlayerObjects)) return;
  if (!s.room) return Refuse(s, Op::DestroyPlayerObjects, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  if (actor != s.actor && room.master != s.actor) return Refuse(s, Op::DestroyPlayerObjects, ErrorCode::NotMaster, "");
  // Ids are collected first because DestroyObject erases from the map this loop walks. Sorting
  // sends the removals in ascending id order, and an actor without objects causes no message.
  std::vector<int> owned;
  for (const auto& [viewId, owner] : room.objects)
    if (owner == actor) owned.push_back(viewId);
  std::sort(owned.begin(), owned.end());
  for (int viewId : owned) DestroyObject(room, viewId);
}

void Server::Impl::HandleStream(Session& s) {
  constexpr Op op = Op::Stream;
  const std::size_t tail = reader.Offset();
  std::int64_t time = 0;
  msgpack::object entries;
  reader.Int(time);
  reader.Next(entries);
  if (!reader.Ok()) return Refuse(s, op, reader.Error(), "");
  if (!reader.AtEnd() || entries.type != msgpack::type::ARRAY) return Refuse(s, op, ErrorCode::Malformed, "entries");
  if (entries.via.array.size > settings.maxStreamEntries) return Refuse(s, op, ErrorCode::InvalidArgument, "entries");
  if (!s.room) return Refuse(s, op, ErrorCode::NotInRoom, "");
  Room& room = *s.room;
  // Every entry is checked before anything is sent, so one bad entry refuses the whole message and
  // receivers never get part of it.
  for (std::uint32_t i = 0; i < entries.via.array.size; ++i) {
    const msgpack::object& e = entries.via.array.ptr[i];
    // Eight elements are the view id and seven transform numbers; a ninth, if present, holds the
    // animation parameters.
    if (e.type != msgpack::type::ARRAY || e.via.array.size < 8 || e.via.array.size > 9)
      return Refuse(s, op, ErrorCode::Malformed, "entry");
    std::int32_t viewId = 0;
    double d = 0;
    if (!ObjectInt32(e.via.array.ptr[0], viewId)) return Refuse(s, op, ErrorCode::Malformed, "view id");
    for (std::uint32_t k = 1; k < 8; ++k)
      if (!ObjectFloat(e.via.array.ptr[k], d)) return Refuse(s, op, ErrorCode::Malformed, "transform");
    if (e.via.array.size == 9 && !IsNumberArray(e.via.array.ptr[8], 0, kMaxAnimParams))
      return Refuse(s, op, ErrorCode::Malformed, "animation parameters");
    // Stricter than destroying: even the master cannot stream another actor's object. An id that
    // is not in the room gets the same NotOwner answer.
    auto it = room.objects.find(viewId);
    if (it == room.objects.end() || it->second != s.actor)
      return Refuse(s, op, ErrorCode::NotOwner, std::to_string(viewId));
  }
  // AtEnd held above, so the bytes from `tail` to the end are exactly the time and the checked
  // entries. Nothing is cached.
  writer.Begin(Op::StreamData).Int(s.actor).Raw(reader.Data() + tail, reader.Size() - tail);
  BroadcastWriter(room, &s, kStreamChannel);
}

}  // namespace Service
