// The room cache: what late joiners receive on arrival, in the order the server accepted it,
// bounded per room and per sender. Keyed entries replace the ones they supersede.
#include <algorithm>

#include "service/server/ServerImpl.h"

namespace Service {

namespace {

bool SameKey(const CacheEntry& e, CacheKind kind, int viewId, const CacheKey& key) {
  return !e.key.name.empty() && e.kind == kind && e.viewId == viewId && e.key.actor == key.actor &&
         e.key.name == key.name;
}

// Every removal goes through here, so the room's totals and the senders' shares stay exact.
template <class Pred>
void EraseCacheIf(Room& room, Pred pred) {
  auto end = std::remove_if(room.cache.begin(), room.cache.end(), [&](const CacheEntry& e) {
    if (!pred(e)) return false;
    room.cacheBytes -= e.bytes.size();
    auto share = room.cacheShares.find(e.sender);
    if (share != room.cacheShares.end()) {
      share->second.entries -= 1;
      share->second.bytes -= e.bytes.size();
      if (share->second.entries == 0) room.cacheShares.erase(share);
    }
    return true;
  });
  room.cache.erase(end, room.cache.end());
}

}  // namespace

bool Server::Impl::AddToCache(Room& room, CacheKind kind, int sender, int viewId, CacheKey key) {
  const std::size_t size = writer.Size();
  // A keyed entry supersedes the older ones of its key that this sender may replace: its own, or
  // anyone's when it is the master (who decides the room's shared state). Another sender's entry
  // under the same key stays, so nobody can erase what the master cached.
  auto supersedes = [&](const CacheEntry& e) {
    return !key.name.empty() && SameKey(e, kind, viewId, key) && (e.sender == sender || sender == room.master);
  };
  std::size_t freedEntries = 0, freedBytes = 0, freedOwnEntries = 0, freedOwnBytes = 0;
  for (const CacheEntry& e : room.cache) {
    if (!supersedes(e)) continue;
    ++freedEntries;
    freedBytes += e.bytes.size();
    if (e.sender == sender) {
      ++freedOwnEntries;
      freedOwnBytes += e.bytes.size();
    }
  }
  CacheShare share;
  if (auto found = room.cacheShares.find(sender); found != room.cacheShares.end()) share = found->second;
  if (room.cache.size() - freedEntries >= settings.maxCacheEntries ||
      room.cacheBytes - freedBytes + size > settings.maxCacheBytes)
    return false;
  if (share.entries - freedOwnEntries >= settings.maxCacheEntriesPerActor ||
      share.bytes - freedOwnBytes + size > settings.maxCacheBytesPerActor)
    return false;
  // Removed and appended rather than overwritten in place: the cache stays in acceptance order,
  // so a late joiner sees the history it would have seen, less what was superseded.
  if (freedEntries > 0) EraseCacheIf(room, supersedes);
  room.cache.push_back(CacheEntry{kind, sender, viewId, std::string(writer.Data(), size), std::move(key)});
  room.cacheBytes += size;
  CacheShare& mine = room.cacheShares[sender];
  mine.entries += 1;
  mine.bytes += size;
  return true;
}

void Server::Impl::RemoveCacheOfView(Room& room, int viewId) {
  EraseCacheIf(room, [&](const CacheEntry& e) { return e.viewId == viewId; });
}

void Server::Impl::RemoveCacheOf(Room& room, int sender) {
  EraseCacheIf(room, [&](const CacheEntry& e) { return e.sender == sender; });
}

void Server::Impl::RemoveCacheAbout(Room& room, int actor) {
  EraseCacheIf(room, [&](const CacheEntry& e) { return !e.key.name.empty() && e.key.actor == actor; });
}

}  // namespace Service
