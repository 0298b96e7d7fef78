// Phase two of loading: does the ship hold together? Every rule names the entry it refuses.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "src/world/Minigames.h"
#include "src/world/ShipMapLoader.h"

namespace GameWorld::Interactable {
namespace {

// Carries the text of one refused rule from a nested check up to ValidateShipMap. It has no
// std::exception base, so a handler for standard exceptions does not catch it.
struct Refusal {
  std::string message;
};

// Throwing is what stops a check. Code after a null test, such as the use of entry->regularTask or
// r->kind, dereferences the pointer without an else because this call never returns.
[[noreturn]] void Refuse(const std::string& message) {
  throw Refusal{message};
}

std::string Q(const std::string& id) {
  return "\"" + id + "\"";
}

// Works for any element type with a string id. insert() reports false in second when the id is
// already in the set, so a list with the ids a, b, a is refused at its third entry. The later
// lookups by id rely on this uniqueness.
template <class T>
void UniqueIds(const std::vector<T>& list, const char* what) {
  std::set<std::string> seen;
  for (const T& item : list)
    if (!seen.insert(item.id).second) Refuse(std::string(what) + " " + Q(item.id) + " is listed twice");
}

// Floor means a room or a corridor. This is the looser test, used for doors, cameras, waypoints
// and use points; the table, spawn points and stations are tested with RoomAt alone and so must be
// inside a room.
bool OnFloor(const ShipMap& map, const Engine::Vector2& p) {
  if (map.RoomAt(p) != nullptr) return true;
  for (const MapCorridor& c : map.corridors)
    if (c.bounds.Contains(p)) return true;
  return false;
}

// Checks each list on its own before the other checks follow references between them. It has to
// run first, since CheckVents keys its map by station id and two vents with one id would merge
// there.
void CheckStructure(const ShipMap& map) {
  if (map.rooms.empty()) Refuse("the map has no rooms");
  UniqueIds(map.rooms, "room");
  UniqueIds(map.corridors, "corridor");
  UniqueIds(map.doors, "door");
  UniqueIds(map.stations, "station");
  UniqueIds(map.cameras, "camera");
  UniqueIds(map.waypoints, "waypoint");
  for (const MapRoom& room : map.rooms)
    if (room.name.empty()) Refuse("room " + Q(room.id) + " has no name");
  for (std::size_t i = 0; i < map.walls.size(); ++i) {
    const Engine::Vector2 d = map.walls[i].to - map.walls[i].from;
    // Compares the squared length, which saves a square root: the limit 1e-6 corresponds to a wall
    // 0.001 units long.
    if (d.x * d.x + d.y * d.y < 1e-6f) Refuse("walls[" + std::to_string(i) + "] has no length");
  }
  for (const MapDoor& door : map.doors) {
    // Written as a negated comparison so that NaN is refused along with zero and negative widths;
    // width <= 0 would let NaN through. The table size, lock time and countdown tests use the same
    // form.
    if (!(door.width > 0.0f)) Refuse("door " + Q(door.id) + " has no width");
    if (!OnFloor(map, door.at)) Refuse("door " + Q(door.id) + " stands outside every room and corridor");
  }
  if (!(map.table.radius > 0.0f) || !(map.table.height > 0.0f)) Refuse("the table has no size");
  if (map.RoomAt(map.table.at) == nullptr) Refuse("the table stands outside every room");
  if (map.spawns.empty()) Refuse("the map has no spawn points");
  if (map.spawns.size() > 64) Refuse("the map has more than 64 spawn points");
  for (std::size_t i = 0; i < map.spawns.size(); ++i)
    if (map.RoomAt(map.spawns[i]) == nullptr) Refuse("spawns[" + std::to_string(i) + "] lies outside every room");
  for (const MapCamera& camera : map.cameras)
    if (!OnFloor(map, camera.at)) Refuse("camera " + Q(camera.id) + " hangs outside every room and corridor");
}

// Expects a task, repair or emergency station, because an empty list is refused here while the
// other kinds must have one. Each listed id has to exist in the catalogue and match the station:
// an emergency station accepts just "emergency", and the other kinds accept entries flagged
// regularTask.
void CheckMinigames(const MapStation& s) {
  const std::string who = "station " + Q(s.id);
  if (s.minigames.empty()) Refuse(who + " offers no minigame");
  for (const std::string& id : s.minigames) {
    const MinigameEntry* entry = FindMinigame(id);
    if (entry == nullptr) Refuse(who + ": unknown minigame " + Q(id));
    if (s.kind == StationKind::Emergency && id != "emergency")
      Refuse(who + ": the emergency button offers only \"emergency\", not " + Q(id));
    if (s.kind != StationKind::Emergency && !entry->regularTask)
      Refuse(who + ": minigame " + Q(id) + " belongs to the emergency button");
  }
}

// Fields a station kind does not use are refused: a misplaced link or repair list is a mistake.
void CheckUnusedFields(const MapStation& s) {
  const std::string who = "station " + Q(s.id);
  // The same three kinds select CheckMinigames in CheckStations. A new kind that plays minigames
  // has to be added in both places, or its list would be refused here or go unchecked there.
  const bool playsMinigames =
      s.kind == StationKind::Task || s.kind == StationKind::Repair || s.kind == StationKind::Emergency;
  if (!playsMinigames && !s.minigames.empty())
    Refuse(who + " is a " + StationKindName(s.kind) + " and plays no minigame");
  if (s.kind != StationKind::Task && s.addToTasks) Refuse(who + ": only task stations are added to the tasks");
  if (s.kind != StationKind::Vent && !s.links.empty()) Refuse(who + " is not a vent and has links");
  if (s.kind != StationKind::Sabotage &&
      (s.sabotage != SabotageKind::None || !s.repairs.empty() || !s.doorGroup.empty() || !s.disables.empty()))
    Refuse(who + " is not a sabotage station and has sabotage fields");
  if (s.kind != StationKind::Cameras && !s.cameras.empty()) Refuse(who + " is not a camera monitor and lists cameras");
}

void CheckVents(const ShipMap& map) {
  // The pointers refer to elements of map.stations, which stays unchanged for the whole call.
  std::map<std::string, const MapStation*> vents;
  for (const MapStation& s : map.stations)
    if (s.kind == StationKind::Vent) vents[s.id] = &s;
  for (const auto& [id, vent] : vents) {
    std::set<std::string> seen;
    // This first pass proves that links are free of duplicates, point at existing vents and run
    // both ways. The second pass depends on all of that.
    for (const std::string& link : vent->links) {
      const std::string who = "vent " + Q(id);
      if (link == id) Refuse(who + " links to itself");
      if (!seen.insert(link).second) Refuse(who + " lists " + Q(link) + " twice");
      auto target = vents.find(link);
      if (target == vents.end()) {
        // Tells a wrong kind of station from an unknown id, so the message points at the actual
        // mistake.
        if (map.FindStation(link) != nullptr) Refuse(who + " links to " + Q(link) + ", which is not a vent");
        Refuse(who + " links to a missing vent " + Q(link));
      }
      const auto& back = target->second->links;
      if (std::find(back.begin(), back.end(), id) == back.end())
        Refuse(who + " links to " + Q(link) + ", which does not link back");
    }
  }
  // Every vent of a network must list every other one: climbing out at a vent not linked to
  // the entry vent would otherwise count as a fresh entry and keep the player frozen.
  for (const auto& [id, vent] : vents) {
    for (const std::string& link : vent->links) {
      // operator[] would insert a null entry for an unknown id, but the first pass has already
      // refused missing targets, so the lookup finds an existing vent. Example: with links A-B and
      // B-C, vent A finds C through B, and the map is refused unless A also lists C.
      for (const std::string& further : vents[link]->links) {
        // Links run both ways, so the vent finds itself in its neighbour's list; it must not be
        // asked to link to itself.
        if (further == id) continue;
        if (std::find(vent->links.begin(), vent->links.end(), further) == vent->links.end())
          Refuse("vent " + Q(id) + " reaches " + Q(further) + " through " + Q(link) +
                 " but does not link to it: every vent of a network links to all the others");
      }
    }
  }
}

void CheckSabotage(const ShipMap& map) {
  std::set<std::string> groups;
  for (const MapDoor& d : map.doors) groups.insert(d.group);
  // Maps a repair station to the sabotage station that claimed it. The loop below fills it, and
  // the last loop reads it to find repair stations that nobody claimed.
  std::map<std::string, std::string> repairOwner;
  for (const MapStation& s : map.stations) {
    if (s.kind != StationKind::Sabotage) continue;
    const std::string who = "sabotage station " + Q(s.id);
    if (s.sabotage == SabotageKind::None) Refuse(who + " has no \"sabotage\" kind");
    if (s.cooldown < 0.0f) Refuse(who + " has a negative cooldown");
    // Door sabotage ends through its lock time, so it needs a positive one and no repairs. The
    // other kinds need at least one repair station and may not name a door group.
    if (s.sabotage == SabotageKind::Doors) {
      if (s.doorGroup.empty()) Refuse(who + " names no door group");
      if (groups.count(s.doorGroup) == 0) Refuse(who + " locks a missing door group " + Q(s.doorGroup));
      if (!(s.lockTime > 0.0f)) Refuse(who + " needs a lock time");
      if (!s.repairs.empty()) Refuse(who + ": doors open by themselves and have no repairs");
    } else {
      if (!s.doorGroup.empty()) Refuse(who + " is not a door station and names a door group");
      if (s.repairs.empty()) Refuse(who + " has no repair stations");
      for (const std::string& repair : s.repairs) {
        const MapStation* r = map.FindStation(repair);
        if (r == nullptr) Refuse(who + " is repaired at a missing station " + Q(repair));
        if (r->kind != StationKind::Repair) Refuse(who + ": " + Q(repair) + " is not a repair station");
        // emplace leaves an existing entry alone, so it->second still names the first owner when a
        // second claim arrives. A station that lists the same repair twice is refused here as
        // well.
        auto [it, fresh] = repairOwner.emplace(repair, s.id);
        if (!fresh) Refuse("repair station " + Q(repair) + " belongs to both " + Q(it->second) + " and " + Q(s.id));
      }
    }
    if (s.sabotage == SabotageKind::Critical && !(s.countdown > 0.0f)) Refuse(who + " needs a countdown");
    if (s.sabotage != SabotageKind::Critical && s.countdown != 0.0f)
      Refuse(who + " is not critical and has a countdown");
    for (const std::string& other : s.disables)
      if (map.FindStation(other) == nullptr) Refuse(who + " disables a missing station " + Q(other));
  }
  // Runs after the loop above because a repair station may come before its sabotage in the list;
  // ownership is known only once the whole list has been read.
  for (const MapStation& s : map.stations)
    if (s.kind == StationKind::Repair && repairOwner.count(s.id) == 0)
      Refuse("repair station " + Q(s.id) + " belongs to no sabotage");
}

void CheckStations(const ShipMap& map) {
  int emergencies = 0;
  for (const MapStation& s : map.stations) {
    const std::string who = "station " + Q(s.id);
    const MapRoom* declared = map.FindRoom(s.room);
    if (declared == nullptr) Refuse(who + " names a missing room " + Q(s.room));
    const MapRoom* actual = map.RoomAt(s.at);
    if (actual == nullptr) Refuse(who + " stands outside every room");
    // Tests the declared room's own bounds instead of comparing it with the result of RoomAt.
    // Where rooms overlap, RoomAt may return the other one, and the station is still accepted.
    if (!declared->bounds.Contains(s.at))
      Refuse(who + " says it is in " + Q(s.room) + " but stands in " + Q(actual->id));
    // The station itself must be in a room, but the point it is used from may also lie in a
    // corridor.
    if (!OnFloor(map, StationUsePoint(map, s))) Refuse(who + " can only be used from outside the ship");
    CheckUnusedFields(s);
    if (s.kind == StationKind::Task || s.kind == StationKind::Repair || s.kind == StationKind::Emergency)
      CheckMinigames(s);
    if (s.kind == StationKind::Emergency) ++emergencies;
    if (s.kind == StationKind::Cameras) {
      if (s.cameras.empty()) Refuse(who + " shows no camera");
      for (const std::string& camera : s.cameras)
        if (map.FindCamera(camera) == nullptr) Refuse(who + " shows a missing camera " + Q(camera));
    }
  }
  if (emergencies != 1) Refuse("the map needs exactly one emergency button, it has " + std::to_string(emergencies));
}

void CheckNavigation(const ShipMap& map) {
  // Must come before the search, which starts at waypoint 0 and would index an empty vector.
  if (map.waypoints.empty()) Refuse("the navigation graph has no waypoints");
  for (const MapWaypoint& w : map.waypoints)
    if (!OnFloor(map, w.at)) Refuse("waypoint " + Q(w.id) + " lies outside every room and corridor");
  // Neighbour lists by waypoint index. Each link is entered at both ends, so the graph is walked
  // as undirected.
  std::vector<std::vector<std::size_t>> next(map.waypoints.size());
  for (const MapLink& link : map.links) {
    if (link.a >= next.size() || link.b >= next.size()) Refuse("a navigation link names a missing waypoint");
    next[link.a].push_back(link.b);
    next[link.b].push_back(link.a);
  }
  // Depth-first search from waypoint 0. A waypoint is marked when pushed, not when popped, so it
  // enters the stack at most once and cycles end. With four waypoints and the links 0-1 and 2-3,
  // only 0 and 1 are marked, and waypoint 2 is the one reported.
  std::vector<bool> reached(map.waypoints.size(), false);
  std::vector<std::size_t> stack{0};
  reached[0] = true;
  while (!stack.empty()) {
    const std::size_t at = stack.back();
    stack.pop_back();
    for (std::size_t n : next[at])
      if (!reached[n]) {
        reached[n] = true;
        stack.push_back(n);
      }
  }
  for (std::size_t i = 0; i < reached.size(); ++i)
    if (!reached[i])
      Refuse("waypoint " + Q(map.waypoints[i].id) + " cannot be reached from " + Q(map.waypoints[0].id) +
             ": the navigation graph is not connected");
}

}  // namespace

// Returns an empty string for an accepted map, otherwise the message of the first broken rule;
// later rules are not tried. Only Refusal is caught, so other exceptions, such as a failed
// allocation, reach the caller.
std::string ValidateShipMap(const ShipMap& map) {
  try {
    CheckStructure(map);
    CheckStations(map);
    CheckVents(map);
    CheckSabotage(map);
    CheckNavigation(map);
  } catch (const Refusal& refusal) {
    return refusal.message;
  }
  return {};
}

}  // namespace GameWorld::Interactable
