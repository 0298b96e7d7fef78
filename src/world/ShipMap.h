#pragma once
// The ship as data: what content/maps/ship.json holds once it is parsed and validated. Positions
// on the deck are (x, z) pairs in metres; heights are metres above the floor; angles are degrees
// of yaw (0 faces +z, 90 faces +x).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace GameWorld::Interactable {

// An axis-aligned rectangle of the deck.
struct DeckRect {
  Engine::Vector2 min{0.0f};
  Engine::Vector2 max{0.0f};

  Engine::Vector2 Centre() const { return (min + max) * 0.5f; }
  Engine::Vector2 Size() const { return max - min; }
  bool Contains(const Engine::Vector2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct MapRoom {
  std::string id;
  std::string name;  // display name; the room volume's object carries it
  DeckRect bounds;
  std::optional<Engine::Vector4> floorColor;
};

// Floor without a room: counted as nobody's room on the admin map.
struct MapCorridor {
  std::string id;
  DeckRect bounds;
};

struct MapWall {
  Engine::Vector2 from{0.0f};
  Engine::Vector2 to{0.0f};
};

struct MapDoor {
  std::string id;
  std::string group;  // door stations lock a whole group
  Engine::Vector2 at{0.0f};
  float width = 0.0f;
  bool alongX = true;  // the panel spans x (true) or z (false)
};

struct MapTable {
  Engine::Vector2 at{0.0f};
  float radius = 1.5f;
  float height = 0.9f;
};

enum class StationKind { Task, Repair, Emergency, Vent, Sabotage, Admin, Cameras };
enum class SabotageKind { None, Lights, Communications, Critical, Doors };

struct MapStation {
  std::string id;
  StationKind kind = StationKind::Task;
  std::string room;  // id of the room it stands in
  Engine::Vector2 at{0.0f};
  float facing = 0.0f;
  // Task, repair and emergency stations: minigame ids (MinigameCatalogue), at least one.
  std::vector<std::string> minigames;
  // Task stations only: offered by the task assignment (false for repairs and the button).
  bool addToTasks = false;
  // Vents: the vents reachable from this one.
  std::vector<std::string> links;
  // Sabotage stations.
  SabotageKind sabotage = SabotageKind::None;
  std::vector<std::string> repairs;   // repair stations of a lights, communications or critical one
  std::string doorGroup;              // door group a door station locks
  std::vector<std::string> disables;  // stations made unusable while it runs
  float cooldown = 30.0f;             // relaunch time, seconds
  float countdown = 0.0f;             // critical: time to repair, seconds
  float lockTime = 0.0f;              // doors: how long they stay shut, seconds
  // Camera monitor: the surveillance cameras it shows, in screen order.
  std::vector<std::string> cameras;
};

struct MapCamera {
  std::string id;
  Engine::Vector2 at{0.0f};
  float height = 2.3f;
  float yaw = 0.0f;
  float pitch = 30.0f;  // degrees down from the horizon
};

struct MapWaypoint {
  std::string id;
  Engine::Vector2 at{0.0f};
};

struct MapLink {
  std::size_t a = 0;  // waypoint indices
  std::size_t b = 0;
};

struct ShipMap {
  std::string name;
  float wallHeight = 2.5f;
  float wallThickness = 0.3f;
  std::vector<MapRoom> rooms;
  std::vector<MapCorridor> corridors;
  std::vector<MapWall> walls;
  std::vector<MapDoor> doors;
  MapTable table;
  std::vector<Engine::Vector2> spawns;
  std::vector<MapStation> stations;
  std::vector<MapCamera> cameras;
  std::vector<MapWaypoint> waypoints;
  std::vector<MapLink> links;

  const MapRoom* FindRoom(const std::string& id) const;
  const MapStation* FindStation(const std::string& id) const;
  const MapCamera* FindCamera(const std::string& id) const;
  // The room whose bounds hold the point (the first listed when rooms touch), or null.
  const MapRoom* RoomAt(const Engine::Vector2& p) const;
};

const char* StationKindName(StationKind kind);
const char* SabotageKindName(SabotageKind kind);

// Footprint of a station's body (width along its face, depth toward its back), metres.
Engine::Vector2 StationFootprint(StationKind kind);
// Where a player stands to use the station: in front of its face, or on it for a vent, or at
// the table's edge for the emergency button.
Engine::Vector2 StationUsePoint(const ShipMap& map, const MapStation& station);

}  // namespace GameWorld::Interactable
