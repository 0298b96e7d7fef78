#pragma once
// Internal to the server library: one node's part in a cluster sharing a room directory. All of
// it runs on the server loop's thread; Redis is only touched by the directory worker's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "service/directory/DirectoryWorker.h"
#include "service/directory/JoinToken.h"
#include "service/server/Server.h"

namespace Service {

struct ListEntry;

struct Session;
struct Room;

class Cluster {
 public:
  explicit Cluster(Server::Impl& server);
  ~Cluster();
  Cluster(const Cluster&) = delete;
  Cluster& operator=(const Cluster&) = delete;

  bool Start();  // after the transport is bound; false (and a log line) on bad settings
  void Stop();   // takes this node and its rooms out of the directory
  void Poll();   // completions, heartbeat, room updates, lobby lists
  bool Busy() const;
  bool WaitForAnswers(std::chrono::microseconds timeout) { return worker_ && worker_->WaitForAnswers(timeout); }
  bool Available() const { return worker_ && worker_->Available(); }
  const std::string& NodeId() const { return nodeId_; }
  const std::vector<Directory::NodeInfo>& Nodes() const { return nodes_; }
  std::size_t Claiming() const { return claiming_.size(); }
  std::size_t Queued() const { return worker_ ? worker_->Queued() : 0; }

  // Room operations that need the directory; each answers the session itself, later.
  void CreateRoom(Session& s, std::unique_ptr<Room> room);
  void JoinRoom(Session& s, const std::string& name);  // a room this node does not hold
  void JoinRandom(Session& s, const ValueMap& expected, int expectedMaxPlayers, MatchmakingMode mode);
  // A join token presented in a hello. Ok only when it is authentic, fresh, unused, for this node
  // and for the user id the hello presented.
  Directory::TokenCheck CheckToken(std::string_view token, std::string_view presentedUserId,
                                   Directory::JoinTicket& out);
  void EnterTicketRoom(Session& s, const Directory::JoinTicket& ticket);  // after the welcome
  void Forget(Session& s);  // the session is going: drop what waits for it
  // The lobby's rooms across nodes (this node's too), oldest first; false when only this node's
  // rooms can be listed (the directory is not reachable).
  bool GatherRoomList(const std::string& lobby, std::vector<ListEntry>& out);

 private:
  struct Pushed {  // what the directory last accepted for one of this node's rooms
    int players = -1, maxPlayers = 0;
    bool open = false, visible = false;
    ValueMap listed;
  };

  Directory::RoomRecord Record(const Room& room) const;
  bool Same(const Pushed& p, const Room& room) const;
  Session* Waiting(std::uint64_t sessionId);
  void Redirect(Session& s, Op op, const std::string& room, const std::string& node, const std::string& host,
                std::uint16_t port);
  void EnterLocal(Session& s, Op op, Room& room);
  void Heartbeat(std::uint64_t now);
  void SyncRooms();
  void RefreshLists(std::uint64_t now);

  Server::Impl& server_;
  std::string nodeId_;
  std::string host_;
  std::uint16_t port_ = 0;
  std::int64_t startedMs_ = 0;
  std::unique_ptr<Directory::DirectoryWorker> worker_;
  std::unique_ptr<Directory::TokenVerifier> verifier_;
  std::unordered_map<std::uint64_t, Session*> waiting_;  // sessions with a directory answer to come
  std::unordered_set<std::string> claiming_;             // codes being claimed by this node
  std::unordered_map<std::string, Pushed> pushed_;       // this node's rooms as the directory has them
  std::unordered_set<std::string> lost_;                 // codes another node took over while this one lost Redis
  std::unordered_map<std::string, std::vector<Directory::RoomRecord>> lists_;  // other nodes' rooms, per lobby
  std::vector<Directory::NodeInfo> nodes_;
  std::uint64_t lastHeartbeatMs_ = 0;
  std::uint64_t lastSyncMs_ = 0;
  std::uint64_t lastListMs_ = 0;
  bool heartbeatInFlight_ = false;
  bool syncInFlight_ = false;
  bool listsInFlight_ = false;
  bool wasAvailable_ = false;
};

}  // namespace Service
