#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "service/directory/RedisClient.h"
#include "service/protocol/Protocol.h"
#include "service/protocol/Value.h"

// The room directory several server nodes share in Redis: which node holds which room code, which
// nodes are alive, and the open rooms of each lobby indexed by fill and listed properties.
// docs/scaling.md describes the keys.
namespace Service::Directory {

struct DirectorySettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 6379;
  std::string keyPrefix = "stowaway:";  // several clusters may share one Redis
  std::uint32_t ttlMs = 6000;           // node heartbeat and room claims expire after this
  std::uint32_t timeoutMs = 300;        // connect and command timeout
};

enum class Status : std::uint8_t {
  Ok,
  NotFound,     // no such room (or its node is gone)
  Taken,        // another node holds the code
  Unavailable,  // Redis cannot be reached
};
std::string_view ToString(Status status);

struct NodeInfo {
  std::string id;
  std::string host;  // where clients reach the node
  std::uint16_t port = 0;
  std::int64_t rooms = 0;
  std::int64_t peers = 0;
  std::int64_t players = 0;
  std::int64_t startedMs = 0;    // wall clock, ms since the Unix epoch
  std::int64_t heartbeatMs = 0;  // wall clock of the last heartbeat
};

// What the directory knows of one room.
struct RoomRecord {
  std::string name;
  std::string node;
  std::string lobby;
  int players = 0;
  int maxPlayers = 0;
  bool open = true;
  bool visible = true;
  std::int64_t createdMs = 0;  // wall clock, ms since the Unix epoch
  ValueMap listedProps;        // the properties shown in the lobby (and matched across nodes)
  // Filled in by lookups: where the holding node is reached.
  std::string host;
  std::uint16_t port = 0;
};

struct RoomLocation {
  std::string node;
  std::string host;
  std::uint16_t port = 0;
};

// Refresh outcome per room.
enum class Claim : std::int8_t { Lost = -1, Missing = 0, Held = 1 };

// One node's view of the directory. Blocking; used from one thread (DirectoryWorker runs it).
class RoomDirectory {
 public:
  RoomDirectory(DirectorySettings settings, std::string nodeId);

  bool Connect();  // (re)connects; false when Redis cannot be reached
  bool Connected() const { return redis_.Connected(); }
  const std::string& LastError() const { return redis_.LastError(); }
  const std::string& NodeId() const { return nodeId_; }
  const DirectorySettings& Settings() const { return settings_; }

  // Nodes
  Status Heartbeat(const NodeInfo& self);        // registers or refreshes this node under the TTL
  Status Unregister();                           // a clean stop: the node and its rooms leave at once
  Status ListNodes(std::vector<NodeInfo>& out);  // live nodes; sweeps the rooms of dead ones

  // Rooms held by this node
  Status ClaimRoom(const std::string& name);  // SET NX with the TTL; Taken when another node holds it
  Status UpsertRoom(const RoomRecord& room);  // claim (again if it expired), details and indexes
  // Several upserts in one round trip; one status per room (Unavailable for all when it failed).
  Status UpsertRooms(const std::vector<RoomRecord>& rooms, std::vector<Status>& out);
  // One entry per name: Held (refreshed), Missing (expired: upsert it again) or Lost (another
  // node holds it now).
  Status RefreshRooms(const std::vector<std::string>& names, std::vector<Claim>& out);
  Status ReleaseRoom(const std::string& name);

  // Queries across nodes
  Status Lookup(const std::string& name, RoomLocation& out);
  // Open, visible, not full rooms of the lobby whose listed properties equal every non-nil
  // expected one: fill mode fullest first (ties to the oldest), serial oldest first, random in
  // any order (the caller shuffles). At most `limit` records, locations filled in.
  Status FindOpenRooms(const std::string& lobby, const ValueMap& expected, int expectedMaxPlayers, MatchmakingMode mode,
                       std::size_t limit, std::vector<RoomRecord>& out);
  // Visible rooms of the lobby, oldest first.
  Status ListRooms(const std::string& lobby, std::size_t limit, std::vector<RoomRecord>& out);

  // Wall clock in ms since the Unix epoch (the directory's time base; nodes keep clocks in sync).
  static std::int64_t WallMs();

 private:
  Status Script(int index, const std::vector<std::string>& args, RedisReply& out);
  bool Load(int index);  // SCRIPT LOAD unless already loaded
  std::vector<std::string> UpsertArgs(const RoomRecord& room) const;
  std::string Key(std::string_view kind, std::string_view rest) const;
  std::string IndexKey(const std::string& lobby, const std::string& key, const std::string& blob) const;

  DirectorySettings settings_;
  std::string nodeId_;
  RedisClient redis_;
  std::vector<std::string> shas_;  // loaded scripts, by index
};

}  // namespace Service::Directory
