// The loop's side of the admin port: snapshots of what it holds and the operator's commands.
#include <algorithm>

#include "service/directory/RoomDirectory.h"
#include "service/server/Cluster.h"
#include "service/server/ServerImpl.h"

namespace Service {

// Times the loop's ticks, publishes a read-only picture of its state and carries out operator
// commands. PublishIfDue builds a fresh ServerSnapshot from the rooms and the cluster, then swaps
// it in under publishMutex, where Server::Snapshot picks it up. Commands go the other way:
// Server::Admin queues one with a promise under adminMutex, RunAdminCommands takes the whole queue
// and runs it, and the caller's future receives the result. Rooms are touched only on the loop's
// side of those two locks.
void Server::Impl::CountTick(double seconds) {
  ++stats.ticks;
  stats.tickSecondsSum += seconds;
  std::size_t bucket = 0;
  while (bucket < kTickBucketBounds.size() && seconds > kTickBucketBounds[bucket]) ++bucket;
  ++stats.tickBuckets[bucket];
}

void Server::Impl::PublishIfDue() {
  const std::uint32_t interval = publishIntervalMs.load(std::memory_order_relaxed);
  if (interval == 0) return;
  const std::uint64_t now = NowMs();
  // Zero means a snapshot is due whatever the clock says, which is how RunAdminCommands forces
  // one.
  if (lastPublishMs != 0 && now - lastPublishMs < interval) return;
  lastPublishMs = now;
  auto snap = std::make_shared<ServerSnapshot>();
  snap->takenMs = Directory::RoomDirectory::WallMs();
  snap->stats = stats;
  std::size_t players = 0;
  snap->rooms.reserve(rooms.size());
  for (const auto& [name, room] : rooms) {
    RoomSnapshot r;
    r.name = room->name;
    r.lobby = room->lobby;
    r.maxPlayers = room->maxPlayers;
    r.open = room->open;
    r.visible = room->visible;
    r.createdMs = room->createdWallMs;
    r.cacheEntries = room->cache.size();
    r.cacheBytes = room->cacheBytes;
    r.objects = room->objects.size();
    for (const Session* m : room->members) r.players.push_back({m->actor, m->nickname, m->actor == room->master});
    players += room->members.size();
    snap->rooms.push_back(std::move(r));
  }
  std::sort(snap->rooms.begin(), snap->rooms.end(),
            [](const RoomSnapshot& a, const RoomSnapshot& b) { return a.createdMs < b.createdMs; });
  // Replaces the player count copied with the stats by the sum just taken over the rooms, so it
  // agrees with the rooms in this snapshot.
  snap->stats.players = players;
  if (cluster) {
    snap->nodeId = cluster->NodeId();
    snap->directoryAvailable = cluster->Available();
    snap->stats.directoryQueued = cluster->Queued();
    for (const auto& n : cluster->Nodes())
      snap->nodes.push_back({n.id, n.host, n.port, n.rooms, n.peers, n.players, n.heartbeatMs});
    std::sort(snap->nodes.begin(), snap->nodes.end(),
              [](const NodeSnapshot& a, const NodeSnapshot& b) { return a.id < b.id; });
  }
  // The lock covers just the pointer change. Building the snapshot before it means readers never
  // wait for the walk over the rooms.
  std::lock_guard<std::mutex> lock(publishMutex);
  published = std::move(snap);
}

void Server::Impl::RunAdminCommands() {
  std::vector<PendingAdmin> commands;
  {
    std::lock_guard<std::mutex> lock(adminMutex);
    if (adminQueue.empty()) return;
    // Taking the queue out in one swap lets commands run without the lock, so Admin can queue more
    // meanwhile; those wait for the next call.
    commands.swap(adminQueue);
  }
  for (auto& c : commands) c.done.set_value(RunAdmin(c.command));
  lastPublishMs = 0;  // the page shows the outcome at once
}

// Any kind other than CloseRoom is handled as a kick. An unknown room or actor gives a false
// result with the reason as text.
AdminResult Server::Impl::RunAdmin(const AdminCommand& command) {
  auto it = rooms.find(command.room);
  if (it == rooms.end()) return {false, "no room " + command.room};
  Room& room = *it->second;
  if (command.kind == AdminCommand::Kind::CloseRoom) {
    const std::size_t count = room.members.size();
    Log(LogLevel::Info, "operator closed room " + command.room + " (" + std::to_string(count) + " players)");
    // Everyone leaves as if they had asked to; the last one out removes the room.
    const std::vector<Session*> members = room.members;
    for (Session* s : members) LeaveRoom(*s, false, true);
    return {true, "closed " + command.room};
  }
  Session* target = room.Member(command.actor);
  if (!target) return {false, "no player " + std::to_string(command.actor) + " in " + command.room};
  Log(LogLevel::Info, "operator kicked " + target->nickname + " from room " + command.room);
  Kick(*target, DisconnectCause::KickedByOperator, true);
  return {true, "kicked " + target->nickname};
}

void Server::PublishSnapshots(std::uint32_t intervalMs) {
  // Values below 50 are raised to 50, so passing 0 here does not switch publishing off, although
  // PublishIfDue reads a stored 0 as off.
  impl_->publishIntervalMs.store(std::max<std::uint32_t>(intervalMs, 50), std::memory_order_relaxed);
}

// A caller keeps its snapshot alive through the shared pointer even after a newer one replaces it.
std::shared_ptr<const ServerSnapshot> Server::Snapshot() const {
  std::lock_guard<std::mutex> lock(impl_->publishMutex);
  return impl_->published;
}

std::future<AdminResult> Server::Admin(AdminCommand command) {
  Impl::PendingAdmin pending{std::move(command), {}};
  // The future has to be taken before the promise moves into the queue.
  std::future<AdminResult> result = pending.done.get_future();
  std::lock_guard<std::mutex> lock(impl_->adminMutex);
  if (impl_->adminQueue.size() >= 64) {  // an operator does not need more in one turn
    // With 64 commands waiting, the next gets a future that is already answered, so its caller
    // does not block on a command that will never run.
    std::promise<AdminResult> busy;
    busy.set_value({false, "too many commands at once"});
    return busy.get_future();
  }
  impl_->adminQueue.push_back(std::move(pending));
  return result;
}

}  // namespace Service
