#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Operation codes, error codes, disconnect causes and target sets shared by server and client.
// docs/protocol.md lists every message with its fields.
namespace Service {

inline constexpr int kProtocolVersion = 1;
inline constexpr std::uint8_t kReliableChannel = 0;  // room operations, calls, events: reliable, ordered
inline constexpr std::uint8_t kStreamChannel = 1;    // object state streaming: unreliable, sequenced
inline constexpr std::size_t kChannelCount = 2;
inline constexpr int kViewIdsPerActor = 1000;  // networked object view id = owner actor * 1000 + n

enum class Op : std::uint8_t {
  // client -> server
  Hello = 1,
  Ping = 2,
  JoinLobby = 3,
  LeaveLobby = 4,
  CreateRoom = 5,
  JoinRoom = 6,
  JoinRandom = 7,
  LeaveRoom = 8,
  SetRoomProps = 9,
  SetRoomFlags = 10,
  SetNickname = 11,
  SetMaster = 12,
  CloseConnection = 13,
  Rpc = 14,
  RaiseEvent = 15,
  Instantiate = 16,
  Destroy = 17,
  DestroyPlayerObjects = 18,
  Stream = 19,
  // server -> client
  Welcome = 64,
  Pong = 65,
  Error = 66,
  JoinedLobby = 67,
  LeftLobby = 68,
  RoomList = 69,
  JoinedRoom = 70,
  LeftRoom = 71,
  PlayerEntered = 72,
  PlayerLeft = 73,
  MasterChanged = 74,
  RoomPropsChanged = 75,
  RoomFlagsChanged = 76,
  NicknameChanged = 77,
  RpcCall = 78,
  Event = 79,
  Instantiated = 80,
  Destroyed = 81,
  StreamData = 82,
  Redirect = 83,  // the room lives on another node: connect there with the join token
};

// Return codes of refused operations (16-bit on the game's side).
enum class ErrorCode : std::int16_t {
  Ok = 0,
  Malformed = 1,        // undecodable or ill-typed message
  MessageTooLarge = 2,  // over the message size limit
  RateLimited = 3,      // over the messages-per-second limit
  NotIntroduced = 4,    // an operation before the hello
  AppIdMismatch = 5,
  VersionMismatch = 6,
  RoomNameTaken = 7,
  RoomNotFound = 8,
  RoomFull = 9,
  RoomClosed = 10,
  NoMatch = 11,  // join random found no matching open room
  NotInLobby = 12,
  NotInRoom = 13,
  AlreadyInRoom = 14,
  NotMaster = 15,
  NotOwner = 16,
  PlayerNotFound = 17,
  ObjectNotFound = 18,
  StringTooLong = 19,
  InvalidArgument = 20,
  TooManyRooms = 21,
  TooManyPlayers = 22,  // requested capacity over the players-per-room limit
  TooManyObjects = 23,
  CacheFull = 24,  // room cache entries or bytes over the limit; the call is still delivered live
  PropertiesTooLarge = 25,
  UnknownOperation = 26,
  DirectoryUnavailable = 27,  // the room directory cannot be reached: only this node's rooms are served
  InvalidToken = 28,          // a join token that is forged, malformed or meant for another node
  TokenExpired = 29,
  TokenReplayed = 30,   // a join token that was already used
  TooManyLobbies = 31,  // a new lobby name while the server holds its most
};

// Why a connection ended; carried in the transport's disconnect data.
enum class DisconnectCause : std::uint32_t {
  None = 0,
  ClientRequest = 1,
  Timeout = 2,  // no traffic within the peer timeout
  ServerShutdown = 3,
  AppIdMismatch = 4,
  VersionMismatch = 5,
  HelloTimeout = 6,  // did not introduce itself in time
  SlowClient = 7,    // outgoing queue over the limit
  ClosedByMaster = 8,
  ServerFull = 9,
  ProtocolViolation = 10,
  ConnectFailed = 11,  // client side: the server did not answer
  KickedByOperator = 12,
  MessageTooLarge = 13,     // a message far over the limit, which the transport cannot take in
  TooManyConnections = 14,  // this address already holds as many connections as the server allows
};

// RPC target sets.
enum class RpcTarget : std::uint8_t {
  All = 0,  // everyone; the sender's handler runs before the send returns
  Others = 1,
  MasterClient = 2,          // the master only; handled locally when the sender is the master
  AllBuffered = 3,           // all, and kept in the room cache for late joiners
  AllBufferedViaServer = 4,  // all, the sender included, in server order; cached
  Player = 5,                // one named actor
};

// The key of a buffered call or cached event: a newer entry of the same kind, view and key
// replaces the older one in the room cache (docs/protocol.md, "Cache keys").
struct CacheKey {
  std::string name;  // e.g. the call's name
  int actor = 0;     // the player the entry concerns, 0 for none; it leaves the cache with that player
};

enum class EventReceivers : std::uint8_t { Others = 0, All = 1, MasterClient = 2 };
enum class EventCaching : std::uint8_t { DoNotCache = 0, AddToRoomCache = 1 };
enum class MatchmakingMode : std::uint8_t { FillRoom = 0, Serial = 1, Random = 2 };

std::string_view ToString(Op op);
std::string_view ToString(ErrorCode code);
std::string_view ToString(DisconnectCause cause);

}  // namespace Service
