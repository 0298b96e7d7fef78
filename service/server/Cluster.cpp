// Room operations across nodes: claims, lookups, redirects with join tokens, random joins.
#include "service/server/Cluster.h"

#include <algorithm>
#include <cstdio>

#include "service/server/ServerImpl.h"

namespace Service {

using Directory::DirectoryWorker;
using Directory::RoomDirectory;
using Directory::Status;

namespace {

// Settles which node holds a room and gets the client there: straight into a local room, by a
// signed redirect to another node, or with a refusal. Start checks the settings and creates the
// worker that everything else needs. Each request submits a task that runs against the directory
// on the worker's thread and returns a completion for the loop's thread, where sessions and rooms
// may be touched. A session can vanish in between, so completions carry its id and look it up
// through waiting_. Names being claimed sit in claiming_ until their answer arrives.
std::string RandomNodeId(std::mt19937_64& rng) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "node-%08llx", static_cast<unsigned long long>(rng() & 0xffffffffu));
  return buffer;
}

}  // namespace

Cluster::Cluster(Server::Impl& server) : server_(server) {}

Cluster::~Cluster() {
  Stop();
}

// Every failure returns before worker_ exists, so after a false result Available stays false and
// Poll does nothing.
bool Cluster::Start() {
  const ClusterSettings& c = server_.settings.cluster;
  if (c.secret.size() < Directory::kMinSecretBytes) {
    server_.Log(LogLevel::Error,
                "a cluster needs a shared secret of at least " + std::to_string(Directory::kMinSecretBytes) + " bytes");
    return false;
  }
  host_ = c.publicHost.empty() ? server_.settings.bindAddress : c.publicHost;
  if (host_.empty() || host_ == "0.0.0.0") {
    server_.Log(LogLevel::Error, "a node bound to every interface needs --public-host: other nodes send clients there");
    return false;
  }
  if (c.keyPrefix.find_first_of(" \t\r\n") != std::string::npos) {
    server_.Log(LogLevel::Error, "the directory key prefix may not contain spaces");
    return false;
  }
  port_ = c.publicPort ? c.publicPort : server_.port;
  nodeId_ = c.nodeId.empty() ? RandomNodeId(server_.rng) : c.nodeId;
  startedMs_ = RoomDirectory::WallMs();
  Directory::DirectorySettings d;
  d.host = c.redisHost;
  d.port = c.redisPort;
  d.keyPrefix = c.keyPrefix;
  // The floor matches Heartbeat, which beats every third of the configured time but at least 100
  // ms apart. A setting of 90 becomes 300 here with a beat every 100, so entries do not expire
  // between beats.
  d.ttlMs = std::max<std::uint32_t>(c.ttlMs, 300);
  worker_ = std::make_unique<DirectoryWorker>(d, nodeId_, [this](bool up, const std::string& detail) {
    // Only the address or the library's error text: never a secret.
    server_.Log(up ? LogLevel::Info : LogLevel::Warning,
                up ? "room directory reachable at " + detail
                   : "room directory unreachable (" + detail + "): serving this node's rooms only");
  });
  // Tokens are checked against this node's id, so nodeId_ must be settled first.
  verifier_ = std::make_unique<Directory::TokenVerifier>(c.secret, nodeId_);
  worker_->Start();
  server_.Log(LogLevel::Info, "node " + nodeId_ + " joins the directory at " + c.redisHost + ":" +
                                  std::to_string(c.redisPort) + " as " + host_ + ":" + std::to_string(port_));
  // Announces the node at once instead of waiting for the first Poll. It submits to worker_, so it
  // has to follow the worker's creation.
  Heartbeat(server_.NowMs());
  return true;
}

// Reads server_.rooms, so the rooms must still exist when this runs. A second call, such as the
// destructor's after an explicit Stop, finds no worker and returns.
void Cluster::Stop() {
  if (!worker_) return;
  std::vector<std::string> names;  // pushed, and claimed but not yet pushed
  for (const auto& [name, pushed] : pushed_) names.push_back(name);
  // Names in lost_ now belong to another node, so they are not added for release.
  for (const auto& [name, room] : server_.rooms)
    if (!pushed_.count(name) && !lost_.count(name)) names.push_back(name);
  worker_->Stop([names](RoomDirectory& d) -> DirectoryWorker::Completion {
    for (const auto& name : names) d.ReleaseRoom(name);
    d.Unregister();
    return {};
  });
  worker_.reset();
  waiting_.clear();
  pushed_.clear();
}

bool Cluster::Busy() const {
  return !waiting_.empty();
}

// Ends the wait for a session and hands it back once. Null means the session was forgotten, is
// closing or has entered a room in the meantime, and the completion must then leave it alone.
Session* Cluster::Waiting(std::uint64_t sessionId) {
  auto it = waiting_.find(sessionId);
  if (it == waiting_.end()) return nullptr;
  Session* s = it->second;
  waiting_.erase(it);
  s->directoryPending = false;
  return s->closing || s->room ? nullptr : s;
}

// waiting_ holds plain pointers, so this must run before a session is destroyed. An answer that
// arrives later finds no entry and is dropped.
void Cluster::Forget(Session& s) {
  if (s.directoryPending) waiting_.erase(s.id);
  s.directoryPending = false;
}

// Closed is tested before full, so a room that is both answers RoomClosed. With maxPlayers 4, a
// fourth player gets in and a fifth is refused.
void Cluster::EnterLocal(Session& s, Op op, Room& room) {
  if (!room.open) return server_.Refuse(s, op, ErrorCode::RoomClosed, room.name);
  if (static_cast<int>(room.members.size()) >= room.maxPlayers)
    return server_.Refuse(s, op, ErrorCode::RoomFull, room.name);
  server_.EnterRoom(s, room);
}

void Cluster::Redirect(Session& s, Op op, const std::string& room, const std::string& node, const std::string& host,
                       std::uint16_t port) {
  Directory::JoinTicket ticket;
  ticket.node = node;
  ticket.room = room;
  ticket.userId = s.userId;
  ticket.op = op;
  // Wall time, because the receiving node compares it with its own wall clock in CheckToken.
  // Clocks that differ by more than joinTokenMs would make fresh tokens look expired.
  ticket.expiresMs = RoomDirectory::WallMs() + server_.settings.cluster.joinTokenMs;
  const std::string token = Directory::SignJoinToken(ticket, server_.settings.cluster.secret);
  if (token.empty()) return server_.Refuse(s, op, ErrorCode::DirectoryUnavailable, "cannot sign a join token");
  // Clients read these fields by position: the operation, host, port, room, then the token bytes.
  server_.writer.Begin(Op::Redirect).Int(static_cast<int>(op)).String(host).Int(port).String(room);
  server_.writer.Bin(token.data(), token.size());
  server_.SendWriter(s);
  ++server_.stats.redirects;
  server_.Log(LogLevel::Debug, "sent " + s.nickname + " to " + node + " for room " + room);
}

// The room stays outside server_.rooms until the directory grants its name, so nobody can find or
// join it before that.
void Cluster::CreateRoom(Session& s, std::unique_ptr<Room> room) {
  if (!Available()) return server_.Refuse(s, Op::CreateRoom, ErrorCode::DirectoryUnavailable, room->name);
  // Catches a second creation of the same name on this node while the first claim is still
  // unanswered.
  if (claiming_.count(room->name)) return server_.Refuse(s, Op::CreateRoom, ErrorCode::RoomNameTaken, room->name);
  const std::string name = room->name;
  // The task copies its captures into the completion and a unique_ptr cannot be copied, so a
  // shared holder carries the room. If the claim fails, the room is destroyed with the last copy.
  auto held = std::make_shared<std::unique_ptr<Room>>(std::move(room));
  const bool queued = worker_->Submit([this, id = s.id, name, held](RoomDirectory& d) -> DirectoryWorker::Completion {
    const Status status = d.ClaimRoom(name);
    return [this, id, name, held, status] {
      claiming_.erase(name);
      Session* s = Waiting(id);
      if (status == Status::Ok && (!s || server_.rooms.count(name))) {
        // Nobody to enter it any more: give the code back.
        worker_->Submit([name](RoomDirectory& d) -> DirectoryWorker::Completion {
          d.ReleaseRoom(name);
          return {};
        });
      }
      if (!s) return;
      if (status == Status::Unavailable)
        return server_.Refuse(*s, Op::CreateRoom, ErrorCode::DirectoryUnavailable, name);
      if (status != Status::Ok || server_.rooms.count(name))
        return server_.Refuse(*s, Op::CreateRoom, ErrorCode::RoomNameTaken, name);
      // A name lost earlier has now been claimed afresh. Left in lost_, it would be skipped by
      // SyncRooms and never listed.
      lost_.erase(name);
      server_.AddRoom(*s, std::move(*held));
      lastSyncMs_ = 0;  // into the directory at once, so other nodes can find it
    };
  });
  if (!queued) return server_.Refuse(s, Op::CreateRoom, ErrorCode::DirectoryUnavailable, "directory queue full");
  // Recorded only after the task is queued, so a full queue leaves no trace. The completion cannot
  // overtake these lines because it runs later on this same thread.
  claiming_.insert(name);
  s.directoryPending = true;
  waiting_[s.id] = &s;
}

void Cluster::JoinRoom(Session& s, const std::string& name) {
  if (!Available()) return server_.Refuse(s, Op::JoinRoom, ErrorCode::DirectoryUnavailable, name);
  const bool queued = worker_->Submit([this, id = s.id, name](RoomDirectory& d) -> DirectoryWorker::Completion {
    Directory::RoomLocation where;
    const Status status = d.Lookup(name, where);
    return [this, id, name, status, where] {
      Session* s = Waiting(id);
      if (!s) return;
      // The room may have been created here while the lookup was under way, so a local room wins
      // over whatever the directory said, even over an outage.
      if (auto it = server_.rooms.find(name); it != server_.rooms.end())
        return EnterLocal(*s, Op::JoinRoom, *it->second);
      if (status == Status::Unavailable) return server_.Refuse(*s, Op::JoinRoom, ErrorCode::DirectoryUnavailable, name);
      // A record that names this node for a room it does not hold is out of date; redirecting
      // would send the client back here.
      if (status != Status::Ok || where.node == nodeId_)
        return server_.Refuse(*s, Op::JoinRoom, ErrorCode::RoomNotFound, name);
      Redirect(*s, Op::JoinRoom, name, where.node, where.host, where.port);
    };
  });
  if (!queued) return server_.Refuse(s, Op::JoinRoom, ErrorCode::DirectoryUnavailable, "directory queue full");
  s.directoryPending = true;
  waiting_[s.id] = &s;
}

void Cluster::JoinRandom(Session& s, const ValueMap& expected, int expectedMaxPlayers, MatchmakingMode mode) {
  const std::string lobby = s.inLobby ? s.lobby : std::string();
  if (!Available()) {
    // Without the directory only this node's rooms can be offered.
    if (Room* room = server_.FindRandomLocal(lobby, expected, expectedMaxPlayers, mode))
      return server_.EnterRoom(s, *room);
    return server_.Refuse(s, Op::JoinRandom, ErrorCode::DirectoryUnavailable, "");
  }
  const bool queued = worker_->Submit(
      [this, id = s.id, lobby, expected, expectedMaxPlayers, mode](RoomDirectory& d) -> DirectoryWorker::Completion {
        std::vector<Directory::RoomRecord> found;
        const Status status = d.FindOpenRooms(lobby, expected, expectedMaxPlayers, mode, 8, found);
        return [this, id, lobby, expected, expectedMaxPlayers, mode, status, found = std::move(found)]() mutable {
          Session* s = Waiting(id);
          if (!s) return;
          // Other modes keep the order in which the directory returned the rooms.
          if (mode == MatchmakingMode::Random) std::shuffle(found.begin(), found.end(), server_.rng);
          for (const auto& r : found) {
            // The first room on another node ends the search. Its space cannot be checked from
            // here; EnterTicketRoom does that on arrival.
            if (r.node != nodeId_) return Redirect(*s, Op::JoinRandom, r.name, r.node, r.host, r.port);
            auto it = server_.rooms.find(r.name);
            if (it == server_.rooms.end()) continue;
            Room& room = *it->second;
            // Directory records lag behind the live rooms, so a local candidate is checked again
            // before anyone enters it.
            if (room.open && room.visible && static_cast<int>(room.members.size()) < room.maxPlayers)
              return server_.EnterRoom(*s, room);
          }
          // Rooms created here since the last update are not in the directory yet.
          if (Room* room = server_.FindRandomLocal(lobby, expected, expectedMaxPlayers, mode))
            return server_.EnterRoom(*s, *room);
          server_.Refuse(*s, Op::JoinRandom,
                         status == Status::Unavailable ? ErrorCode::DirectoryUnavailable : ErrorCode::NoMatch, "");
        };
      });
  if (!queued) return server_.Refuse(s, Op::JoinRandom, ErrorCode::DirectoryUnavailable, "directory queue full");
  s.directoryPending = true;
  waiting_[s.id] = &s;
}

// Needs the verifier made by Start. A valid token presented under another user id gives Invalid
// with out already filled in, so use the ticket only on Ok.
Directory::TokenCheck Cluster::CheckToken(std::string_view token, std::string_view presentedUserId,
                                          Directory::JoinTicket& out) {
  const Directory::TokenCheck check = verifier_->Verify(token, RoomDirectory::WallMs(), out);
  if (check == Directory::TokenCheck::Ok && out.userId != presentedUserId) return Directory::TokenCheck::Invalid;
  return check;
}

// The room can close or fill up while the client travels between nodes, so a valid ticket still
// passes the checks in EnterLocal.
void Cluster::EnterTicketRoom(Session& s, const Directory::JoinTicket& ticket) {
  auto it = server_.rooms.find(ticket.room);
  if (it == server_.rooms.end()) return server_.Refuse(s, ticket.op, ErrorCode::RoomNotFound, ticket.room);
  EnterLocal(s, ticket.op, *it->second);
}

}  // namespace Service
