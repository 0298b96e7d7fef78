/*
 * Answers questions about the parsed map: lookups by id or position, names for the enums, and the
 * size and standing place of each station kind. The functions keep no state. The footprint feeds
 * both the station's collider and its use point, so changing one moves the other.
 */
#include "src/world/ShipMap.h"

#include <cmath>

namespace GameWorld::Interactable {
namespace {

// Linear search in which the first match wins, or null if there is none. The pointer refers into
// the vector, so it must not be kept across changes to that list.
template <class T>
const T* FindById(const std::vector<T>& list, const std::string& id) {
  for (const T& item : list)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

const MapRoom* ShipMap::FindRoom(const std::string& id) const {
  return FindById(rooms, id);
}
const MapStation* ShipMap::FindStation(const std::string& id) const {
  return FindById(stations, id);
}
const MapCamera* ShipMap::FindCamera(const std::string& id) const {
  return FindById(cameras, id);
}

// Bounds include their edges, so a point on a shared edge belongs to both rooms and list order
// decides.
const MapRoom* ShipMap::RoomAt(const Engine::Vector2& p) const {
  for (const MapRoom& room : rooms)
    if (room.bounds.Contains(p)) return &room;
  return nullptr;
}

const char* StationKindName(StationKind kind) {
  switch (kind) {
    case StationKind::Task:
      return "task";
    case StationKind::Repair:
      return "repair";
    case StationKind::Emergency:
      return "emergency";
    case StationKind::Vent:
      return "vent";
    case StationKind::Sabotage:
      return "sabotage";
    case StationKind::Admin:
      return "admin";
    case StationKind::Cameras:
      return "cameras";
  }
  // Reached only by a value outside the enum.
  return "?";
}

const char* SabotageKindName(SabotageKind kind) {
  switch (kind) {
    case SabotageKind::None:
      return "none";
    case SabotageKind::Lights:
      return "lights";
    case SabotageKind::Communications:
      return "communications";
    case SabotageKind::Critical:
      return "critical";
    case SabotageKind::Doors:
      return "doors";
  }
  return "?";
}

Engine::Vector2 StationFootprint(StationKind kind) {
  switch (kind) {
    case StationKind::Task:
    case StationKind::Repair:
      return {1.0f, 0.6f};
    case StationKind::Sabotage:
      return {0.7f, 0.3f};
    case StationKind::Vent:
      return {1.0f, 1.0f};
    case StationKind::Emergency:
      return {0.5f, 0.5f};
    case StationKind::Admin:
      return {2.4f, 1.4f};
    case StationKind::Cameras:
      return {1.6f, 0.6f};
  }
  return {1.0f, 1.0f};
}

Engine::Vector2 StationUsePoint(const ShipMap& map, const MapStation& station) {
  if (station.kind == StationKind::Vent) return station.at;
  // The distance is taken from the button toward lower z and ignores its facing. A button at z = 0
  // on a table of radius 1.5 is used from z = -1.95.
  if (station.kind == StationKind::Emergency)
    return {station.at.x, station.at.y - (map.table.radius + 0.45f)};  // a step from the edge
  // A body's half depth plus an arm's length in front of its face.
  const float distance = StationFootprint(station.kind).y * 0.5f + 0.75f;
  const float a = station.facing * 3.14159265358979f / 180.0f;
  // Yaw 0 faces +z, so sine goes to x and cosine to z; a facing of 90 moves the point along +x.
  return station.at + Engine::Vector2(std::sin(a), std::cos(a)) * distance;
}

}  // namespace GameWorld::Interactable
