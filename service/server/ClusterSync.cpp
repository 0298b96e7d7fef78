// What a node keeps telling the directory: its heartbeat, its rooms as they change, and the
// lobby lists it shows its own clients.
#include <algorithm>

#include "service/server/Cluster.h"
#include "service/server/ServerImpl.h"

namespace Service {

using Directory::DirectoryWorker;
using Directory::RoomDirectory;
using Directory::Status;

// Keeps the directory and this node in step, one Poll at a time. Poll first runs finished
// completions, then reacts to the directory coming or going, and then starts whichever of
// heartbeat, room sync and list refresh is due. Each of the three has an in-flight flag, so it
// never overlaps itself. pushed_ remembers what the directory accepted for each room, which lets
// SyncRooms send just the differences, while lost_ holds names that another node took.
// GatherRoomList merges the live local rooms with the lists fetched from other nodes.
void Cluster::Poll() {
  if (!worker_) return;
  worker_->Drain();
  const bool available = Available();
  if (available != wasAvailable_) {
    wasAvailable_ = available;
    // A player count of -1 matches no real room, so Same fails and SyncRooms writes the room
    // again. Heartbeat also leaves such names out of its refresh.
    if (available) {
      // Back after an outage (perhaps a restarted, empty Redis): everything again, at once.
      for (auto& [name, p] : pushed_) p.players = -1;
      lastHeartbeatMs_ = 0;
      lastSyncMs_ = 0;
      lastListMs_ = 0;
    } else {
      // Other nodes' rooms cannot be vouched for during an outage. Marking the lobbies dirty gets
      // their clients a list without them.
      lists_.clear();
      for (auto& [lobbyName, lobby] : server_.lobbies) server_.MarkLobbyDirty(lobbyName);
    }
  }
  const std::uint64_t now = server_.NowMs();
  Heartbeat(now);
  if (now - lastSyncMs_ >= server_.settings.cluster.syncIntervalMs) SyncRooms();
  RefreshLists(now);
}

Directory::RoomRecord Cluster::Record(const Room& room) const {
  Directory::RoomRecord r;
  r.name = room.name;
  r.node = nodeId_;
  r.lobby = room.lobby;
  r.players = static_cast<int>(room.members.size());
  r.maxPlayers = room.maxPlayers;
  r.open = room.open;
  r.visible = room.visible;
  r.createdMs = room.createdWallMs;
  // Only properties that are both named in lobbyProps and set are listed: names map and mode with
  // properties map and score give just map.
  for (const std::string& key : room.lobbyProps)
    if (auto it = room.props.find(key); it != room.props.end()) r.listedProps.insert_or_assign(key, it->second);
  return r;
}

// Compares a room with its last accepted record without building a new one. A changeable field
// added to Record must be compared here as well, or its changes would not trigger an update.
bool Cluster::Same(const Pushed& p, const Room& room) const {
  if (p.players != static_cast<int>(room.members.size()) || p.maxPlayers != room.maxPlayers || p.open != room.open ||
      p.visible != room.visible)
    return false;
  std::size_t listed = 0;
  for (const std::string& key : room.lobbyProps) {
    auto it = room.props.find(key);
    if (it == room.props.end()) continue;
    ++listed;
    auto was = p.listed.find(key);
    if (was == p.listed.end() || !(was->second == it->second)) return false;
  }
  // Catches a listed property that has since been removed. If map and mode were pushed and mode is
  // gone, the loop finds map unchanged and counts 1 against 2.
  return listed == p.listed.size();
}

void Cluster::Heartbeat(std::uint64_t now) {
  // A ttlMs of 6000 gives a beat every 2000 ms, which leaves time for another try before the
  // entries expire.
  const std::uint32_t every = std::max<std::uint32_t>(server_.settings.cluster.ttlMs / 3, 100);
  if (heartbeatInFlight_ || (lastHeartbeatMs_ != 0 && now - lastHeartbeatMs_ < every)) return;
  lastHeartbeatMs_ = now;
  Directory::NodeInfo self;
  self.id = nodeId_;
  self.host = host_;
  self.port = port_;
  self.rooms = static_cast<std::int64_t>(server_.rooms.size());
  self.peers = static_cast<std::int64_t>(server_.sessions.size());
  for (const auto& [name, room] : server_.rooms) self.players += static_cast<std::int64_t>(room->members.size());
  self.startedMs = startedMs_;
  std::vector<std::string> names;
  // Rooms marked -1 are waiting to be written again by SyncRooms, so there is no claim to refresh
  // for them yet.
  for (const auto& [name, p] : pushed_)
    if (p.players >= 0) names.push_back(name);
  const bool queued = worker_->Submit([this, self, names](RoomDirectory& d) -> DirectoryWorker::Completion {
    const Status beat = d.Heartbeat(self);
    std::vector<Directory::Claim> claims;
    // Each step runs only if the one before succeeded, and a failure is passed along. So listed is
    // Ok only when all three worked, and an outage costs one failed call instead of three.
    const Status refreshed = beat == Status::Ok ? d.RefreshRooms(names, claims) : beat;
    std::vector<Directory::NodeInfo> nodes;
    const Status listed = refreshed == Status::Ok ? d.ListNodes(nodes) : refreshed;
    return [this, names, claims, nodes = std::move(nodes), listed]() mutable {
      heartbeatInFlight_ = false;
      // After a failure the last known nodes and room states stay in place until a later beat
      // succeeds.
      if (listed != Status::Ok) return;
      nodes_ = std::move(nodes);
      // claims[i] answers for names[i], the copy sent with the task, because pushed_ may have
      // changed since then.
      for (std::size_t i = 0; i < claims.size() && i < names.size(); ++i) {
        auto it = pushed_.find(names[i]);
        if (it == pushed_.end()) continue;
        if (claims[i] == Directory::Claim::Missing) it->second.players = -1;  // expired: write it again
        if (claims[i] == Directory::Claim::Lost) {
          server_.Log(LogLevel::Warning, "room " + names[i] +
                                             " was claimed by another node while this one could not reach the "
                                             "directory; it stays here but is no longer listed");
          // Stops SyncRooms from trying to write the room again for as long as it exists here.
          lost_.insert(names[i]);
          pushed_.erase(it);
        }
      }
    };
  });
  // If the queue was full the flag stays false, but lastHeartbeatMs_ has already moved, so the
  // next try comes one interval later.
  heartbeatInFlight_ = queued;
}

void Cluster::SyncRooms() {
  if (syncInFlight_ || !Available()) return;
  lastSyncMs_ = server_.NowMs();
  std::vector<Directory::RoomRecord> changed;
  for (const auto& [name, room] : server_.rooms) {
    if (lost_.count(name)) continue;
    auto it = pushed_.find(name);
    // Skips rooms the directory already has as they are now; a room without a pushed_ entry is
    // always sent.
    if (it != pushed_.end() && Same(it->second, *room)) continue;
    changed.push_back(Record(*room));
  }
  std::vector<std::string> gone;
  for (const auto& [name, p] : pushed_)
    if (!server_.rooms.count(name)) gone.push_back(name);
  // Once the room itself is gone its name need not be avoided any longer, so a later room of that
  // name is synced normally.
  for (auto it = lost_.begin(); it != lost_.end();) it = server_.rooms.count(*it) ? std::next(it) : lost_.erase(it);
  if (changed.empty() && gone.empty()) return;
  for (const auto& name : gone) pushed_.erase(name);  // a code may be claimed again meanwhile
  const bool queued = worker_->Submit([this, changed, gone](RoomDirectory& d) -> DirectoryWorker::Completion {
    std::vector<Status> results;
    d.UpsertRooms(changed, results);  // one round trip for the batch
    for (const auto& name : gone) d.ReleaseRoom(name);
    return [this, changed, results] {
      syncInFlight_ = false;
      for (std::size_t i = 0; i < changed.size(); ++i) {
        const auto& r = changed[i];
        if (results[i] == Status::Taken) {
          server_.Log(LogLevel::Warning, "room " + r.name + " is held by another node in the directory");
          lost_.insert(r.name);
          continue;
        }
        // A failed write leaves pushed_ as it was, so the room still counts as changed and goes
        // out with a later sync.
        if (results[i] != Status::Ok || !server_.rooms.count(r.name)) continue;
        // Stores the record that was sent, not the room as it is now. If a player joined while the
        // write was under way, the counts differ and the next sync picks it up.
        Pushed& p = pushed_[r.name];
        p.players = r.players;
        p.maxPlayers = r.maxPlayers;
        p.open = r.open;
        p.visible = r.visible;
        p.listed = r.listedProps;
      }
    };
  });
  syncInFlight_ = queued;
}

void Cluster::RefreshLists(std::uint64_t now) {
  if (listsInFlight_ || !Available() || now - lastListMs_ < server_.settings.roomListIntervalMs) return;
  lastListMs_ = now;
  std::vector<std::string> lobbies;
  for (const auto& [name, lobby] : server_.lobbies)
    if (!lobby.members.empty()) lobbies.push_back(name);
  // Drops lists for lobbies that nobody is in, so an old list is not shown when someone enters
  // later.
  for (auto it = lists_.begin(); it != lists_.end();)
    it = std::find(lobbies.begin(), lobbies.end(), it->first) == lobbies.end() ? lists_.erase(it) : std::next(it);
  if (lobbies.empty()) return;
  const std::size_t limit = server_.settings.maxRoomListEntries;
  const bool queued = worker_->Submit([this, lobbies, limit](RoomDirectory& d) -> DirectoryWorker::Completion {
    std::vector<std::vector<Directory::RoomRecord>> lists(lobbies.size());
    std::vector<Status> results;
    for (std::size_t i = 0; i < lobbies.size(); ++i) results.push_back(d.ListRooms(lobbies[i], limit, lists[i]));
    return [this, lobbies, lists = std::move(lists), results]() mutable {
      listsInFlight_ = false;
      for (std::size_t i = 0; i < lobbies.size(); ++i) {
        // Results are kept per lobby: one that could not be read keeps its previous list while the
        // others are updated.
        if (results[i] != Status::Ok) continue;
        std::vector<Directory::RoomRecord> others;
        // This node's own rooms are left out because GatherRoomList adds them from live state,
        // which is fresher.
        for (auto& r : lists[i])
          if (r.node != nodeId_) others.push_back(std::move(r));
        auto& known = lists_[lobbies[i]];
        // The sizes must be compared first: this form of std::equal reads as many elements from
        // known as others holds.
        const bool changed = others.size() != known.size() ||
                             !std::equal(others.begin(), others.end(), known.begin(), [](const auto& a, const auto& b) {
                               return a.name == b.name && a.players == b.players && a.maxPlayers == b.maxPlayers &&
                                      a.open == b.open && a.listedProps == b.listedProps;
                             });
        known = std::move(others);
        // Clients hear about a refresh only when something they would see has changed.
        if (changed) server_.MarkLobbyDirty(lobbies[i]);
      }
    };
  });
  listsInFlight_ = queued;
}

// Entries point into server_.rooms and lists_, so use them before a room is removed or the next
// Poll can replace a list.
bool Cluster::GatherRoomList(const std::string& lobby, std::vector<ListEntry>& entries) {
  if (!Available()) return false;
  for (const auto& [name, room] : server_.rooms)
    if (room->lobby == lobby && room->visible)
      entries.push_back({&room->name, static_cast<std::int64_t>(room->members.size()), room->maxPlayers,
                         room->createdWallMs, room->open, &room->lobbyProps, &room->props});
  // A name held here hides another node's record of it, so no room appears twice. These entries
  // carry no lobbyProps because listedProps was already filtered by the node that sent it.
  if (auto it = lists_.find(lobby); it != lists_.end())
    for (const auto& r : it->second)
      if (!server_.rooms.count(r.name))
        entries.push_back({&r.name, r.players, r.maxPlayers, r.createdMs, r.open, nullptr, &r.listedProps});
  // A stable sort keeps local rooms ahead of others created in the same millisecond.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ListEntry& a, const ListEntry& b) { return a.createdMs < b.createdMs; });
  return true;
}

}  // namespace Service
