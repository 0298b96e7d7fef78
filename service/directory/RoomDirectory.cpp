/*
 * Turns typed directory calls into Redis commands, mostly server-side scripts run by hash, and
 * turns the replies back into records. Single script calls go through Script, which loads a script
 * on first use and once more if Redis no longer knows it; Heartbeat and UpsertRooms send pipelines
 * instead. Writers and searches build their keys with the same helpers, so an index entry and a
 * later query meet on the same string. A connection must be open first, as scripts answer
 * Unavailable without one.
 */
#include "service/directory/RoomDirectory.h"

#include <chrono>

#include "service/directory/DirectoryScripts.h"
#include "service/protocol/Codec.h"

namespace Service::Directory {

namespace {

// UpsertArgs subtracts this and the room queries add it back, so all nodes sharing a Redis need
// the same value. A room created at 1704067205000 is stored as 5000.
constexpr std::int64_t kEpoch2024Ms = 1704067200000;  // scores count from here to stay exact
// One day, renewed by each Heartbeat for the "noderooms" key. With the default ttlMs of 6000 that
// key far outlives the node's own entry.
constexpr std::int64_t kTrackTtlMs = 24 * 3600 * 1000;

// Two digits per byte, high half first: "a:" becomes "613a". The output can't contain the ':' that
// separates key parts. Looping over unsigned char keeps bytes above 0x7f from giving a negative
// index.
std::string Hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// The encoded bytes serve as stored value and as search term, so properties match only when their
// encodings are identical: the integer 1 and the float 1.0 differ.
std::string Blob(const Value& value) {
  msgpack::sbuffer buffer;
  EncodeValue(value, buffer);
  return std::string(buffer.data(), buffer.size());
}

// Numbers arrive as integer replies or as text. Empty, non-numeric or out-of-range text becomes 0,
// so a damaged field can't throw out of a query.
std::int64_t ToInt(const RedisReply& r) {
  if (r.kind == RedisReply::Kind::Integer) return r.integer;
  try {
    return r.text.empty() ? 0 : std::stoll(r.text);
  } catch (...) {
    return 0;
  }
}

// An empty, undecodable or non-map blob yields an empty map, so the room is still returned, only
// without properties.
ValueMap PropsFrom(const std::string& blob) {
  Value v;
  if (blob.empty() || !DecodeValue(blob.data(), blob.size(), v) || v.Type() != ValueType::Map) return {};
  return v.AsMap();
}

}  // namespace

std::string_view ToString(Status status) {
  switch (status) {
    case Status::Ok:
      return "Ok";
    case Status::NotFound:
      return "NotFound";
    case Status::Taken:
      return "Taken";
    case Status::Unavailable:
      return "Unavailable";
  }
  return "Unknown";
}

// Each script gets an empty slot in shas_; empty means not loaded yet, which is what Load tests.
RoomDirectory::RoomDirectory(DirectorySettings settings, std::string nodeId)
    : settings_(std::move(settings)), nodeId_(std::move(nodeId)), shas_(Scripts::kCount) {}

// Uses the system clock because the values are shared between machines; a steady clock's origin
// means nothing on another host.
std::int64_t RoomDirectory::WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool RoomDirectory::Connect() {
  for (auto& sha : shas_) sha.clear();  // a restarted Redis has forgotten them
  return redis_.Connect(settings_.host, settings_.port, settings_.timeoutMs);
}

// With the default prefix, kind "node" and rest "n1" give "stowaway:node:n1". The rest is appended
// as it is, so callers pass lobby names through Hex first.
std::string RoomDirectory::Key(std::string_view kind, std::string_view rest) const {
  std::string key = settings_.keyPrefix;
  key += kind;
  key += ':';
  key += rest;
  return key;
}

// Lobby "a", key "m" and the one-byte blob 0x01 give "stowaway:ix:61:6d:01" under the default
// prefix.
std::string RoomDirectory::IndexKey(const std::string& lobby, const std::string& key, const std::string& blob) const {
  // Outside text is hex in composite keys, so no lobby, key or value can forge another's key.
  return settings_.keyPrefix + "ix:" + Hex(lobby) + ":" + Hex(key) + ":" + Hex(blob);
}

// The index isn't range-checked and must be one of the Scripts constants. A failed load leaves the
// slot empty, so the next call tries again.
bool RoomDirectory::Load(int index) {
  std::string& sha = shas_[static_cast<std::size_t>(index)];
  if (!sha.empty()) return true;
  RedisReply loaded;
  if (!redis_.Command({"SCRIPT", "LOAD", Scripts::kAll[index]}, loaded) || loaded.kind != RedisReply::Kind::String)
    return false;
  sha = loaded.text;
  return true;
}

// Ok means only that the script ran without an error reply; callers still have to read its result
// from `out`. The "0" declares no keys, so key names travel as ordinary arguments.
Status RoomDirectory::Script(int index, const std::vector<std::string>& args, RedisReply& out) {
  if (!redis_.Connected()) return Status::Unavailable;
  // The second pass exists for a script Redis has dropped: the first clears the hash, the second
  // loads and runs it again. Another NOSCRIPT ends in Unavailable instead of looping.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Load(index)) return Status::Unavailable;
    std::string& sha = shas_[static_cast<std::size_t>(index)];
    // These are views into shas_ and `args`, so neither may change until Command has returned.
    std::vector<std::string_view> argv = {"EVALSHA", sha, "0"};
    for (const std::string& a : args) argv.push_back(a);
    if (!redis_.Command(argv, out)) return Status::Unavailable;
    if (out.IsError() && out.text.rfind("NOSCRIPT", 0) == 0) {
      sha.clear();
      continue;
    }
    return out.IsError() ? Status::Unavailable : Status::Ok;
  }
  return Status::Unavailable;
}

// HSET must precede PEXPIRE, which does nothing on a missing key. The node's hash expires when
// heartbeats stop, but its id stays in the "nodes" sorted set, whose members don't expire singly.
// PEXPIRE on an absent "noderooms" key is no error, so a node without rooms passes.
Status RoomDirectory::Heartbeat(const NodeInfo& self) {
  const std::string nodeKey = Key("node", nodeId_);
  const std::string ttl = std::to_string(settings_.ttlMs);
  const std::string now = std::to_string(WallMs());
  std::vector<std::vector<std::string>> commands = {
      {"HSET", nodeKey, "host", self.host, "port", std::to_string(self.port), "rooms", std::to_string(self.rooms),
       "peers", std::to_string(self.peers), "players", std::to_string(self.players), "started",
       std::to_string(self.startedMs), "heartbeat", now},
      {"PEXPIRE", nodeKey, ttl},
      {"ZADD", settings_.keyPrefix + "nodes", now, nodeId_},
      {"PEXPIRE", Key("noderooms", nodeId_), std::to_string(kTrackTtlMs)},
  };
  std::vector<RedisReply> replies;
  if (!redis_.Pipeline(commands, replies)) return Status::Unavailable;
  // One failed command makes the whole beat Unavailable although others may have taken effect;
  // repeating it is harmless, since every command just sets its value again.
  for (const auto& r : replies)
    if (r.IsError()) return Status::Unavailable;
  return Status::Ok;
}

// The node's hash is deleted before the sweep, so that the sweep no longer counts this node among
// the live ones.
Status RoomDirectory::Unregister() {
  RedisReply reply;
  if (!redis_.Command({"DEL", Key("node", nodeId_)}, reply)) return Status::Unavailable;
  // Sweeping now takes this node's remaining rooms out of every index at once.
  std::vector<NodeInfo> ignored;
  return ListNodes(ignored);
}

Status RoomDirectory::ListNodes(std::vector<NodeInfo>& out) {
  out.clear();
  RedisReply reply;
  if (Status s = Script(Scripts::kNodes, {settings_.keyPrefix}, reply); s != Status::Ok) return s;
  // The reply alternates a node id with a nested array of its fields; an id without its array is
  // dropped.
  for (std::size_t i = 0; i + 1 < reply.elements.size(); i += 2) {
    NodeInfo n;
    n.id = reply.elements[i].text;
    const auto& fields = reply.elements[i + 1].elements;
    // Fields are matched by the names Heartbeat writes, in whatever order they come. Unknown names
    // are skipped and absent ones keep the NodeInfo defaults.
    for (std::size_t f = 0; f + 1 < fields.size(); f += 2) {
      const std::string& k = fields[f].text;
      const RedisReply& v = fields[f + 1];
      if (k == "host") n.host = v.text;
      if (k == "port") n.port = static_cast<std::uint16_t>(ToInt(v));
      if (k == "rooms") n.rooms = ToInt(v);
      if (k == "peers") n.peers = ToInt(v);
      if (k == "players") n.players = ToInt(v);
      if (k == "started") n.startedMs = ToInt(v);
      if (k == "heartbeat") n.heartbeatMs = ToInt(v);
    }
    out.push_back(std::move(n));
  }
  return Status::Ok;
}

Status RoomDirectory::ClaimRoom(const std::string& name) {
  RedisReply reply;
  if (Status s = Script(Scripts::kClaim, {settings_.keyPrefix, nodeId_, name, std::to_string(settings_.ttlMs)}, reply);
      s != Status::Ok)
    return s;
  // The script's 1 means the claim is this node's; any other number is reported as Taken.
  return reply.integer == 1 ? Status::Ok : Status::Taken;
}

Status RoomDirectory::UpsertRoom(const RoomRecord& room) {
  RedisReply reply;
  if (Status s = Script(Scripts::kUpsert, UpsertArgs(room), reply); s != Status::Ok) return s;
  return reply.integer == 1 ? Status::Ok : Status::Taken;
}

// The return value speaks for the batch and `out` for each room. Filling `out` with Unavailable
// first gives every room a valid status on the early returns too. An empty batch is Ok even
// without a connection.
Status RoomDirectory::UpsertRooms(const std::vector<RoomRecord>& rooms, std::vector<Status>& out) {
  out.assign(rooms.size(), Status::Unavailable);
  if (rooms.empty()) return Status::Ok;
  if (!redis_.Connected() || !Load(Scripts::kUpsert)) return Status::Unavailable;
  std::vector<std::vector<std::string>> commands;
  for (const RoomRecord& r : rooms) {
    std::vector<std::string> c = {"EVALSHA", shas_[Scripts::kUpsert], "0"};
    for (auto& a : UpsertArgs(r)) c.push_back(std::move(a));
    commands.push_back(std::move(c));
  }
  std::vector<RedisReply> replies;
  if (!redis_.Pipeline(commands, replies)) return Status::Unavailable;
  // Relies on Pipeline giving one reply per command, in order, so that reply i belongs to room i.
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    if (replies[i].IsError() && replies[i].text.rfind("NOSCRIPT", 0) == 0) {
      shas_[Scripts::kUpsert].clear();  // Redis restarted between the load and the batch
      out[i] = UpsertRoom(rooms[i]);
      continue;
    }
    out[i] = replies[i].IsError() ? Status::Unavailable : replies[i].integer == 1 ? Status::Ok : Status::Taken;
  }
  return Status::Ok;
}

// The script reads these by position, so order and count must change together with it: thirteen
// fixed arguments, then three per property. Two listed properties make 13 + 6 = 19. A creation
// time before 2024 is stored as 0 and reads back as the start of 2024.
std::vector<std::string> RoomDirectory::UpsertArgs(const RoomRecord& room) const {
  std::vector<std::string> args = {settings_.keyPrefix,
                                   nodeId_,
                                   room.name,
                                   Hex(room.lobby),
                                   room.open ? "1" : "0",
                                   room.visible ? "1" : "0",
                                   std::to_string(room.players),
                                   std::to_string(room.maxPlayers),
                                   std::to_string(std::max<std::int64_t>(0, room.createdMs - kEpoch2024Ms)),
                                   std::to_string(settings_.ttlMs),
                                   Blob(Value(room.listedProps)),
                                   room.lobby,
                                   std::to_string(room.listedProps.size())};
  // The "p:" field name and the index key must be built just as FindOpenRooms builds them, or
  // searches would miss the room.
  for (const auto& [key, value] : room.listedProps) {
    const std::string blob = Blob(value);
    args.push_back("p:" + key);
    args.push_back(blob);
    args.push_back(IndexKey(room.lobby, key, blob));
  }
  return args;
}

// Works in batches: 1200 names make calls of 500, 500 and 200. If one fails, `out` keeps the
// results of the earlier batches and is shorter than `names`, so check the status before pairing
// them up.
Status RoomDirectory::RefreshRooms(const std::vector<std::string>& names, std::vector<Claim>& out) {
  out.clear();
  constexpr std::size_t kBatch = 500;  // keeps each script short, so Redis serves others between
  for (std::size_t start = 0; start < names.size(); start += kBatch) {
    std::vector<std::string> args = {settings_.keyPrefix, nodeId_, std::to_string(settings_.ttlMs)};
    for (std::size_t i = start; i < std::min(names.size(), start + kBatch); ++i) args.push_back(names[i]);
    RedisReply reply;
    if (Status s = Script(Scripts::kRefresh, args, reply); s != Status::Ok) return s;
    for (const auto& e : reply.elements)
      out.push_back(e.integer == 1 ? Claim::Held : e.integer == 0 ? Claim::Missing : Claim::Lost);
  }
  return Status::Ok;
}

// The script's result isn't examined, so Ok doesn't tell whether there was a claim to release.
Status RoomDirectory::ReleaseRoom(const std::string& name) {
  RedisReply reply;
  return Script(Scripts::kRelease, {settings_.keyPrefix, nodeId_, name}, reply);
}

Status RoomDirectory::Lookup(const std::string& name, RoomLocation& out) {
  RedisReply reply;
  if (Status s = Script(Scripts::kLookup, {settings_.keyPrefix, name}, reply); s != Status::Ok) return s;
  // Any reply but the three-part node, host and port counts as NotFound, and `out` is left
  // untouched.
  if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 3) return Status::NotFound;
  out.node = reply.elements[0].text;
  out.host = reply.elements[1].text;
  out.port = static_cast<std::uint16_t>(ToInt(reply.elements[2]));
  return Status::Ok;
}

// Chooses one sorted index for the script to walk and sends the expected properties along as
// checks on each candidate.
Status RoomDirectory::FindOpenRooms(const std::string& lobby, const ValueMap& expected, int expectedMaxPlayers,
                                    MatchmakingMode mode, std::size_t limit, std::vector<RoomRecord>& out) {
  out.clear();
  std::vector<std::pair<std::string, std::string>> checks;  // field, blob
  std::string walk;
  // A nil expectation matches anything and is skipped. The first non-nil property supplies the
  // index to walk, except in serial mode: for {a: nil, b: 2} that is the index of b = 2.
  for (const auto& [key, value] : expected) {
    if (value.IsNil()) continue;
    const std::string blob = Blob(value);
    if (walk.empty() && mode != MatchmakingMode::Serial) walk = IndexKey(lobby, key, blob);
    checks.emplace_back("p:" + key, blob);
  }
  // Serial mode needs creation order, so it walks the same key as ListRooms; the other modes fall
  // back to the lobby's "open" key when no property narrows the search.
  if (mode == MatchmakingMode::Serial)
    walk = Key("list", Hex(lobby));
  else if (walk.empty())
    walk = Key("open", Hex(lobby));
  std::vector<std::string> args = {settings_.keyPrefix,
                                   walk,
                                   mode == MatchmakingMode::FillRoom ? "rev" : "fwd",
                                   std::to_string(expectedMaxPlayers),
                                   std::to_string(limit),
                                   std::to_string(checks.size())};
  for (auto& [field, blob] : checks) {
    args.push_back(field);
    args.push_back(blob);
  }
  RedisReply reply;
  if (Status s = Script(Scripts::kFind, args, reply); s != Status::Ok) return s;
  const auto& e = reply.elements;
  // Eight elements make one room, in the script's order; an incomplete tail is ignored. The open
  // and visible flags aren't sent and keep their default of true, which fits what the search
  // returns.
  for (std::size_t i = 0; i + 8 <= e.size(); i += 8) {
    RoomRecord r;
    r.name = e[i].text;
    r.node = e[i + 1].text;
    r.host = e[i + 2].text;
    r.port = static_cast<std::uint16_t>(ToInt(e[i + 3]));
    r.players = static_cast<int>(ToInt(e[i + 4]));
    r.maxPlayers = static_cast<int>(ToInt(e[i + 5]));
    r.createdMs = ToInt(e[i + 6]) + kEpoch2024Ms;
    r.listedProps = PropsFrom(e[i + 7].text);
    r.lobby = lobby;
    out.push_back(std::move(r));
  }
  return Status::Ok;
}

Status RoomDirectory::ListRooms(const std::string& lobby, std::size_t limit, std::vector<RoomRecord>& out) {
  out.clear();
  RedisReply reply;
  if (Status s = Script(Scripts::kList, {settings_.keyPrefix, Key("list", Hex(lobby)), std::to_string(limit)}, reply);
      s != Status::Ok)
    return s;
  const auto& e = reply.elements;
  // Seven elements per room here: the open flag is included because closed rooms are listed too,
  // while host and port are absent and stay at their defaults.
  for (std::size_t i = 0; i + 7 <= e.size(); i += 7) {
    RoomRecord r;
    r.name = e[i].text;
    r.node = e[i + 1].text;
    r.players = static_cast<int>(ToInt(e[i + 2]));
    r.maxPlayers = static_cast<int>(ToInt(e[i + 3]));
    r.open = e[i + 4].text == "1";
    r.createdMs = ToInt(e[i + 5]) + kEpoch2024Ms;
    r.listedProps = PropsFrom(e[i + 6].text);
    r.lobby = lobby;
    out.push_back(std::move(r));
  }
  return Status::Ok;
}

}  // namespace Service::Directory
