// The lobby's room list. The transport refuses a message over its packet limit outright, so a
// list that grew past it would silently never arrive: the list is cut into pages, each a RoomList
// message within the advertised message limit, sent back to back on the reliable channel (the
// client shows the list once the last page is in). What one room shows is bounded when it is
// set (`maxListedPropsBytes`), so a page always holds at least one room.
#include <algorithm>

#include "service/server/Cluster.h"
#include "service/server/ServerImpl.h"

namespace Service {

namespace {

// Room-list header, page number and page count, at their largest encodings.
constexpr std::size_t kPageOverhead = 1 + 5 + 9 + 9;

}  // namespace

std::size_t ListedBytes(const std::vector<std::string>& keys, const ValueMap& props) {
  std::size_t bytes = 0;
  ValueMap shown;
  for (const std::string& key : keys) {
    bytes += key.size();
    if (auto it = props.find(key); it != props.end()) shown.insert_or_assign(key, it->second);
  }
  return bytes + (shown.empty() ? 0 : EncodedSize(shown));
}

void Server::Impl::BuildRoomList(const std::string& lobbyName) {
  listEntries.clear();
  if (!cluster || !cluster->GatherRoomList(lobbyName, listEntries)) {
    for (const auto& [name, room] : rooms)
      if (room->lobby == lobbyName && room->visible)
        listEntries.push_back({&room->name, static_cast<std::int64_t>(room->members.size()), room->maxPlayers,
                               static_cast<std::int64_t>(room->createdOrder), room->open, &room->lobbyProps,
                               &room->props});
    std::sort(listEntries.begin(), listEntries.end(),
              [](const ListEntry& a, const ListEntry& b) { return a.createdMs < b.createdMs; });
  }
  if (listEntries.size() > settings.maxRoomListEntries) listEntries.resize(settings.maxRoomListEntries);

  // Each entry encoded once, end to end; pages are cut from these bytes.
  listEntryBytes.clear();
  listEntryEnds.clear();
  const std::size_t pageRoom = settings.maxMessageBytes > kPageOverhead ? settings.maxMessageBytes - kPageOverhead : 0;
  for (const ListEntry& e : listEntries) {
    scratch.Begin(Op::RoomList).ArrayHeader(5).String(*e.name).Int(e.players).Int(e.maxPlayers).Bool(e.open);
    if (!e.keys) {
      scratch.Val(Value(*e.props));
    } else {
      std::uint32_t shown = 0;
      for (const std::string& key : *e.keys) shown += e.props->count(key) ? 1 : 0;
      scratch.MapHeader(shown);
      for (const std::string& key : *e.keys)
        if (auto it = e.props->find(key); it != e.props->end()) scratch.String(key).Val(it->second);
    }
    if (scratch.Size() - 1 > pageRoom) {
      // Only with limits set against each other (listed bytes near the message size): the room
      // is still listed, without its properties.
      scratch.Begin(Op::RoomList).ArrayHeader(5).String(*e.name).Int(e.players).Int(e.maxPlayers).Bool(e.open);
      scratch.MapHeader(0);
      if (scratch.Size() - 1 > pageRoom) continue;
    }
    listEntryBytes.append(scratch.Data() + 1, scratch.Size() - 1);  // without the operation code
    listEntryEnds.push_back(listEntryBytes.size());
  }

  // Pages: as many whole entries as fit each.
  std::vector<std::pair<std::size_t, std::size_t>> pages;  // [first entry, end entry)
  std::size_t first = 0;
  while (first < listEntryEnds.size() || pages.empty()) {
    const std::size_t begin = first == 0 ? 0 : listEntryEnds[first - 1];
    std::size_t end = first;
    while (end < listEntryEnds.size() && listEntryEnds[end] - begin <= pageRoom) ++end;
    pages.emplace_back(first, end);
    if (end == first) break;  // nothing fits: an empty page ends the list
    first = end;
  }
  roomListPages.resize(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto [from, to] = pages[p];
    const std::size_t begin = from == 0 ? 0 : listEntryEnds[from - 1];
    const std::size_t end = to == 0 ? 0 : listEntryEnds[to - 1];
    writer.Begin(Op::RoomList).ArrayHeader(static_cast<std::uint32_t>(to - from));
    if (end > begin) writer.Raw(listEntryBytes.data() + begin, end - begin);
    writer.Int(static_cast<std::int64_t>(p)).Int(static_cast<std::int64_t>(pages.size()));
    roomListPages[p].assign(writer.Data(), writer.Size());
  }
}

void Server::Impl::PushRoomList(const std::string& name, Lobby& lobby) {
  lobby.dirty = false;
  lobby.lastPushMs = NowMs();
  if (lobby.members.empty()) return;
  BuildRoomList(name);
  for (const std::string& page : roomListPages) {
    // One packet per page, shared by every member: the transport counts references.
    ENetPacket* packet = enet_packet_create(page.data(), page.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    for (Session* member : lobby.members)
      if (member->peer && !member->closing && enet_peer_send(member->peer, kReliableChannel, packet) == 0) {
        ++stats.messagesOut;
        stats.bytesOut += page.size();
      }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  }
}

}  // namespace Service
