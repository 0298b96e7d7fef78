#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "service/protocol/Log.h"
#include "service/protocol/Protocol.h"
#include "service/protocol/Value.h"

namespace Service {

enum class ClientState : std::uint8_t {
  Disconnected,
  Connecting,  // transport handshake and hello under way
  Ready,       // connected and introduced, neither in the lobby nor in a room
  JoiningLobby,
  InLobby,
  Joining,  // a create, join or random join is under way
  InRoom,
  Leaving,
};
std::string_view ToString(ClientState state);

struct ConnectOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::string appId = "stowaway";
  std::string appVersion = "1";
  std::string nickname;
  std::string userId;  // one the server gave before keeps this identity; empty = a fresh one
};

struct PlayerInfo {
  int actor = 0;
  std::string nickname;
  std::string userId;  // empty unless the room publishes user ids (always known for oneself)
  bool isLocal = false;
  bool isMaster = false;
};

// One entry of the lobby's room list.
struct RoomInfo {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  ValueMap props;  // only the properties the room lists for the lobby
};

struct RoomOptions {
  int maxPlayers = 0;  // 0 = the server's limit
  ValueMap props;
  std::vector<std::string> lobbyProps;  // property keys shown in the lobby's room list
  bool isOpen = true;
  bool isVisible = true;
  bool publishUserId = false;
  bool cleanupCacheOnLeave = true;  // false: a leaving player's cached calls and objects stay
};

struct JoinRandomOptions {
  ValueMap expectedProps;      // every listed key must be present with an equal value
  int expectedMaxPlayers = 0;  // 0 = any
  MatchmakingMode mode = MatchmakingMode::FillRoom;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};

// Streamed state of one networked object: transform and animation parameters (as floats; the
// game maps its parameter names to indices, and counts triggers so a lost datagram loses none).
struct TransformState {
  static constexpr std::size_t kMaxAnim = 16;
  Vec3 position;
  Quat rotation;
  std::array<float, kMaxAnim> anim{};
  std::uint8_t animCount = 0;
};

struct NetObject {
  int viewId = 0;
  int owner = 0;
  std::int64_t requestId = 0;  // as returned by the owner's Instantiate
  std::string templateName;
  Vec3 position;
  Quat rotation;
  int group = 0;
  Value data;
  bool isMine = false;
};

struct CallInfo {
  int sender = 0;  // actor number stamped by the server (the local actor for local calls)
  int viewId = 0;
  std::string_view method;
  bool local = false;  // ran on the sender before the send returned
};
using RpcHandler = std::function<void(const CallInfo& info, const ValueArray& args)>;

struct EventInfo {
  int sender = 0;
  std::uint8_t code = 0;
};

// Every callback is called from Dispatch() on the caller's thread; unset ones are skipped.
struct ClientCallbacks {
  std::function<void()> connected;
  std::function<void(DisconnectCause)> disconnected;
  std::function<void()> joinedLobby;
  std::function<void()> leftLobby;
  std::function<void(const std::vector<RoomInfo>&)> roomListUpdated;
  std::function<void()> joinedRoom;  // after creating or joining
  std::function<void(ErrorCode, const std::string&)> createRoomFailed;
  std::function<void(ErrorCode, const std::string&)> joinRoomFailed;
  std::function<void(ErrorCode, const std::string&)> joinRandomFailed;
  std::function<void()> leftRoom;  // also when the connection is lost while in a room
  std::function<void(const PlayerInfo&)> playerEntered;
  std::function<void(const PlayerInfo&)> playerLeft;
  std::function<void(const PlayerInfo&)> masterClientSwitched;
  std::function<void(const PlayerInfo&)> nicknameChanged;
  std::function<void(const ValueMap& changed)> roomPropertiesChanged;
  std::function<void(bool isOpen, bool isVisible)> roomFlagsChanged;
  std::function<void(const EventInfo&, const Value& data)> eventReceived;
  std::function<void(const NetObject&)> objectInstantiated;
  std::function<void(const NetObject&)> objectDestroyed;
  std::function<void(const CallInfo&, const ValueArray&)> unhandledRpc;    // no handler registered
  std::function<void(Op, ErrorCode, const std::string&)> operationFailed;  // every refusal
  std::function<void(ClientState from, ClientState to)> stateChanged;
};

struct ClientSettings {
  LogSink log;
  std::uint32_t connectTimeoutMs = 5000;
  std::uint32_t peerTimeoutMs = 10000;
  float streamRateHz = 15.0f;
  std::uint32_t keyframeIntervalMs = 1000;  // unchanged owned state is re-sent this often
  float interpolationDelayMs = 100.0f;      // remote copies are shown this far in the past
  std::size_t maxMessageBytes = 16384;
};

}  // namespace Service
