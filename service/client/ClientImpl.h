#pragma once
// Internal to the client library.
#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

#include "service/client/Client.h"
#include "service/client/Interpolation.h"
#include "service/protocol/Handshake.h"
#include "service/protocol/Message.h"

namespace Service {

struct OwnedState {
  TransformState state;
  bool dirty = false;
  double lastSentMs = -1e9;
};

struct Client::Impl {
  Impl(Client& owner, ClientSettings s);

  Client& owner;
  ClientSettings settings;
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  ClientState state = ClientState::Disconnected;
  ClientState beforeJoin = ClientState::Ready;
  ClientState reportedState =
      ClientState::Disconnected;  // last state told to stateChanged  // where a refused room operation returns to
  ConnectOptions options;
  std::string userId;
  DisconnectCause lastCause = DisconnectCause::None;
  std::string lastRefusal;
  std::string helloNickname;  // the nickname the hello carried
  double connectStartedMs = 0;
  double lastHeardMs = 0;  // the last datagram from the server (NowMs clock)
  // Warnings and errors a server can cause at any rate are bounded: a burst, then a few a second,
  // and one line saying how many were left out.
  struct LogBudget {
    double tokens = 20.0;
    double lastMs = 0.0;
    std::size_t suppressed = 0;
  };
  mutable LogBudget logBudget;
  void FlushSuppressedLog() const;
  bool dispatching = false;
  std::vector<std::function<void()>> deferred;  // locally raised callbacks, run in Dispatch()
  std::vector<std::function<void()>> running;

  // Following a redirect to the node that holds the room (ClientRedirect.cpp).
  struct Redirect {
    bool connecting = false;  // connected to the new node, not yet welcomed
    std::string token;        // the join token for the next hello; sent once
    int hops = 0;             // redirects followed for the current room operation
  } redirect;

  // The cookie the server must see in the transport's connect (ClientConnect.cpp).
  struct Challenge {
    bool pending = false;  // a host is open, the connect waits for the answer
    bool answered = false;
    ENetAddress server{};
    std::uint64_t nonce = 0;
    double lastSentMs = -1e9;
    Handshake::Answer answer;
  } challenge;
  static thread_local Impl* dispatchingImpl;  // whose host the transport is servicing
  static int InterceptDatagram(ENetHost* host, ENetEvent* event);
  // A fresh host that asks `address` for a cookie; the connect follows the answer. False (and no
  // host) when the socket cannot be made.
  bool OpenConnection(const ENetAddress& address);
  void AdvanceChallenge();

  std::vector<RoomInfo> roomList;
  std::vector<RoomInfo> pendingRoomList;  // the pages of a list not yet complete
  std::int64_t pendingRoomPage = -1;      // the page expected next; -1 waits for a first page
  std::string roomName;
  ValueMap roomProps;
  bool roomOpen = true;
  bool roomVisible = true;
  int roomMaxPlayers = 0;
  std::vector<PlayerInfo> players;
  int localActor = 0;
  int masterActor = 0;
  std::map<int, NetObject> objects;
  std::int64_t nextRequestId = 1;

  std::unordered_map<std::string, std::shared_ptr<RpcHandler>> handlers;
  std::unordered_map<int, OwnedState> owned;
  std::vector<std::pair<int, OwnedState*>> dueStreams;  // SendStream's list, reused
  std::unordered_map<int, SnapshotBuffer> remote;
  double nextStreamMs = 0;

  MessageWriter writer;
  static constexpr std::size_t kReaderZoneBytes = 64 * 1024;
  MessageReader reader;
  std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();

  double NowMs() const;
  void Log(LogLevel level, std::string_view message) const;
  bool Send(std::uint8_t channel = kReliableChannel);
  bool RequireRoom(std::string_view what) const;
  void Defer(std::function<void()> fn);
  void DestroyHost();
  void ResetRoom();
  void LostConnection(DisconnectCause cause, ClientState was);
  void ReportLost(DisconnectCause cause, ClientState was);
  void SendStream();
  void UpdateMasterFlags();
  void ReportState();
  PlayerInfo* Player(int actor);
  void RunLocal(int viewId, std::string_view method, const ValueArray& args);
  bool SendRpc(int viewId, std::string_view method, RpcTarget target, const ValueArray& args, int targetActor,
               const CacheKey* key);

  // What a misbehaving server could make the client hold is bounded too.
  static constexpr std::size_t kMaxPlayers = 1024;
  static constexpr std::size_t kMaxObjects = 8192;
  static constexpr std::size_t kMaxRoomList = 4096;

  // One handler per server message (ClientReceive.cpp, ClientReceiveCalls.cpp); each reads its
  // fields from `reader` and returns false when the message is malformed.
  void OnMessage(const char* data, std::size_t size);
  bool OnWelcome();
  bool OnPong();
  bool OnError();
  bool OnJoinedLobby();
  bool OnLeftLobby();
  bool OnRoomList();
  bool OnJoinedRoom();
  bool OnLeftRoom();
  bool OnPlayerEntered();
  bool OnPlayerLeft();
  bool OnMasterChanged();
  bool OnRoomPropsChanged();
  bool OnRoomFlagsChanged();
  bool OnNicknameChanged();
  bool OnRpc();
  bool OnEvent();
  bool OnInstantiated();
  bool OnDestroyed();
  bool OnStream();
  bool OnRedirect();
  bool EndRedirect();  // on a welcome: true when it was the redirect's (the join goes on)
};

}  // namespace Service
