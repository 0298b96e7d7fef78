/*
 * Builds the ship's scene objects from the parsed map, one builder for each kind of part, all
 * under a single root that stays inactive until the end. BuildShip runs the builders in turn, then
 * attaches the location component, hands it the map and wakes the root. The builders share no
 * state except the materials behind ShipLook, which are reset before and after the build. Objects
 * that carry map data are created inactive, filled and then activated, so nothing wakes half set
 * up.
 */
#include "src/world/ShipBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Models.h"
#include "src/world/MapObjects.h"
#include "src/world/ShipLocation.h"
#include "src/world/WorldLayers.h"

namespace GameWorld::Interactable {
namespace {

using Engine::GameObject;
using Engine::Vector3;
using Engine::Vector4;

// The floor thickness also decides how deep an open door panel sinks, so changing it moves both.
constexpr float kFloorThickness = 0.1f;
constexpr float kDoorThickness = 0.2f;
constexpr float kTableBodyHeight = 0.5f;
const Vector4 kCorridorFloor(0.20f, 0.22f, 0.27f, 1.0f);
const Vector4 kRoomFloor(0.24f, 0.27f, 0.34f, 1.0f);
const Vector4 kWall(0.52f, 0.57f, 0.65f, 1.0f);
const Vector4 kDoor(0.78f, 0.62f, 0.22f, 1.0f);
const Vector4 kThreshold(0.16f, 0.16f, 0.18f, 1.0f);
const Vector4 kTableTop(0.62f, 0.66f, 0.72f, 1.0f);
const Vector4 kTableFoot(0.35f, 0.37f, 0.42f, 1.0f);

// A visible box with a collider of the same size, put on the structure layer. The position is the
// box's centre, so callers pass half the height to stand something on the deck.
GameObject* Solid(GameObject& parent, const std::string& name, const Vector3& centre, const Vector3& size,
                  const Vector4& rgba) {
  GameObject* object = GameObject::Create(name, parent.transform());
  object->transform()->set_position(centre);
  ShipLook::Part(*object, "Model", Engine::Models::Box(size), Vector3(0.0f), rgba);
  object->AddComponent<Engine::BoxCollider>()->set_size(size);
  object->set_layer(kStructureLayer);
  return object;
}

void BuildFloors(GameObject& root, const ShipMap& map) {
  GameObject* floors = GameObject::Create("Floors", root.transform());
  // The slab's centre lies half its thickness below zero, which puts the walking surface at y = 0,
  // the height OnDeck uses by default.
  const float y = -kFloorThickness * 0.5f;
  for (const MapRoom& room : map.rooms) {
    const Engine::Vector2 size = room.bounds.Size();
    // A room without a colour of its own in the map falls back to the common room colour.
    Solid(*floors, "Floor " + room.id, OnDeck(room.bounds.Centre(), y), Vector3(size.x, kFloorThickness, size.y),
          room.floorColor.value_or(kRoomFloor));
  }
  // Corridors share one colour: where two cross, their coplanar tops draw alike.
  for (const MapCorridor& corridor : map.corridors) {
    const Engine::Vector2 size = corridor.bounds.Size();
    // Corridor tops lie 2 mm below room tops. Where a corridor runs under a room the room's floor
    // wins, and the two surfaces don't flicker against each other.
    Solid(*floors, "Floor " + corridor.id, OnDeck(corridor.bounds.Centre(), y - 0.002f),
          Vector3(size.x, kFloorThickness, size.y), kCorridorFloor);
  }
}

// Each wall is one box whose long side is its local z, centred between the two end points and
// turned to run from one to the other.
void BuildWalls(GameObject& root, const ShipMap& map) {
  GameObject* walls = GameObject::Create("Walls", root.transform());
  for (std::size_t i = 0; i < map.walls.size(); ++i) {
    const MapWall& wall = map.walls[i];
    const Engine::Vector2 d = wall.to - wall.from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // One thickness longer, so corners close.
    GameObject* object =
        Solid(*walls, "Wall " + std::to_string(i), OnDeck((wall.from + wall.to) * 0.5f, map.wallHeight * 0.5f),
              Vector3(map.wallThickness, map.wallHeight, length + map.wallThickness), kWall);
    // Swapping the usual atan2 arguments gives a yaw measured from +z, and the factor turns
    // radians into degrees. A wall from (0, 0) to (4, 0) has d = (4, 0), so its yaw is 90 and its
    // long side lies along x; at the default thickness of 0.3 it is 4.3 long.
    object->transform()->set_rotation(Engine::Quat::Euler(0.0f, std::atan2(d.x, d.y) * 57.2957795f, 0.0f));
  }
}

// Each door gets two marker children for its end positions and a panel that starts at the opened
// one. DoorMapData receives the transforms of all three, so whatever moves the panel needs no
// measurements of its own.
void BuildDoors(GameObject& root, const ShipMap& map) {
  GameObject* doors = GameObject::Create("Doors", root.transform());
  for (const MapDoor& door : map.doors) {
    GameObject* object = GameObject::CreateInactive("Door " + door.id, doors->transform());
    object->transform()->set_position(OnDeck(door.at));
    // The panel is built with its width along x, so a door spanning z needs a quarter turn.
    // Turning the parent carries the markers, panel and threshold with it.
    if (!door.alongX) object->transform()->set_rotation(Engine::Quat::Euler(0.0f, 90.0f, 0.0f));
    const Vector3 size(door.width, map.wallHeight, kDoorThickness);
    // Open, the panel sinks under the deck, out of every ray's and walker's way.
    GameObject* closed = GameObject::Create("Closed", object->transform());
    closed->transform()->set_localPosition(Vector3(0.0f, map.wallHeight * 0.5f, 0.0f));
    GameObject* opened = GameObject::Create("Opened", object->transform());
    // Half the wall height brings the panel's top level with the deck, the floor thickness takes
    // it below the slab, and 0.05 is a gap. With 2.5 m walls the centre is at -1.4 and the top at
    // -0.15, while the slab's underside is at -0.1.
    opened->transform()->set_localPosition(Vector3(0.0f, -map.wallHeight * 0.5f - kFloorThickness - 0.05f, 0.0f));
    GameObject* panel = GameObject::Create("Panel", object->transform());
    // The panel is a sibling of the markers, so their local positions can be copied straight
    // across.
    panel->transform()->set_localPosition(opened->transform()->localPosition());
    ShipLook::Part(*panel, "Model", Engine::Models::Box(size), Vector3(0.0f), kDoor);
    panel->AddComponent<Engine::BoxCollider>()->set_size(size);
    panel->set_layer(kStructureLayer);
    // The strip is a separate child of the door, not of the panel, so it stays on the deck when
    // the panel sinks. Its small lift keeps it from sharing a plane with the floor.
    ShipLook::Part(*object, "Threshold", Engine::Models::Box(Vector3(door.width, 0.01f, 0.5f)),
                   Vector3(0.0f, 0.006f, 0.0f), kThreshold);
    auto* data = object->AddComponent<DoorMapData>();
    data->doorId = door.id;
    data->group = door.group;
    data->panel = panel->transform();
    data->openedPosition = opened->transform();
    data->closedPosition = closed->transform();
    object->SetActive(true);
  }
}

void BuildTable(GameObject& root, const ShipMap& map) {
  const MapTable& t = map.table;
  GameObject* table = GameObject::Create("Table", root.transform());
  table->transform()->set_position(OnDeck(t.at));
  // The body stops below the top: a player at the edge looks over it at the button, and the
  // view fan passes over it too; walkers are stopped all the same.
  const float bodyHeight = std::min(t.height, kTableBodyHeight);
  auto* body = table->AddComponent<Engine::BoxCollider>();
  // The collider is the square around the round top, so its corners reach past the visible edge.
  body->set_size(Vector3(2 * t.radius, bodyHeight, 2 * t.radius));
  body->set_center(Vector3(0.0f, bodyHeight * 0.5f, 0.0f));
  table->set_layer(kStructureLayer);
  ShipLook::Part(*table, "Top", Engine::Models::Cylinder(t.radius, 0.1f, 24), Vector3(0.0f, t.height - 0.1f, 0.0f),
                 kTableTop);
  ShipLook::Part(*table, "Foot", Engine::Models::Cylinder(0.3f, t.height, 10), Vector3(0.0f), kTableFoot);
}

// Each room gets a trigger box that fills its bounds from the deck to the wall height. It detects
// who is inside without stopping anyone, and sits on its own layer apart from the structure.
void BuildRoomVolumes(GameObject& root, const ShipMap& map) {
  GameObject* rooms = GameObject::Create("Rooms", root.transform());
  for (const MapRoom& room : map.rooms) {
    // Named for the room: the admin map shows the object's name.
    GameObject* object = GameObject::CreateInactive(room.name, rooms->transform());
    object->set_layer(kRoomVolumeLayer);
    object->transform()->set_position(OnDeck(room.bounds.Centre(), map.wallHeight * 0.5f));
    auto* box = object->AddComponent<Engine::BoxCollider>();
    const Engine::Vector2 size = room.bounds.Size();
    box->set_size(Vector3(size.x, map.wallHeight, size.y));
    box->set_isTrigger(true);
    auto* volume = object->AddComponent<RoomVolume>();
    volume->roomId = room.id;
    volume->roomName = room.name;
    object->SetActive(true);
  }
}

// Height of a station's collider in metres, measured from its base. Task, repair and camera
// stations share the default.
float StationHeight(StationKind kind) {
  switch (kind) {
    case StationKind::Vent:
      return 0.1f;
    case StationKind::Sabotage:
      return 1.5f;
    case StationKind::Emergency:
      return 0.35f;
    case StationKind::Admin:
      return 0.85f;
    default:
      return 1.1f;
  }
}

void BuildStations(GameObject& root, const ShipMap& map) {
  GameObject* stations = GameObject::Create("Stations", root.transform());
  for (const MapStation& s : map.stations) {
    // Built inactive and woken once complete, so perceivers see a station with its data.
    GameObject* object = GameObject::CreateInactive(s.id, stations->transform());
    object->set_layer(kStationLayer);
    // The emergency button stands on the table, so its base is the table's height; other kinds
    // stand on the deck.
    const float base = s.kind == StationKind::Emergency ? map.table.height : 0.0f;
    object->transform()->set_position(OnDeck(s.at, base));
    object->transform()->set_rotation(Engine::Quat::Euler(0.0f, s.facing, 0.0f));
    const Engine::Vector2 footprint = StationFootprint(s.kind);
    const float height = StationHeight(s.kind);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->set_size(Vector3(footprint.x, height, footprint.y));
    // The object's origin is at the station's base, so the box is raised by half its height. An
    // emergency button on a 0.9 table therefore spans 0.9 to 1.25.
    box->set_center(Vector3(0.0f, height * 0.5f, 0.0f));
    // Vents are walked over; everything else has a body.
    box->set_isTrigger(s.kind == StationKind::Vent);
    ShipLook::AddStationModel(*object, s, map);
    auto* data = object->AddComponent<StationMapData>();
    data->station = s;
    // A room id that isn't found leaves roomName as it was, and the station is still built.
    if (const MapRoom* room = map.FindRoom(s.room)) data->roomName = room->name;
    // The use point is at deck height even for the button on the table, because it is where a
    // player's feet go.
    data->usePoint = OnDeck(StationUsePoint(map, s));
    object->SetActive(true);
  }
}

// The body is turned by yaw and pitch, and the lens is a child without an offset, so it looks the
// way the body points.
void BuildCameras(GameObject& root, const ShipMap& map) {
  GameObject* cameras = GameObject::Create("Cameras", root.transform());
  for (const MapCamera& c : map.cameras) {
    GameObject* object = GameObject::CreateInactive(c.id, cameras->transform());
    object->transform()->set_position(OnDeck(c.at, c.height));
    object->transform()->set_rotation(Engine::Quat::Euler(c.pitch, c.yaw, 0.0f));
    ShipLook::AddCameraModel(*object);
    GameObject* lens = GameObject::Create("View", object->transform());
    auto* camera = lens->AddComponent<Engine::Camera>();
    camera->set_fieldOfView(70.0f);
    camera->set_enabled(false);  // drawn only into a monitor's texture, when one is open
    auto* data = object->AddComponent<SurveillanceCamera>();
    data->cameraId = c.id;
    data->camera = camera;
    object->SetActive(true);
  }
}

}  // namespace

// The steps depend on their order. The location must have its map before the root is activated,
// since waking may lead to calls that need it. The second material reset drops the shared handles
// once the parts have been made, so a later build doesn't pick them up.
ShipLocation* BuildShip(const ShipMap& map) {
  Engine::LayerMask::SetLayerName(kStationLayer, kStationLayerName);
  ShipLook::ResetMaterials();
  GameObject* root = GameObject::CreateInactive("Ship");
  BuildFloors(*root, map);
  BuildWalls(*root, map);
  BuildDoors(*root, map);
  BuildTable(*root, map);
  BuildRoomVolumes(*root, map);
  BuildStations(*root, map);
  BuildCameras(*root, map);
  auto* location = root->AddComponent<ShipLocation>();
  location->SetMap(map);
  root->SetActive(true);
  ShipLook::ResetMaterials();
  return location;
}

}  // namespace GameWorld::Interactable
