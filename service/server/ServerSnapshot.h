#pragma once
// What the server loop shows outside its thread: figures, rooms, players and nodes, copied out
// at an interval, and the operator's commands it carries out on its next turn.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Service {

// Upper bounds (seconds) of the loop-turn time histogram; one more bucket counts the rest.
inline constexpr std::array<double, 11> kTickBucketBounds = {0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                             0.005,   0.01,   0.025,   0.05,   0.1};

struct ServerStats {
  std::uint64_t messagesIn = 0;
  std::uint64_t messagesOut = 0;  // per recipient
  std::uint64_t bytesIn = 0;
  std::uint64_t bytesOut = 0;                     // per recipient
  std::uint64_t refused = 0;                      // operations answered with an error code
  std::array<std::uint64_t, 32> refusedByCode{};  // by ErrorCode
  std::uint64_t disconnects = 0;
  std::uint64_t redirects = 0;           // clients sent to the node holding their room
  std::uint64_t handshakesAnswered = 0;  // cookie requests answered
  std::uint64_t handshakesRefused = 0;   // transport connects dropped: no valid cookie, or the address's limit
  std::size_t handshakeSlots = 0;        // slots held by unfinished transport handshakes
  std::uint64_t datagramsDropped = 0;    // over their address's datagram share
  std::size_t peers = 0;
  std::size_t rooms = 0;
  std::size_t players = 0;           // connections in a room
  std::size_t queuedBytesMax = 0;    // the fullest outgoing queue of one client, at the last check
  std::size_t queuedBytesTotal = 0;  // every client's, added up
  std::size_t directoryQueued = 0;   // directory jobs and answers not yet handled
  std::uint64_t ticks = 0;           // loop turns that handled something
  double tickSecondsSum = 0;
  std::array<std::uint64_t, kTickBucketBounds.size() + 1> tickBuckets{};  // non-cumulative counts
};

struct PlayerSnapshot {
  int actor = 0;
  std::string nickname;
  bool master = false;
};

struct RoomSnapshot {
  std::string name;
  std::string lobby;
  int maxPlayers = 0;
  bool open = true;
  bool visible = true;
  std::int64_t createdMs = 0;  // wall clock
  std::size_t cacheEntries = 0;
  std::size_t cacheBytes = 0;
  std::size_t objects = 0;
  std::vector<PlayerSnapshot> players;
};

struct NodeSnapshot {
  std::string id;
  std::string host;
  std::uint16_t port = 0;
  std::int64_t rooms = 0;
  std::int64_t peers = 0;
  std::int64_t players = 0;
  std::int64_t heartbeatMs = 0;  // wall clock of its last heartbeat
};

struct ServerSnapshot {
  std::int64_t takenMs = 0;  // wall clock
  ServerStats stats;
  std::string nodeId;  // empty when the node runs alone
  bool directoryAvailable = false;
  std::vector<RoomSnapshot> rooms;  // oldest first
  std::vector<NodeSnapshot> nodes;  // every live node, this one included, as the directory has them
};

struct AdminCommand {
  enum class Kind : std::uint8_t { CloseRoom, KickPlayer };
  Kind kind = Kind::CloseRoom;
  std::string room;
  int actor = 0;  // KickPlayer
};

struct AdminResult {
  bool ok = false;
  std::string message;
};

}  // namespace Service
