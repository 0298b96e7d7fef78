#pragma once
// Internal to the server library: the state of the event loop and its handlers.
#include <enet/enet.h>

#include <array>
#include <atomic>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "service/protocol/Message.h"
#include "service/server/Server.h"

namespace Service {

struct Room;
class Cluster;

struct Session {
  std::uint64_t id = 0;  // never reused: directory answers find their session by it
  ENetPeer* peer = nullptr;
  std::size_t index = 0;  // position in Impl::sessions
  std::uint64_t connectedAtMs = 0;
  std::uint64_t lastHeardMs = 0;  // the last datagram from this peer (NowMs clock)
  bool introduced = false;
  bool closing = false;
  std::string nickname;
  std::string userId;
  std::string lobby;
  bool inLobby = false;
  Room* room = nullptr;
  int actor = 0;
  double tokens = 0.0;  // message rate bucket
  std::uint64_t lastRefillMs = 0;
  double logTokens = 5.0;  // bounds the log lines one client can cause
  std::uint64_t lastRateErrorMs = 0;
  bool directoryPending = false;   // a room operation waits for the directory
  std::size_t oversizedBytes = 0;  // a message the transport refuses unread was announced
  std::uint8_t oversizedOp = 0;
};

enum class CacheKind : std::uint8_t { Rpc, Event, Object };

struct CacheEntry {
  CacheKind kind = CacheKind::Rpc;
  int sender = 0;
  int viewId = 0;     // the call's or object's view; 0 for events
  std::string bytes;  // the encoded message as late joiners receive it
  CacheKey key;       // empty name: unkeyed
};

// What one sender's entries take of a room's cache.
struct CacheShare {
  std::size_t entries = 0;
  std::size_t bytes = 0;
};

struct Room {
  std::string name;
  std::string lobby;
  int maxPlayers = 0;
  bool open = true;
  bool visible = true;
  bool publishUserId = false;
  bool cleanupOnLeave = true;
  ValueMap props;
  std::vector<std::string> lobbyProps;
  std::vector<Session*> members;  // ascending actor numbers
  int nextActor = 1;
  int master = 0;
  std::deque<CacheEntry> cache;  // sending order
  std::size_t cacheBytes = 0;
  std::unordered_map<int, CacheShare> cacheShares;  // by sender actor
  std::unordered_map<int, int> objects;             // view id -> owner actor
  std::unordered_map<int, int> objectCounters;      // actor -> last n used
  std::uint64_t createdOrder = 0;
  std::int64_t createdWallMs = 0;  // orders the room list across nodes

  Session* Member(int actor) const;
};

// One room as the room list shows it: a room of this node, or one another node listed.
struct ListEntry {
  const std::string* name = nullptr;
  std::int64_t players = 0, maxPlayers = 0, createdMs = 0;
  bool open = true;
  const std::vector<std::string>* keys = nullptr;  // this node's rooms: the listed keys over props
  const ValueMap* props = nullptr;                 // other nodes' rooms: only what they list
};

std::size_t EncodedSize(const ValueMap& props);
// What a room's listing costs: the listed keys' names and the values present for them.
std::size_t ListedBytes(const std::vector<std::string>& keys, const ValueMap& props);

// What one IP address may still spend, across all its connections.
struct AddressBudget {
  double messages = 0.0;
  double datagrams = 0.0;
  std::uint64_t refilledMs = 0;
};

struct Lobby {
  std::vector<Session*> members;
  bool dirty = false;
  std::uint64_t lastPushMs = 0;
};

struct Server::Impl {
  Impl(ServerSettings s, LogSink l);

  ServerSettings settings;
  LogSink log;
  ENetHost* host = nullptr;
  std::uint16_t port = 0;
  std::vector<std::unique_ptr<Session>> sessions;
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
  std::unordered_map<std::string, Lobby> lobbies;
  std::unordered_set<std::string> knownUserIds;
  std::deque<std::string> userIdOrder;
  std::uint64_t roomCounter = 0;
  std::uint64_t lastHousekeepingMs = 0;
  MessageReader reader;
  MessageWriter writer;
  MessageWriter scratch;
  std::mt19937_64 rng;
  ServerStats stats;
  std::unique_ptr<Session> testSession;
  std::uint64_t nextSessionId = 0;
  std::unique_ptr<Cluster> cluster;  // null when the node runs alone

  // The admin port's view (AdminOps.cpp); the mutexes are the only shared state of the loop.
  struct PendingAdmin {
    AdminCommand command;
    std::promise<AdminResult> done;
  };
  mutable std::mutex publishMutex;
  std::shared_ptr<const ServerSnapshot> published;
  std::atomic<std::uint32_t> publishIntervalMs{0};
  std::uint64_t lastPublishMs = 0;
  std::mutex adminMutex;
  std::vector<PendingAdmin> adminQueue;
  void PublishIfDue();
  void RunAdminCommands();
  AdminResult RunAdmin(const AdminCommand& command);
  void CountTick(double seconds);

  // ServerLoop.cpp
  std::uint64_t NowMs() const;
  void Log(LogLevel level, std::string_view message);
  void OnConnect(ENetPeer* peer);
  void OnDisconnect(ENetPeer* peer, bool timedOut);
  void OnReceive(Session& s, const ENetPacket* packet, std::uint8_t channel);
  void HandleMessage(Session& s, const char* data, std::size_t size, std::uint8_t channel);
  void Housekeeping();
  void RemoveSession(Session& s);
  void Kick(Session& s, DisconnectCause cause, bool flushFirst);
  bool TakeToken(Session& s);
  void Refuse(Session& s, Op op, ErrorCode code, std::string_view detail);
  // True when the message ends after the fields read so far; otherwise refuses it as Malformed.
  bool Ended(Session& s, Op op);
  void SendWriter(Session& s, std::uint8_t channel = kReliableChannel);
  void SendRaw(Session& s, const char* data, std::size_t size, std::uint8_t channel = kReliableChannel);
  // Sends the writer's message to every member of the room but `except` (may be null).
  void BroadcastWriter(Room& room, const Session* except, std::uint8_t channel = kReliableChannel);
  void HandleHello(Session& s);
  std::string NewUserId();
  void RememberUserId(const std::string& id);

  // OversizeGuard.cpp
  static int InterceptDatagram(ENetHost* host, ENetEvent* event);
  void CloseOversized(Session& s);
  static thread_local Impl* polling;  // the server whose transport host is being serviced

  // HandshakeGuard.cpp: the stateless challenge, slot and per-address bounds.
  std::array<unsigned char, 32> handshakeSecret{};  // random per process, never logged or stored
  std::vector<std::uint64_t> handshakeSince;        // per transport slot: when its handshake began
  std::vector<std::uint32_t> slotAddresses;         // sorted addresses of the slots in use
  std::size_t slotsInUse = 0;
  void InitHandshake();
  std::uint32_t HandshakeCookie(const ENetAddress& address, std::uint64_t window) const;
  std::size_t SlotsOf(std::uint32_t address) const;
  void AnswerHandshake(ENetHost* host);
  bool ConnectAllowed(ENetHost* host, std::size_t commandOffset);
  void WatchSlots(std::uint64_t now);
  std::unordered_map<std::uint32_t, AddressBudget> addressBudgets;  // addresses holding slots
  AddressBudget& BudgetOf(std::uint32_t address, std::uint64_t now);
  bool TakeAddressMessage(const Session& s);
  bool TakeAddressDatagram(std::uint32_t address);

  // RoomOps.cpp
  void HandleJoinLobby(Session& s);
  void HandleLeaveLobby(Session& s);
  void HandleCreateRoom(Session& s);
  void HandleJoinRoom(Session& s);
  void HandleJoinRandom(Session& s);
  void HandleLeaveRoom(Session& s);
  void HandleSetRoomProps(Session& s);
  void HandleSetRoomFlags(Session& s);
  void HandleSetNickname(Session& s);
  void HandleSetMaster(Session& s);
  void HandleCloseConnection(Session& s);
  void EnterRoom(Session& s, Room& room);
  void LeaveRoom(Session& s, bool becomeInactive, bool notifySelf);
  void RemoveFromLobby(Session& s);
  void MarkLobbyDirty(const std::string& lobby);
  // RoomList.cpp: the list goes out in pages, each within the message limit.
  std::vector<ListEntry> listEntries;      // reused by every build
  std::vector<std::string> roomListPages;  // the last list built, one encoded message per page
  std::string listEntryBytes;
  std::vector<std::size_t> listEntryEnds;
  void PushRoomList(const std::string& name, Lobby& lobby);
  void BuildRoomList(const std::string& lobbyName);
  bool ReadProps(Session& s, Op op, ValueMap& out, bool allowNil);
  void AddRoom(Session& creator, std::unique_ptr<Room> room);
  Room* FindRandomLocal(const std::string& lobby, const ValueMap& expected, int expectedMax, MatchmakingMode mode);

  // Relay.cpp
  void HandleRpc(Session& s);
  void HandleRaiseEvent(Session& s);
  void HandleInstantiate(Session& s);
  void HandleDestroy(Session& s);
  void HandleDestroyPlayerObjects(Session& s);
  void HandleStream(Session& s);
  bool ReadCacheKey(Session& s, Op op, bool cached, CacheKey& key);
  void DestroyObject(Room& room, int viewId);

  // RoomCache.cpp. AddToCache caches the writer's message; false (nothing changed) when the
  // room's or the sender's share of the cache would overflow.
  bool AddToCache(Room& room, CacheKind kind, int sender, int viewId, CacheKey key = {});
  void RemoveCacheOfView(Room& room, int viewId);
  void RemoveCacheOf(Room& room, int sender);
  void RemoveCacheAbout(Room& room, int actor);
};

}  // namespace Service
