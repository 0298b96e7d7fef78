/*
 * Copies one ServerSnapshot, field by field, into a JSON tree and prints that as a single string.
 * Everything comes from the snapshot except actionsEnabled, which the caller supplies and is only
 * passed through. The key names are what a reader of the JSON depends on.
 */
#include "service/admin/StateJson.h"

#include <nlohmann/json.hpp>

namespace Service::Admin {

std::string StateJson(const ServerSnapshot& snap, bool actionsEnabled) {
  using nlohmann::json;
  const ServerStats& s = snap.stats;
  json out;
  out["takenMs"] = snap.takenMs;
  out["node"] = snap.nodeId;
  // Derived, not stored: a snapshot with an empty node id counts as unclustered.
  out["clustered"] = !snap.nodeId.empty();
  out["directoryAvailable"] = snap.directoryAvailable;
  out["actionsEnabled"] = actionsEnabled;
  out["load"] = {{"rooms", s.rooms},
                 {"players", s.players},
                 {"peers", s.peers},
                 {"messagesIn", s.messagesIn},
                 {"messagesOut", s.messagesOut},
                 {"bytesIn", s.bytesIn},
                 {"bytesOut", s.bytesOut},
                 {"refused", s.refused},
                 {"redirects", s.redirects},
                 {"queuedBytesMax", s.queuedBytesMax},
                 {"ticks", s.ticks},
                 {"tickSecondsSum", s.tickSecondsSum}};
  // Created explicitly as an array so that no rooms prints as [] and not as null; players and
  // nodes do the same.
  json rooms = json::array();
  for (const RoomSnapshot& r : snap.rooms) {
    json players = json::array();
    for (const PlayerSnapshot& p : r.players)
      players.push_back({{"actor", p.actor}, {"nickname", p.nickname}, {"master", p.master}});
    rooms.push_back({{"name", r.name},
                     {"lobby", r.lobby},
                     {"maxPlayers", r.maxPlayers},
                     {"open", r.open},
                     {"visible", r.visible},
                     {"createdMs", r.createdMs},
                     {"cacheEntries", r.cacheEntries},
                     {"cacheBytes", r.cacheBytes},
                     {"objects", r.objects},
                     {"players", std::move(players)}});
  }
  out["rooms"] = std::move(rooms);
  json nodes = json::array();
  // The "self" flag marks the entry whose id equals the snapshot's own node id.
  for (const NodeSnapshot& n : snap.nodes)
    nodes.push_back({{"id", n.id},
                     {"host", n.host},
                     {"port", n.port},
                     {"rooms", n.rooms},
                     {"peers", n.peers},
                     {"players", n.players},
                     {"heartbeatMs", n.heartbeatMs},
                     {"self", n.id == snap.nodeId}});
  out["nodes"] = std::move(nodes);
  // An indent of -1 keeps the output on one line, and false leaves non-ASCII text as UTF-8. With
  // the default strict handler, dump() would throw on one badly encoded nickname and lose the
  // whole document.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace Service::Admin
