#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "service/client/ClientTypes.h"

namespace Service {

// One connection to a room server. No global state: several instances may live in one process.
// Not thread-safe: call everything, Dispatch() included, from one thread. Network traffic is read
// and every callback and incoming call is handed out only inside Dispatch(), once per frame.
// Operations return false (and log) when refused locally; refusals by the server arrive as
// callbacks. A call to "all" runs its local handler before Rpc() returns.
class Client {
 public:
  explicit Client(ClientSettings settings = {});
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  ClientCallbacks& Callbacks() { return callbacks_; }
  void Dispatch();

  // Connection
  [[nodiscard]] bool Connect(const ConnectOptions& options);
  [[nodiscard]] bool Reconnect();  // the last options, with the user id the server gave
  void Disconnect();
  ClientState State() const;
  bool IsConnectedAndReady() const;  // introduced and not leaving the connection
  bool InLobby() const;
  bool InRoom() const;
  const std::string& UserId() const;
  DisconnectCause LastDisconnectCause() const;
  const std::string& LastRefusal() const;  // the server's text when it refused the connection
  int RoundTripMs() const;

  // Lobby
  bool JoinLobby(const std::string& name = "NC");
  bool LeaveLobby();
  const std::vector<RoomInfo>& RoomList() const;

  // Rooms
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  bool JoinRandomRoom(const JoinRandomOptions& options);
  bool LeaveRoom(bool becomeInactive = false);
  const std::string& RoomName() const;
  const ValueMap& RoomProperties() const;
  bool RoomIsOpen() const;
  bool RoomIsVisible() const;
  int RoomMaxPlayers() const;
  bool SetRoomProperties(const ValueMap& changes);  // merged; a nil value removes the key
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);

  // Players
  const std::vector<PlayerInfo>& Players() const;  // ascending actor numbers, the local one included
  const PlayerInfo* FindPlayer(int actor) const;
  const PlayerInfo* LocalPlayer() const;
  int LocalActor() const;
  int MasterActor() const;
  bool IsMasterClient() const;
  const std::string& Nickname() const;
  bool SetNickname(const std::string& nickname);  // any time; broadcast while in a room
  bool SetMasterClient(int actor);                // only the current master
  bool CloseConnection(int actor);                // only the master

  // Calls and events
  void RegisterRpc(const std::string& method, RpcHandler handler);
  void UnregisterRpc(const std::string& method);
  bool Rpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args = {}, int targetActor = 0);
  // A buffered call (AllBuffered or AllBufferedViaServer) that replaces the room cache's earlier
  // call on this view under the same key; other targets are refused locally.
  bool Rpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args, const CacheKey& key);
  bool RaiseEvent(std::uint8_t code, const Value& data, EventReceivers receivers = EventReceivers::Others,
                  EventCaching caching = EventCaching::DoNotCache);
  // A cached event that replaces the room cache's earlier event under the same key.
  bool RaiseEvent(std::uint8_t code, const Value& data, EventReceivers receivers, const CacheKey& key);
  bool Ping();

  // Networked objects: the server assigns view ids; objectInstantiated reports the object on every
  // client, the owner included. Returns a request id (> 0) or 0 when refused locally.
  std::int64_t Instantiate(const std::string& templateName, Vec3 position, Quat rotation, int group = 0,
                           const Value& data = {});
  bool Destroy(int viewId);              // owner or master
  bool DestroyPlayerObjects(int actor);  // the player itself or the master
  const NetObject* FindObject(int viewId) const;
  const std::map<int, NetObject>& Objects() const;

  // Streaming of owned objects' state, sent at the stream rate from Dispatch().
  void SetStreamRate(float hz);
  bool SetLocalState(int viewId, const TransformState& state);
  // The interpolated state of a remote object now (the latest local state for one's own).
  bool GetRemoteState(int viewId, TransformState& out) const;

  // Handles one raw server message as if it had arrived (fuzzing and tests).
  void HandleRawForTest(const void* data, std::size_t size);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  ClientCallbacks callbacks_;
};

}  // namespace Service
